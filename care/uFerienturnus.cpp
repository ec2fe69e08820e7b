#include "care/uFerienturnus.h"

#include "framework/data/uSchemaRegistry.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uSqlParams.h"

namespace {

// The tables before the first structure step: step 0 adds paid and data-sheet marks and the
// carers' fee, 28 the participants' number and payment date, 35 the carers' number, 55 the
// places and times of departure and return.
const char* const kFerienturnusOldest = R"(
create table FERIENTURNUS (ID integer not null, RVS integer, VKEY varchar(100) not null,
  DATUM_VON date, DATUM_BIS date, ADRESSE_ID_HOTEL integer, MAX_TEILNEHMER integer,
  MIN_BETREUER integer, INFO blob sub_type 1 segment size 80, INSERTUSER varchar(16),
  INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  constraint PK_FERIENTURNUS primary key (ID));
)";

const char* const kFerienturnusFinal = R"(
create table FERIENTURNUS (ID integer not null, RVS integer, VKEY varchar(100) not null,
  DATUM_VON date, DATUM_BIS date, ADRESSE_ID_HOTEL integer, MAX_TEILNEHMER integer,
  MIN_BETREUER integer, INFO blob sub_type 1 segment size 80, INSERTUSER varchar(16),
  INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp, BEGIN_ORT varchar(50),
  BEGIN_ZEIT varchar(5), ENDE_ORT varchar(50), ENDE_ZEIT varchar(5),
  constraint PK_FERIENTURNUS primary key (ID));
)";

const char* const kTeilnehmerOldest = R"(
create table FERIENTURNUS_TEILNEHMER (ID integer not null, RVS integer,
  FERIENTURNUS_ID integer, PREIS_PRO_TAG double precision, INFO blob sub_type 1 segment size 80,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  ADRESSE_ID integer, STATUS integer, ABRECHNUNG_DATUM date,
  constraint PK_FERIENTURNUS_TEILNEHMER primary key (ID));
)";

const char* const kTeilnehmerFinal = R"(
create table FERIENTURNUS_TEILNEHMER (ID integer not null, RVS integer,
  FERIENTURNUS_ID integer, PREIS_PRO_TAG double precision, INFO blob sub_type 1 segment size 80,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  ADRESSE_ID integer, STATUS integer, ABRECHNUNG_DATUM date, BEZAHLT smallint,
  PERSONALBOGEN smallint, NUMMER integer, BEZAHLT_DATUM date,
  constraint PK_FERIENTURNUS_TEILNEHMER primary key (ID));
)";

const char* const kBetreuerOldest = R"(
create table FERIENTURNUS_BETREUER (ID integer not null, RVS integer,
  FERIENTURNUS_ID integer, ADRESSE_ID integer, INFO blob sub_type 1 segment size 80,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  constraint PK_FERIENTURNUS_BETREUER primary key (ID));
)";

const char* const kBetreuerFinal = R"(
create table FERIENTURNUS_BETREUER (ID integer not null, RVS integer,
  FERIENTURNUS_ID integer, ADRESSE_ID integer, INFO blob sub_type 1 segment size 80,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  TAGESHONORAR double precision, NUMMER integer,
  constraint PK_FERIENTURNUS_BETREUER primary key (ID));
)";

QString ofHolidayTurn(int id) {
  return BuildSqlConditionInt(QStringLiteral("FERIENTURNUS_ID"), QStringLiteral("="), id);
}

}  // namespace

TFerienturnus::TFerienturnus(db::Connection* connection)
    : TBaseVKey(connection),
      Teilnehmer(qdl::createRecord<TFerienturnus_Teilnehmer>(Connection())),
      Betreuer(qdl::createRecord<TFerienturnus_Betreuer>(Connection())) {}

TFerienturnus::~TFerienturnus() {
  Betreuer.reset();
  Teilnehmer.reset();
}

void TFerienturnus::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmFerienturnusSearch");
  EditFormClass = QStringLiteral("TfmFerienturnusEdit");
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
  AddLobParam(QStringLiteral("INFO"), qdl::LobType::Clob);
}

const qdl::ColumnList& TFerienturnus::Columns() const {
  using Record = TFerienturnus;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"DATUM_VON", &Record::DATUM_VON},
      {"DATUM_BIS", &Record::DATUM_BIS},
      {"ADRESSE_ID_HOTEL", &Record::ADRESSE_ID_HOTEL, Column::ZeroAsNull},
      {"MAX_TEILNEHMER", &Record::MAX_TEILNEHMER},
      {"MIN_BETREUER", &Record::MIN_BETREUER},
      {"INFO", &Record::INFO, Column::Memo},
      {"BEGIN_ORT", &Record::BEGIN_ORT},
      {"BEGIN_ZEIT", &Record::BEGIN_ZEIT},
      {"ENDE_ORT", &Record::ENDE_ORT},
      {"ENDE_ZEIT", &Record::ENDE_ZEIT},
  };
  return columns;
}

void TFerienturnus::Clear() {
  TBaseVKey::Clear();
  Betreuer->ClearRows();
  Teilnehmer->ClearRows();
}

void TFerienturnus::ReadFields() {
  TBaseVKey::ReadFields();
  if (SkipDetails()) return;
  Betreuer->LoadRows(ofHolidayTurn(ID));
  Teilnehmer->LoadRows(ofHolidayTurn(ID));
}

// Carers first, then participants; the first failure rolls the whole save back.
TBaseResult TFerienturnus::AfterWrite() {
  TBaseResult code = TBaseVKey::AfterWrite();
  if (code == TBaseResult::bcOK) code = Betreuer->SaveRows(this);
  if (code == TBaseResult::bcOK) code = Teilnehmer->SaveRows(this);
  return code;
}

TBaseResult TFerienturnus::AfterDelete() {
  TBaseResult code = TBaseVKey::AfterDelete();
  if (code == TBaseResult::bcOK) code = Betreuer->DeleteWhere(ofHolidayTurn(ID));
  if (code == TBaseResult::bcOK) code = Teilnehmer->DeleteWhere(ofHolidayTurn(ID));
  return code;
}

TBaseResult TFerienturnus::DeleteWhere(const QString& /*condition*/) {
  return TBaseResult::bcUnknownError;
}

void TFerienturnus::PrepareCopy() {
  TBaseVKey::PrepareCopy();
  Betreuer->CopyRowsAsNew();
  Teilnehmer->CopyRowsAsNew();
}

namespace qdl {

void registerFerienturnusSchema(TSchemaRegistry& registry) {
  registry.AddTable(QStringLiteral("Ferienturnus"), QString::fromUtf8(kFerienturnusFinal),
                    QString::fromUtf8(kFerienturnusOldest));
  registry.AddTable(QStringLiteral("Ferienturnus_Teilnehmer"),
                    QString::fromUtf8(kTeilnehmerFinal), QString::fromUtf8(kTeilnehmerOldest));
  registry.AddTable(QStringLiteral("Ferienturnus_Betreuer"), QString::fromUtf8(kBetreuerFinal),
                    QString::fromUtf8(kBetreuerOldest));
  // Addresses still named by a turn, a participant or a carer row are not deleted.
  registry.AddReference(QStringLiteral("Adresse"), QStringLiteral("Ferienturnus"),
                        QStringLiteral("ADRESSE_ID_HOTEL"));
  for (const char* table : {"Ferienturnus_Teilnehmer", "Ferienturnus_Betreuer"})
    registry.AddReference(QStringLiteral("Adresse"), QString::fromLatin1(table),
                          QStringLiteral("ADRESSE_ID"));
}

}  // namespace qdl
