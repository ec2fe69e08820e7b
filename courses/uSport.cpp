/*
 * Defines the sports event record with its four row lists and the SQL of the five tables behind
 * them. The constructor creates the list records on the event's connection and gives OwnLists
 * plain pointers to them, each with the column that names the event and the sort order; the
 * event's unique_ptr members stay their owners. InitSettings and Columns describe the event's own
 * fields only. registerSportSchema passes the scripts on, together with the references that
 * protect addresses and roles.
 */
#include "courses/uSport.h"

#include "framework/data/uSchemaRegistry.h"

namespace {

// As structure steps 79, 80 and 88 make them; the rows go with their event (cascade), while an
// address or role they name is kept.
const char* const kSport = R"(
create table SPORT (ID integer not null, RVS integer, VKEY varchar(30) not null,
  INSERTUSER varchar(16), INSERTDATE date, UPDATEUSER varchar(16), UPDATEDATE date,
  DATUM_VON date, DATUM_BIS date, BEGIN_ORT varchar(50), BEGIN_ZEIT varchar(5),
  ENDE_ORT varchar(50), ENDE_ZEIT varchar(5), MAX_TEILNEHMER integer, MIN_BETREUER integer,
  BETRAG double precision, INFO blob sub_type 1 segment size 80,
  constraint PK_SPORT primary key (ID), constraint UK_SPORT unique (VKEY))
)";

// SPORT_ID may be null, so the database itself accepts a unit without an event; the cascade
// reaches only rows that name one.
const char* const kEinheit = R"(
create table SPORT_EINHEIT (ID integer not null, RVS integer, SPORT_ID integer,
  DATUM timestamp, BEGIN_ORT varchar(50), BEGIN_ZEIT varchar(5), ENDE_ORT varchar(50),
  ENDE_ZEIT varchar(5), constraint PK_SPORT_EINHEIT primary key (ID),
  constraint SPORT_EINHEIT_FK1 foreign key (SPORT_ID) references SPORT (ID) on delete cascade)
)";

// ADRESSE and FUNKTION must exist before this table can be created, because the foreign keys refer
// to them.
const char* const kBetreuer = R"(
create table SPORT_BETREUER (ID integer not null, RVS integer, NUMMER smallint,
  SPORT_ID integer, ADRESSE_ID integer, FUNKTION_ID integer, HONORAR_STUNDE double precision,
  HONORAR_HALBTAG double precision, HONORAR_TAG double precision, ART_ANSTELLUNG varchar(50),
  constraint PK_SPORT_BETREUER primary key (ID),
  constraint SPORT_BETREUER_FK1 foreign key (SPORT_ID) references SPORT (ID) on delete cascade,
  constraint SPORT_BETREUER_FK2 foreign key (ADRESSE_ID) references ADRESSE (ID),
  constraint SPORT_BETREUER_FK3 foreign key (FUNKTION_ID) references FUNKTION (ID))
)";

// DATUM and BEZAHLT_AM are timestamps here, but the record holds them as QDate, so a time of day
// has no place in the record.
const char* const kTeilnehmer = R"(
create table SPORT_TEILNEHMER (ID integer not null, RVS integer, NUMMER smallint,
  SPORT_ID integer, ADRESSE_ID integer, DATUM timestamp, BETRAG double precision,
  IS_BEZAHLT smallint, BEZAHLT_AM timestamp, STATUS integer, IS_ANMELDEFORMULAR smallint,
  IS_AERZTLICHESZEUGNIS smallint, INFO blob sub_type 1 segment size 80,
  ANZAHL_BEGLEITPERSONEN integer, constraint PK_SPORT_TEILNEHMER primary key (ID),
  constraint SPORT_TEILNEHMER_FK1 foreign key (SPORT_ID) references SPORT (ID) on delete cascade,
  constraint SPORT_TEILNEHMER_FK2 foreign key (ADRESSE_ID) references ADRESSE (ID))
)";

// A line names the trainer by address, not by the row in SPORT_BETREUER. For the database the two
// are independent: removing a trainer's row from the event leaves the billing lines as they are.
const char* const kAbrechnung = R"(
create table SPORT_ABRECHNUNG (ID integer not null, RVS integer, SPORT_ID integer,
  ADRESSE_ID integer, DATUM timestamp, SPESEN_ART smallint, MENGE double precision,
  PREIS double precision, BETRAG double precision, IS_ABGERECHNET smallint,
  ABGERECHNET_AM timestamp, constraint PK_SPORT_ABRECHNUNG primary key (ID),
  constraint SPORT_ABRECHNUNG_FK1 foreign key (SPORT_ID) references SPORT (ID) on delete cascade,
  constraint SPORT_ABRECHNUNG_FK2 foreign key (ADRESSE_ID) references ADRESSE (ID))
)";

}  // namespace

// The lists in the order the event creates them.
TSport::TSport(db::Connection* connection)
    : RecordWithLists(connection),
      Abrechnung(qdl::createRecord<TSport_Abrechnung>(Connection())),
      Teilnehmer(qdl::createRecord<TSport_Teilnehmer>(Connection())),
      Einheit(qdl::createRecord<TSport_Einheit>(Connection())),
      Betreuer(qdl::createRecord<TSport_Betreuer>(Connection())) {
  // Trainers, units, athletes, billing lines. The cascade removes the rows of a deleted event
  // already; a server without it still gets them deleted.
  OwnLists({{Betreuer.get(), "SPORT_BETREUER.SPORT_ID", "NUMMER"},
            {Einheit.get(), "SPORT_EINHEIT.SPORT_ID", "DATUM"},
            {Teilnehmer.get(), "SPORT_TEILNEHMER.SPORT_ID", "NUMMER"},
            {Abrechnung.get(), "SPORT_ABRECHNUNG.SPORT_ID", "DATUM, ADRESSE_ID"}});
}

void TSport::InitSettings() {
  // The base class sets its defaults first, so that the event's own values below win.
  RecordWithLists::InitSettings();
  SearchFormClass = QStringLiteral("TfmSportSearch");
  EditFormClass = QStringLiteral("TfmSportEdit");
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
  // INFO is a text blob in the table. It is announced here as a Clob and marked as Memo in
  // Columns; change the two together.
  AddLobParam(QStringLiteral("INFO"), qdl::LobType::Clob);
}

const qdl::ColumnList& TSport::Columns() const {
  using Record = TSport;
  using qdl::Column;
  // One list for all events, built at the first call. The row lists do not appear in it, since
  // their rows live in tables of their own and have their own Columns.
  static const qdl::ColumnList columns{
      {"DATUM_VON", &Record::DATUM_VON},
      {"DATUM_BIS", &Record::DATUM_BIS},
      {"BEGIN_ORT", &Record::BEGIN_ORT},
      {"BEGIN_ZEIT", &Record::BEGIN_ZEIT},
      {"ENDE_ORT", &Record::ENDE_ORT},
      {"ENDE_ZEIT", &Record::ENDE_ZEIT},
      {"MAX_TEILNEHMER", &Record::MAX_TEILNEHMER},
      {"MIN_BETREUER", &Record::MIN_BETREUER},
      {"BETRAG", &Record::BETRAG},
      {"INFO", &Record::INFO, Column::Memo},
  };
  return columns;
}

namespace qdl {

void registerSportSchema(TSchemaRegistry& registry) {
  // The event table goes in ahead of the four row tables, whose foreign keys refer to it.
  registry.AddTable(QStringLiteral("Sport"), QString::fromUtf8(kSport));
  registry.AddTable(QStringLiteral("Sport_Einheit"), QString::fromUtf8(kEinheit));
  registry.AddTable(QStringLiteral("Sport_Betreuer"), QString::fromUtf8(kBetreuer));
  registry.AddTable(QStringLiteral("Sport_Teilnehmer"), QString::fromUtf8(kTeilnehmer));
  registry.AddTable(QStringLiteral("Sport_Abrechnung"), QString::fromUtf8(kAbrechnung));
  // Addresses and roles still named by an event's rows are not deleted.
  for (const char* table : {"Sport_Betreuer", "Sport_Teilnehmer", "Sport_Abrechnung"})
    registry.AddReference(QStringLiteral("Adresse"), QString::fromLatin1(table),
                          QStringLiteral("ADRESSE_ID"));
  // Trainer rows are the only ones with a role, so one reference is enough. Units name neither an
  // address nor a role and need no reference at all. A new row table with ADRESSE_ID belongs in
  // the loop above.
  registry.AddReference(QStringLiteral("Funktion"), QStringLiteral("Sport_Betreuer"),
                        QStringLiteral("FUNKTION_ID"));
}

}  // namespace qdl
