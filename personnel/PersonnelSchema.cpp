/*
 * Holds the create scripts of the personnel tables and hands them to the schema registry. The five
 * catalogues share one layout and are built from a single template, while employees, notes and
 * contracts have scripts of their own. The order of registration follows the foreign keys;
 * PERSONAL also refers to ADRESSE, which is not registered here and must exist before it.
 */
#include "personnel/PersonnelSchema.h"

#include "framework/data/uSchemaRegistry.h"

namespace {

// As the structure steps leave them. The foreign keys refuse deleting a catalogue entry, an
// employee or an address that is still named (no cascade).
QString catalogueScript(const QString& table) {
  // arg replaces each %1 with the same name, so "NOTIZART" gives the table NOTIZART with the
  // constraints PK_NOTIZART and UK_NOTIZART. A column added here reaches all five catalogues.
  return QStringLiteral(
             "create table %1 (ID integer not null, RVS integer, VKEY varchar(20) not null,\n"
             "  BESCHREIBUNG_1 varchar(50), BESCHREIBUNG_2 varchar(50), BESCHREIBUNG_3 "
             "varchar(50),\n"
             "  BESCHREIBUNG_4 varchar(50), BESCHREIBUNG_5 varchar(50), INSERTUSER varchar(16),\n"
             "  INSERTDATE date, UPDATEUSER varchar(16), UPDATEDATE date,\n"
             "  constraint PK_%1 primary key (ID), constraint UK_%1 unique (VKEY))")
      .arg(table);
}

// ADRESSE_ID is not null, so an employee cannot be stored without an address, and UK_PERSONAL
// refuses a second employee with the same key.
const char* const kPersonal = R"(
create table PERSONAL (ID integer not null, RVS integer, VKEY varchar(30) not null,
  ADRESSE_ID integer not null, INSERTUSER varchar(16), INSERTDATE date, UPDATEUSER varchar(16),
  UPDATEDATE date, IS_INAKTIV integer, BEMERKUNG varchar(250),
  constraint PK_PERSONAL primary key (ID), constraint UK_PERSONAL unique (VKEY),
  constraint FK_PERSONAL1 foreign key (ADRESSE_ID) references ADRESSE (ID))
)";

// DATUM is a timestamp although the employee window edits just the day; code that compares days
// has to take the date part. Both references may be null, so the rule that a note needs a kind is
// kept by the window and not by the table.
const char* const kPersonalNotiz = R"(
create table PERSONAL_NOTIZ (ID integer not null, RVS integer, PERSONAL_ID integer,
  NOTIZART_ID integer, DATUM timestamp, NOTIZ blob sub_type 1 segment size 80,
  constraint PK_PERSONAL_NOTIZ primary key (ID),
  constraint PERSONAL_NOTIZ_FK1 foreign key (PERSONAL_ID) references PERSONAL (ID),
  constraint PERSONAL_NOTIZ_FK2 foreign key (NOTIZART_ID) references NOTIZART (ID))
)";

// The catalogue references may be null, which lets a contract leave them open; a value that is set
// must name an existing row. WORDVORLAGE holds the path of the template, not the document, and
// takes at most 250 characters.
const char* const kPersonalVertrag = R"(
create table PERSONAL_VERTRAG (ID integer not null, RVS integer, PERSONAL_ID integer,
  VERTRAGSART_ID integer, KATEGORIE_ID integer, BERUFSBILD_ID integer,
  BESCHREIBUNG varchar(100), DATUM date, DATUM_VON date, DATUM_BIS date,
  VERTRAG blob sub_type 1 segment size 80, VERTRAG_PLAINTEXT blob sub_type 1 segment size 80,
  DATUM_VERTRAGSENDE date, MATRIKELNUMMER varchar(100), KOSTENGRUPPE_ID integer,
  WORDVORLAGE varchar(250),
  constraint PK_PERSONAL_VERTRAG primary key (ID),
  constraint PERSONAL_VERTRAG_FK1 foreign key (PERSONAL_ID) references PERSONAL (ID),
  constraint PERSONAL_VERTRAG_FK2 foreign key (VERTRAGSART_ID) references VERTRAGSART (ID),
  constraint PERSONAL_VERTRAG_FK3 foreign key (KATEGORIE_ID) references KATEGORIE (ID),
  constraint PERSONAL_VERTRAG_FK4 foreign key (BERUFSBILD_ID) references BERUFSBILD (ID),
  constraint PERSONAL_VERTRAG_FK5 foreign key (KOSTENGRUPPE_ID) references KOSTENGRUPPE (ID))
)";

}  // namespace

namespace qdl {

// Catalogues and employees before the rows that name them.
void registerPersonnelTables(TSchemaRegistry& registry) {
  // The registry gets the name in mixed case, the script the same name in capitals: "Kategorie" is
  // registered with a script that creates KATEGORIE.
  for (const char* table : {"Notizart", "Vertragsart", "Kategorie", "Berufsbild", "Kostengruppe"})
    registry.AddTable(QString::fromLatin1(table),
                      catalogueScript(QString::fromLatin1(table).toUpper()));
  registry.AddTable(QStringLiteral("Personal"), QString::fromUtf8(kPersonal));
  registry.AddTable(QStringLiteral("Personal_Notiz"), QString::fromUtf8(kPersonalNotiz));
  registry.AddTable(QStringLiteral("Personal_Vertrag"), QString::fromUtf8(kPersonalVertrag));
}

}  // namespace qdl
