#include "courses/uKurs.h"

#include "courses/CourseSteps.h"
#include "framework/data/uSchemaRegistry.h"

namespace {

// Before structure step 31, which adds the centre.
const char* const kKursOldest = R"(
create table KURS (ID integer not null, RVS integer, VKEY integer not null,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  KURSART_ID integer, SEMINARORT varchar(100), BEGINN date, ENDE date, UHRZEIT_VON integer,
  UHRZEIT_BIS integer, EINHEITEN integer, PREIS_PRO_EINHEIT double precision,
  INFO blob sub_type 1 segment size 80,
  constraint PK_KURS primary key (ID));
)";

// The centre came with step 31; seats never share a course number (the unique index came
// with a later step).
const char* const kKursFinal = R"(
create table KURS (ID integer not null, RVS integer, VKEY integer not null,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  KURSART_ID integer, SEMINARORT varchar(100), BEGINN date, ENDE date, UHRZEIT_VON integer,
  UHRZEIT_BIS integer, EINHEITEN integer, PREIS_PRO_EINHEIT double precision,
  INFO blob sub_type 1 segment size 80, ZENTRUM_ID integer,
  constraint PK_KURS primary key (ID));
alter table KURS add constraint FK_KURS_ZENTRUM foreign key (ZENTRUM_ID) references ZENTRUM (ID);
create unique index UK_KURS on KURS (VKEY);
)";

// Step 0 adds the medical certificate, 27 the participant's number.
const char* const kTeilnehmerColumns = R"(
create table KURS_TEILNEHMER (ID integer not null, RVS integer, KURS_ID integer,
  ADRESSE_ID integer, INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16),
  UPDATEDATE timestamp, ANMELDEFORMULAR integer, INFO blob sub_type 1 segment size 80,
  UHRZEIT_VON integer, UHRZEIT_BIS integer%1,
  constraint PK_KURS_TEILNEHMER primary key (ID));
alter table KURS_TEILNEHMER add constraint FK_KURS_TEILNEHMER_KURS
  foreign key (KURS_ID) references KURS (ID);
)";

// Step 7 adds the distance, 32 the trip marks, 37 the further amount.
const char* const kBetreuerColumns = R"(
create table KURS_BETREUER (ID integer not null, RVS integer, KURS_ID integer,
  ADRESSE_ID integer, INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16),
  UPDATEDATE timestamp, PREIS_PRO_EINHEIT double precision, FUNKTION_ID integer%1,
  constraint PK_KURS_BETREUER primary key (ID));
alter table KURS_BETREUER add constraint FK_KURS_BETREUER_KURS
  foreign key (KURS_ID) references KURS (ID);
)";

}  // namespace

TKurs::TKurs(db::Connection* connection)
    : RecordWithLists(connection),
      Teilnehmer(qdl::createRecord<TKurs_Teilnehmer>(Connection())),
      Betreuer(qdl::createRecord<TKurs_Betreuer>(Connection())) {
  // Helpers first, then participants. The rows refer to the course by foreign keys: they go
  // first, in the delete's transaction.
  OwnLists({{Betreuer.get(), "KURS_ID"}, {Teilnehmer.get(), "KURS_ID"}},
           RowsDeleted::BeforeMaster);
}

void TKurs::InitSettings() {
  RecordWithLists::InitSettings();
  SearchFormClass = QStringLiteral("TfmKursSearch");
  EditFormClass = QStringLiteral("TfmKursEdit");
  NumericKey = true;
  AuditActive = true;
  ExtraSearchField.clear();
  AddLobParam(QStringLiteral("INFO"), qdl::LobType::Clob);
}

const qdl::ColumnList& TKurs::Columns() const {
  using Record = TKurs;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"KURSART_ID", &Record::KURSART_ID, Column::ZeroAsNull},
      {"SEMINARORT", &Record::SEMINARORT},
      {"BEGINN", &Record::BEGINN},
      {"ENDE", &Record::ENDE},
      {"UHRZEIT_VON", &Record::UHRZEIT_VON},
      {"UHRZEIT_BIS", &Record::UHRZEIT_BIS},
      {"EINHEITEN", &Record::EINHEITEN},
      {"PREIS_PRO_EINHEIT", &Record::PREIS_PRO_EINHEIT},
      {"INFO", &Record::INFO, Column::Memo},
      {"ZENTRUM_ID", &Record::ZENTRUM_ID, Column::ZeroAsNull},
  };
  return columns;
}

namespace qdl {

void registerKursSchema(TSchemaRegistry& registry) {
  registry.AddTable(QStringLiteral("Kurs"), QString::fromUtf8(kKursFinal),
                    QString::fromUtf8(kKursOldest));
  addUniqueKeyStep(registry, kUniqueCourseNumbers);
  const QString teilnehmer = QString::fromUtf8(kTeilnehmerColumns);
  registry.AddTable(QStringLiteral("Kurs_Teilnehmer"),
                    teilnehmer.arg(QStringLiteral(", ATTEST_ARZT smallint, VKEY integer")),
                    teilnehmer.arg(QString()));
  const QString betreuer = QString::fromUtf8(kBetreuerColumns);
  registry.AddTable(QStringLiteral("Kurs_Betreuer"),
                    betreuer.arg(QStringLiteral(
                        ", KILOMETER double precision, IS_KM_HINFAHRT smallint, "
                        "IS_KM_RUECKFAHRT smallint, BETRAG_SONSTIGER_PRO_STUNDE double precision")),
                    betreuer.arg(QString()));
  // Addresses, course types and roles still named by a course or its rows are not deleted.
  for (const char* table : {"Kurs_Teilnehmer", "Kurs_Betreuer"})
    registry.AddReference(QStringLiteral("Adresse"), QString::fromLatin1(table),
                          QStringLiteral("ADRESSE_ID"));
  registry.AddReference(QStringLiteral("Kursart"), QStringLiteral("Kurs"),
                        QStringLiteral("KURSART_ID"));
  registry.AddReference(QStringLiteral("Funktion"), QStringLiteral("Kurs_Betreuer"),
                        QStringLiteral("FUNKTION_ID"));
}

}  // namespace qdl
