#include "courses/uKurs_Teilnehmer_Anwesend.h"

#include "framework/data/uSchemaRegistry.h"

namespace {

// Before structure step 27, which dropped the helper billing that step 26 moved into the
// helper rows (the horse-keeper column came with step 9 and went with 27).
const char* const kAnwesendColumns = R"(
create table KURS_TEILNEHMER_ANWESEND (ID integer not null, RVS integer, VKEY varchar(100),
  KURS_TEILNEHMER_ID integer, DATUM date, UHRZEIT_VON integer, UHRZEIT_BIS integer,
  ABGERECHNET_TN integer, ABGERECHNET_TN_DATUM date%1,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  constraint PK_KURS_TEILNEHMER_ANWESEND primary key (ID));
alter table KURS_TEILNEHMER_ANWESEND add constraint FK_KURS_TEILN_ANWES_TEILNEHMER
  foreign key (KURS_TEILNEHMER_ID) references KURS_TEILNEHMER (ID);
)";

// Made by step 26, the trips and distance added by step 32.
const char* const kBetreuerAnwesendFinal = R"(
create table KURS_BETREUER_ANWESEND (ID integer not null, RVS integer, KURS_BETREUER_ID integer,
  KURS_TEILNEHMER_ANWESEND_ID integer, ABGERECHNET integer, ABGERECHNET_DATUM date,
  IS_KM_HINFAHRT smallint, IS_KM_RUECKFAHRT smallint, KILOMETER double precision,
  constraint PK_KURS_BETREUER_ANWESEND primary key (ID));
alter table KURS_BETREUER_ANWESEND add constraint KURS_BETREUER_ANW_BT
  foreign key (KURS_BETREUER_ID) references KURS_BETREUER (ID) on delete cascade;
alter table KURS_BETREUER_ANWESEND add constraint KURS_BETREUER_ANW_TNANW
  foreign key (KURS_TEILNEHMER_ANWESEND_ID) references KURS_TEILNEHMER_ANWESEND (ID)
  on delete cascade;
)";

}  // namespace

TKurs_Teilnehmer_Anwesend::TKurs_Teilnehmer_Anwesend(db::Connection* connection)
    : RecordWithLists(connection),
      Betreuer(qdl::createRecord<TKurs_Betreuer_Anwesend>(Connection())) {
  // The foreign key would take the rows as well; deleting them here keeps the delete one
  // transaction on servers whose keys do not cascade.
  OwnLists({{Betreuer.get(), "KURS_BETREUER_ANWESEND.KURS_TEILNEHMER_ANWESEND_ID"}});
}

void TKurs_Teilnehmer_Anwesend::InitSettings() {
  RecordWithLists::InitSettings();
  SearchFormClass = QStringLiteral("TfmKurs_Teilnehmer_AnwesendSearch");
  EditFormClass = QStringLiteral("TfmKurs_Teilnehmer_AnwesendEdit");
  // VKEY is free information text, empty in a new attendance.
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
}

const qdl::ColumnList& TKurs_Teilnehmer_Anwesend::Columns() const {
  using Record = TKurs_Teilnehmer_Anwesend;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"KURS_TEILNEHMER_ID", &Record::KURS_TEILNEHMER_ID, Column::ZeroAsNull},
      {"DATUM", &Record::DATUM},
      {"UHRZEIT_VON", &Record::UHRZEIT_VON},
      {"UHRZEIT_BIS", &Record::UHRZEIT_BIS},
      {"ABGERECHNET_TN", &Record::ABGERECHNET_TN},
      {"ABGERECHNET_TN_DATUM", &Record::ABGERECHNET_TN_DATUM},
  };
  return columns;
}

namespace qdl {

void registerKursTeilnehmerAnwesendSchema(TSchemaRegistry& registry) {
  const QString anwesend = QString::fromUtf8(kAnwesendColumns);
  registry.AddTable(
      QStringLiteral("Kurs_Teilnehmer_Anwesend"), anwesend.arg(QString()),
      anwesend.arg(QStringLiteral(", ABGERECHNET_BT integer, ABGERECHNET_BT_DATUM date")));
  registry.AddTable(QStringLiteral("Kurs_Betreuer_Anwesend"),
                    QString::fromUtf8(kBetreuerAnwesendFinal));
}

}  // namespace qdl
