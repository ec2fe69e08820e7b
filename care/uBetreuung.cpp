/*
 * Stores a care case with its three owned lists and registers the four tables behind them. The
 * constructor creates the lists on the case's connection and hands them to OwnLists, which ties
 * them to it through BETREUUNG_ID. For the schema, registerBetreuungSchema derives the final and
 * the oldest form of a table from one shared text, so the columns common to both are written once.
 */
#include "care/uBetreuung.h"

#include "care/CareCaseSteps.h"
#include "framework/data/uSchemaRegistry.h"

namespace {

// The tables as they stood before the first structure step: the steps add the agreement text of
// the activities (18) and the reports' expenses, billing flag (22) and minutes (23).
const char* const kBetreuungScript = R"(
create table BETREUUNG (ID integer not null, RVS integer, VKEY integer not null,
  ADRESSE_ID_BETREUTER integer, ADRESSE_ID_RECHNUNG integer, PREIS1 double precision,
  PREIS2 double precision, PREIS3 double precision,
  BEEINTRAECHTIGUNG blob sub_type 1 segment size 80,
  UNTERSTUETZUNG blob sub_type 1 segment size 80,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  constraint PK_BETREUUNG primary key (ID));
)";

// The %1 after the last column takes the columns that came later. It stands directly behind
// "integer", so inserted text must bring its own leading comma; the comma after the marker belongs
// to the constraint. The foreign key needs BETREUUNG to exist first.
const char* const kTaetigkeitColumns = R"(
create table BETREUUNG_TAETIGKEIT (ID integer not null, RVS integer, BETREUUNG_ID integer,
  ADRESSE_ID_MITARBEITER integer, INFO blob sub_type 1 segment size 80,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  SERIENTYP integer, BEGINN date, ENDE date, LOHN double precision, FAHRTZEIT integer,
  TAETIGKEIT_ID integer, TAETIGKEIT_INFO blob sub_type 1 segment size 80,
  UHRZEIT_VON integer, UHRZEIT_BIS integer, NACHT integer, ST_T_TAGE integer,
  ST_W_WOCHE integer, ST_W_MONTAG integer, ST_W_DIENSTAG integer, ST_W_MITTWOCH integer,
  ST_W_DONNERSTAG integer, ST_W_FREITAG integer, ST_W_SAMSTAG integer, ST_W_SONNTAG integer,
  ST_M_TAG integer, ST_M_MONAT integer, ST_M_ART integer, ST_M_WTAG integer, ST_J_ART integer,
  ST_J_TAG integer, ST_J_MONAT integer, ST_J_WTAG integer%1,
  constraint PK_BETREUUNG_TAETIGKEIT primary key (ID));
alter table BETREUUNG_TAETIGKEIT add constraint FK_BETREUUNG_TAETIGKEIT_BETR
  foreign key (BETREUUNG_ID) references BETREUUNG (ID);
)";

// Works with the same %1 marker as the activities. A literal percent sign followed by a digit must
// not be added to either text, as arg() would take it for a place to fill.
const char* const kMeldungColumns = R"(
create table BETREUUNG_MELDUNG (ID integer not null, RVS integer,
  ADRESSE_ID_MITARBEITER integer, BETREUUNG_ID integer, INFO blob sub_type 1 segment size 80,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  TAETIGKEIT_ID integer, DATUM date, ANZAHLKM_GE double precision,
  ANZAHLKM_RE double precision, UHRZEIT_VON integer, UHRZEIT_BIS integer,
  MENGE double precision, ART integer, LOHN double precision, ABRECHNUNG_BT integer,
  ABRECHNUNG_MA integer, ABRECHNUNG_BT_DATUM date, ABRECHNUNG_MA_DATUM date%1,
  constraint PK_BETREUUNG_MELDUNG primary key (ID));
alter table BETREUUNG_MELDUNG add constraint FK_BETREUUNG_MELDUNG_BETR
  foreign key (BETREUUNG_ID) references BETREUUNG (ID);
)";

// Has no marker, since the services have the same columns in both forms.
const char* const kDienstScript = R"(
create table BETREUUNG_DIENST (ID integer not null, RVS integer, ADRESSE_ID_DIENST integer,
  INFO blob sub_type 1 segment size 80, BETREUUNG_ID integer,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  constraint PK_BETREUUNG_DIENST primary key (ID));
alter table BETREUUNG_DIENST add constraint FK_BETREUUNG_DIENST_BETR
  foreign key (BETREUUNG_ID) references BETREUUNG (ID);
)";

}  // namespace

// The order in OwnLists is that of the lists' handling and differs from the order of construction,
// which follows the member declarations in the header. All three lists must exist before the call,
// as it receives their raw pointers.
TBetreuung::TBetreuung(db::Connection* connection)
    : RecordWithLists(connection),
      Meldungen(qdl::createRecord<TBetreuung_Meldung>(Connection())),
      Dienste(qdl::createRecord<TBetreuung_Dienst>(Connection())),
      Taetigkeiten(qdl::createRecord<TBetreuung_Taetigkeit>(Connection())) {
  // The lists reference the care case by a foreign key: they go before it, inside the delete's
  // transaction.
  OwnLists({{Taetigkeiten.get(), "BETREUUNG_ID"},
            {Dienste.get(), "BETREUUNG_ID"},
            {Meldungen.get(), "BETREUUNG_ID"}},
           RowsDeleted::BeforeMaster);
}

void TBetreuung::InitSettings() {
  RecordWithLists::InitSettings();
  SearchFormClass = QStringLiteral("TfmBetreuungSearch");
  EditFormClass = QStringLiteral("TfmBetreuungEdit");
  NumericKey = true;
  AuditActive = true;
  ExtraSearchField.clear();
}

const qdl::ColumnList& TBetreuung::Columns() const {
  using Record = TBetreuung;
  using qdl::Column;
  // An unset address is stored as NULL, while a price of 0 is stored as 0. The two texts are blobs
  // in the table and so carry the Memo flag. ID, RVS, VKEY and the insert and update stamps exist
  // in the table but are not named here.
  static const qdl::ColumnList columns{
      {"ADRESSE_ID_BETREUTER", &Record::ADRESSE_ID_BETREUTER, Column::ZeroAsNull},
      {"ADRESSE_ID_RECHNUNG", &Record::ADRESSE_ID_RECHNUNG, Column::ZeroAsNull},
      {"PREIS1", &Record::PREIS1},
      {"PREIS2", &Record::PREIS2},
      {"PREIS3", &Record::PREIS3},
      {"BEEINTRAECHTIGUNG", &Record::BEEINTRAECHTIGUNG, Column::Memo},
      {"UNTERSTUETZUNG", &Record::UNTERSTUETZUNG, Column::Memo},
  };
  return columns;
}

namespace qdl {

// Betreuung is registered first because the scripts of the other three tables refer to it by
// foreign key.
void registerBetreuungSchema(TSchemaRegistry& registry) {
  // Serves as the oldest form unchanged and, with the index appended, as the final one.
  const QString betreuung = QString::fromUtf8(kBetreuungScript);
  // Seats never share a case number (the unique index came with a structure step).
  registry.AddTable(QStringLiteral("Betreuung"),
                    betreuung + QStringLiteral(
                                    "create unique index UK_BETREUUNG on BETREUUNG (VKEY);\n"),
                    betreuung);
  // The oldest script lacks the unique index on VKEY, so the case number key is registered as a
  // step as well as being part of the final script.
  addUniqueKeyStep(registry, kUniqueCareCaseNumbers);
  const QString taetigkeit = QString::fromUtf8(kTaetigkeitColumns);
  // The empty QString in the oldest form is not superfluous: without the arg() call the %1 itself
  // would remain in the SQL. The final form ends its columns with "ST_J_WTAG integer, ST_LV_INFO
  // varchar(200)".
  registry.AddTable(QStringLiteral("Betreuung_Taetigkeit"),
                    taetigkeit.arg(QStringLiteral(", ST_LV_INFO varchar(200)")),
                    taetigkeit.arg(QString()));
  const QString meldung = QString::fromUtf8(kMeldungColumns);
  // Expenses, billing flag and minutes are inserted as one piece of text, so the single marker is
  // enough for three columns.
  registry.AddTable(
      QStringLiteral("Betreuung_Meldung"),
      meldung.arg(QStringLiteral(", SPESEN double precision, "
                                 "IS_ZUVERRECHNENBETREUER integer, ZEIT_MIN integer")),
      meldung.arg(QString()));
  const QString dienst = QString::fromUtf8(kDienstScript);
  // The same text is passed twice, as final and as oldest form.
  registry.AddTable(QStringLiteral("Betreuung_Dienst"), dienst, dienst);
  // Rows still named by a care case are not deleted.
  for (const auto& [table, column] : {std::pair{"Betreuung", "ADRESSE_ID_BETREUTER"},
                                      std::pair{"Betreuung", "ADRESSE_ID_RECHNUNG"},
                                      std::pair{"Betreuung_Taetigkeit", "ADRESSE_ID_MITARBEITER"},
                                      std::pair{"Betreuung_Meldung", "ADRESSE_ID_MITARBEITER"},
                                      std::pair{"Betreuung_Dienst", "ADRESSE_ID_DIENST"}})
    registry.AddReference(QStringLiteral("Adresse"), QString::fromLatin1(table),
                          QString::fromLatin1(column));
  // Only activities and reports have a TAETIGKEIT_ID; the services have no such column and are
  // left out.
  for (const char* table : {"Betreuung_Taetigkeit", "Betreuung_Meldung"})
    registry.AddReference(QStringLiteral("Taetigkeit"), QString::fromLatin1(table),
                          QStringLiteral("TAETIGKEIT_ID"));
}

}  // namespace qdl
