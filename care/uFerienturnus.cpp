/*
 * Stores a holiday turn together with its carers and participants, and supplies the scripts of the
 * three tables. The constructor creates both lists on the turn's connection and hands them to the
 * base with the column that links their rows to the turn. Each table's text exists once with a
 * placeholder, from which registration makes the final and the oldest form.
 */
#include "care/uFerienturnus.h"

#include "framework/data/uSchemaRegistry.h"
#include "framework/sql/uSqlParams.h"

namespace {

// The tables as they stood before the first structure step, %1 standing for the columns the steps
// add: step 0 paid and data-sheet marks and the carers' fee, 28 the participants' number and
// payment date, 35 the carers' number, 55 the places and times of departure and return.
const char* const kFerienturnusColumns = R"(
create table FERIENTURNUS (ID integer not null, RVS integer, VKEY varchar(100) not null,
  DATUM_VON date, DATUM_BIS date, ADRESSE_ID_HOTEL integer, MAX_TEILNEHMER integer,
  MIN_BETREUER integer, INFO blob sub_type 1 segment size 80, INSERTUSER varchar(16),
  INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp%1,
  constraint PK_FERIENTURNUS primary key (ID));
)";

const char* const kTeilnehmerColumns = R"(
create table FERIENTURNUS_TEILNEHMER (ID integer not null, RVS integer,
  FERIENTURNUS_ID integer, PREIS_PRO_TAG double precision, INFO blob sub_type 1 segment size 80,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  ADRESSE_ID integer, STATUS integer, ABRECHNUNG_DATUM date%1,
  constraint PK_FERIENTURNUS_TEILNEHMER primary key (ID));
)";

const char* const kBetreuerColumns = R"(
create table FERIENTURNUS_BETREUER (ID integer not null, RVS integer,
  FERIENTURNUS_ID integer, ADRESSE_ID integer, INFO blob sub_type 1 segment size 80,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp%1,
  constraint PK_FERIENTURNUS_BETREUER primary key (ID));
)";

// The final table when `added` is given, the oldest without.
QString holidayTable(const char* columns, const char* added = nullptr) {
  // The placeholder stands directly behind the last shared column, so an added text must begin
  // with a comma and not end with one. Without one, "UPDATEDATE timestamp%1," becomes "UPDATEDATE
  // timestamp,"; for the carers it becomes "UPDATEDATE timestamp, TAGESHONORAR double precision,
  // NUMMER integer,".
  return QString::fromUtf8(columns).arg(added ? QLatin1String(added) : QLatin1String());
}

}  // namespace

// The base is constructed before the members, so Connection() can already be asked here; the lists
// take its answer and not the argument, which may be null. OwnLists gets plain pointers: the
// unique_ptr members remain the owners.
TFerienturnus::TFerienturnus(db::Connection* connection)
    : RecordWithLists(connection),
      Teilnehmer(qdl::createRecord<TFerienturnus_Teilnehmer>(Connection())),
      Betreuer(qdl::createRecord<TFerienturnus_Betreuer>(Connection())) {
  // Carers first, then participants.
  OwnLists({{Betreuer.get(), "FERIENTURNUS_ID"}, {Teilnehmer.get(), "FERIENTURNUS_ID"}});
}

void TFerienturnus::InitSettings() {
  // The base goes first so that the values set below are the ones that remain.
  RecordWithLists::InitSettings();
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
  // Built on the first call and shared by all turns. That works because the entries point to
  // members of the class, not to the data of one object.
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

namespace qdl {

// In each call the final form comes before the oldest. A column that a structure step adds belongs
// in the added text here; placed in the shared text, it would appear in the oldest form as well.
void registerFerienturnusSchema(TSchemaRegistry& registry) {
  registry.AddTable(QStringLiteral("Ferienturnus"),
                    holidayTable(kFerienturnusColumns,
                                 ", BEGIN_ORT varchar(50), BEGIN_ZEIT varchar(5), "
                                 "ENDE_ORT varchar(50), ENDE_ZEIT varchar(5)"),
                    holidayTable(kFerienturnusColumns));
  registry.AddTable(QStringLiteral("Ferienturnus_Teilnehmer"),
                    holidayTable(kTeilnehmerColumns,
                                 ", BEZAHLT smallint, PERSONALBOGEN smallint, NUMMER integer, "
                                 "BEZAHLT_DATUM date"),
                    holidayTable(kTeilnehmerColumns));
  registry.AddTable(QStringLiteral("Ferienturnus_Betreuer"),
                    holidayTable(kBetreuerColumns, ", TAGESHONORAR double precision, NUMMER integer"),
                    holidayTable(kBetreuerColumns));
  // Addresses still named by a turn, a participant or a carer row are not deleted.
  registry.AddReference(QStringLiteral("Adresse"), QStringLiteral("Ferienturnus"),
                        QStringLiteral("ADRESSE_ID_HOTEL"));
  // Both tables name the person in a column called ADRESSE_ID, so one loop serves them; the
  // hotel's column has another name and needs its own call above.
  for (const char* table : {"Ferienturnus_Teilnehmer", "Ferienturnus_Betreuer"})
    registry.AddReference(QStringLiteral("Adresse"), QString::fromLatin1(table),
                          QStringLiteral("ADRESSE_ID"));
}

}  // namespace qdl
