/*
 * Changes an existing database in numbered steps: structure steps alter tables, columns and keys,
 * and data steps fill or correct contents. The structure steps form a table of lambda lists, built
 * once on first use; UpdateStructure runs the list for its number in order and passes numbers
 * outside the table to the schema registry. UpdateData runs either a plain SQL statement or work
 * found in that registry. Both report through the shared field Changed, since their return value
 * is true on every path. Order matters: later steps read or drop columns that earlier ones made,
 * and data steps use columns the structure steps add.
 */
#include "framework/data/uDBStrukturUpdate.h"

#include "base/uDebugLog.h"
#include "base/uProgress.h"
#include "framework/data/uSchemaRegistry.h"

#include <QtCore/QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

namespace {

using Operation = std::function<void(TDBStrukturUpdate&)>;
using Operations = std::vector<Operation>;

// A step counts as done when its last operation ran, or, for the steps whose history says so,
// whatever its operations did.
enum class Counting { LastOperation, Always };

// The list may be empty: steps 40 and 43 have no operations and rely on Counting::Always, because
// with LastOperation there would be no operation left to set Changed.
struct Step {
  Operations operations;
  // Under LastOperation the order inside a step also decides when it counts: a later operation has
  // the last say over Changed, so the one that completes the step belongs at the end.
  Counting counting = Counting::LastOperation;
};

// Concatenates the groups in the order given, which becomes the order of execution. The elements
// of an initializer_list are const, so the lambdas are copied and not moved; this happens while
// the step table is built, not when a step runs.
Operations join(std::initializer_list<Operations> groups) {
  Operations all;
  for (const Operations& group : groups) all.insert(all.end(), group.begin(), group.end());
  return all;
}

// The lambda captures by value because it outlives this call: it is stored in the step table and
// runs much later, when the temporary strings passed in here are gone. The same holds for the
// other small builders below. Each gives a list, even for one operation, so that join can mix them
// freely.
Operations add(const QString& table, const QString& column, const QString& type) {
  return {[=](TDBStrukturUpdate& u) { u.AddColumn(table, column, type); }};
}

// Several columns of one type.
Operations addEach(const QString& table, const QStringList& columns, const QString& type) {
  Operations all;
  // add gives exactly one operation, so front() takes all of it. Each column is an operation of
  // its own, and under LastOperation the last column decides whether the step counts.
  for (const QString& column : columns) all.push_back(add(table, column, type).front());
  return all;
}

// The statement runs as written, without a check that its table or column exists. An Update that
// fills a new column therefore has to follow the add for that column in the same join, as in step
// 5.
Operations sql(const QString& statement) {
  return {[=](TDBStrukturUpdate& u) { u.ExecuteSQL(statement); }};
}

// Used in pairs with fk to change the rule of an existing foreign key: steps 4 and 6 drop the key
// and make it again with CASCADE. The drop must come first where both use the same name.
Operations dropConstraint(const QString& table, const QString& name) {
  return {[=](TDBStrukturUpdate& u) { u.DropConstraint(table, name); }};
}

// A dropped column takes its contents with it, so whatever still needs them must have run before.
// Step 26 copies the old billing columns of the attendance into a new table, and step 27 then
// drops them.
Operations dropColumn(const QString& table, const QString& column) {
  return {[=](TDBStrukturUpdate& u) { u.DropColumn(table, column); }};
}

// A table that others refer to has to go after them. Step 75 drops VERTRAGSVORLAGE before
// VERTRAGSGRUPPE, because VERTRAGSVORLAGE_FK1 from step 68 points from the first to the second.
Operations dropTable(const QString& table) {
  return {[=](TDBStrukturUpdate& u) { u.DropTable(table); }};
}

Operations retype(const QString& table, const QString& column, const QString& type) {
  return {[=](TDBStrukturUpdate& u) { u.AlterColumnType(table, column, type); }};
}

// The column lists are plain SQL text, and onDelete is one of the two rule constants below. The
// referenced table must exist already, so in a join the createTable of the parent stands before
// the fk of the child, as with SPORT and SPORT_EINHEIT in step 79.
Operations fk(const QString& table, const QString& name, const QString& columns,
              const QString& refTable, const QString& refColumns, const QString& onDelete) {
  return {[=](TDBStrukturUpdate& u) {
    u.AddForeignKey(table, name, columns, refTable, refColumns, onDelete);
  }};
}

// Here the caller names the index, unlike uniqueConstraint below, which is tied to VKEY and passes
// no name. Steps 10, 31 and 45 secure their VKEY this way; the tables from step 67 on use the
// constraint.
Operations uniqueIndex(const QString& table, const QString& name, const QString& columns) {
  return {[=](TDBStrukturUpdate& u) { u.CreateUniqueIndex(table, name, columns); }};
}

Operations index(const QString& table, const QString& name, const QString& columns) {
  return {[=](TDBStrukturUpdate& u) { u.CreateIndex(table, name, columns); }};
}

Operations uniqueConstraint(const QString& table) {
  return {[=](TDBStrukturUpdate& u) { u.AddUniqueConstraint(table, QStringLiteral("VKEY")); }};
}

// Wraps a method without parameters or result, so such a method must set Changed itself or through
// the calls it makes. ConvertServiceReportTimes returns a bool and does not fit this signature,
// which is why step 24 has its own lambda that stores the result in Changed.
Operations work(void (TDBStrukturUpdate::*method)()) {
  return {[=](TDBStrukturUpdate& u) { (u.*method)(); }};
}

// A column list of one table: (name, type) pairs in the order they are added.
using Columns = std::vector<std::pair<QString, QString>>;

Operations addAll(const QString& table, const Columns& columns) {
  Operations all;
  for (const auto& [column, type] : columns) all.push_back(add(table, column, type).front());
  return all;
}

// The dates here are plain DATE columns. PROTOKOLL in step 59 needs TIMESTAMP for INSERTDATE and
// UPDATEDATE and therefore lists its four columns itself instead of using this.
Columns audit() {
  return {{"INSERTUSER", "VARCHAR(16)"},
          {"INSERTDATE", "DATE"},
          {"UPDATEUSER", "VARCHAR(16)"},
          {"UPDATEDATE", "DATE"}};
}

// Gives BESCHREIBUNG_1 to BESCHREIBUNG_5, all of the one type. The type is a parameter because
// step 10 wants VARCHAR(100) NOT NULL while catalogueTable takes VARCHAR(50).
Columns descriptions(const QString& type) {
  Columns columns;
  for (int n = 1; n <= 5; ++n) columns.push_back({QStringLiteral("BESCHREIBUNG_%1").arg(n), type});
  return columns;
}

// The left list is taken by value, so appending to it leaves the caller's list as it was. Chains
// read from left to right: for SPORT in step 79 this gives VKEY, then the four audit columns, then
// the dates, places and amounts. Columns is only an alias of a standard vector, so at least one
// side must be written as Columns and not as bare braces.
Columns operator+(Columns first, const Columns& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// ID and RVS, the columns in order, then the primary key (an empty name gives "PK_" + table).
Operations createTable(const QString& table, const Columns& columns,
                       const QString& primaryKey = {}) {
  // CreateTable has to run before the columns are added, since each column is a separate AddColumn
  // on the existing table. A new table with four columns thus takes six operations: create, four
  // adds, primary key.
  Operations all{[=](TDBStrukturUpdate& u) { u.CreateTable(table); }};
  all = join({all, addAll(table, columns)});
  // The primary key stands last, so for a step that is a single createTable, such as step 21 or
  // 59, it is the key that decides under LastOperation. If the run stops among the columns, the
  // key is not reached.
  all.push_back(
      [=](TDBStrukturUpdate& u) { u.AddPrimaryKey(table, primaryKey, QStringLiteral("ID")); });
  return all;
}

// VKEY, descriptions, audit columns, primary key and the unique key "UK_" + table on VKEY.
Operations catalogueTable(const QString& table) {
  // Expands to one create, ten columns (VKEY, five descriptions, four audit columns), the primary
  // key and the unique constraint, thirteen operations in all. Changing this changes what the old
  // steps 67, 68 and 72 build in a database that has not run them yet, so a new column for an
  // existing catalogue belongs in a new step.
  return join({createTable(table, Columns{{"VKEY", "VARCHAR(20) not null"}} +
                                      descriptions(QStringLiteral("VARCHAR(50)")) + audit()),
               uniqueConstraint(table)});
}

// A dated check of an address (visits, certificates), deleted with the address.
Operations checkTable(const QString& table, const QString& visitColumn) {
  // The foreign key's name grows with the table's: ADRESSE_ARBEITSMEDIZIN gives
  // FK_ADRESSE_ARBEITSMEDIZIN_ADR with 29 characters. ADRESSE_ARBEITSSICHERHEIT would reach 32;
  // step 76 writes that table out in full, with a key name cut to 29 and two more columns. Mind
  // the server's limit on names before using this for a longer table name.
  return join({createTable(table,
                           {{"ADRESSE_ID", "Integer"},
                            {visitColumn, "date"},
                            {"DATUM_FAELLIG", "date"},
                            {"NOTIZ", "VARCHAR(250)"}},
                           "PK_" + table),
               fk(table, "FK_" + table + "_ADR", "ADRESSE_ID", "ADRESSE", "ID", "CASCADE")});
}

// These constants are initialised at run time, and the step table copies them. The table is built
// inside a function on first call, so it finds them filled as long as no global object of another
// source file asks for a step during program start.
const QString kMemo80 = QStringLiteral("BLOB SUB_TYPE 1 SEGMENT SIZE 80");
const QString kMemo512 = QStringLiteral("BLOB SUB_TYPE 1 SEGMENT SIZE 512");
// NO ACTION makes the server refuse to delete a row that others still point to; CASCADE deletes
// the dependent rows with it. In the steps, CASCADE is for rows that mean nothing without their
// parent, such as the units of a SPORT, and NO ACTION for references to catalogues and similar
// records.
const QString kNoAction = QStringLiteral("NO ACTION");
const QString kCascade = QStringLiteral("CASCADE");

// One entry per structure step, its index the step's number.
std::vector<Step> buildStructureSteps() {
  // A step's number is nothing but its position, so inserting, removing or swapping entries would
  // renumber all that follow. New steps go at the end, and a step without work keeps its place as
  // an empty entry, as 40 and 43 do. Steps also build on each other: 24 needs the columns of 22
  // and 23, 26 reads PFERDEWART from 9, 49 drops what 47 added. The comments with the numbers are
  // not checked by anything, so keep them in line when adding a step.
  std::vector<Step> steps;
  // Takes the list by value and moves it into the table, so the lambdas are not copied once more.
  // Leaving out the second argument means the last operation decides; Counting::Always has to be
  // asked for.
  auto step = [&](Operations operations, Counting counting = Counting::LastOperation) {
    steps.push_back({std::move(operations), counting});
  };

  // 0
  step(join({add("FERIENTURNUS_TEILNEHMER", "BEZAHLT", "SMALLINT"),
             add("FERIENTURNUS_TEILNEHMER", "PERSONALBOGEN", "SMALLINT"),
             add("FERIENTURNUS_BETREUER", "TAGESHONORAR", "DOUBLE PRECISION"),
             add("KURS_TEILNEHMER", "ATTEST_ARZT", "SMALLINT")}));
  // 1
  step(add("ADRESSE", "VERSICHERUNG_VERRECHNET", "SMALLINT"));
  // 2
  step(retype("Begleitdienst", "Linie", "VARCHAR(100)"));
  // 3
  step(add("ADRESSE", "FREIBERUFLER", "SMALLINT"));
  // 4
  step(join({dropConstraint("ADRESSE_EIGENSCHAFT", "FK_ADRESSE_EIGENS_ADRESSE"),
             fk("ADRESSE_EIGENSCHAFT", "FK_ADRESSE_EIGENS_ADRESSE", "ADRESSE_ID", "ADRESSE", "ID",
                kCascade)}));
  // 5
  step(join({add("ADRESSE", "Behinderung", "SMALLINT"), sql("Update ADRESSE set Behinderung = 0"),
             add("ADRESSE", "Entmuendigung", "SMALLINT"),
             sql("Update ADRESSE set Entmuendigung = 0")}));
  // 6 (the old key's name was misspelt when it was made)
  step(join({dropConstraint("MITGLIEDSCHAFT_FAELLIGKEIT", "FK_MITGLIEDSCHAFT_FAELL_MITGLI"),
             fk("MITGLIEDSCHAFT_FAELLIGKEIT", "FK_MITGLIEDSCHAFT_FAELL_MITGLI", "MITGLIEDSCHAFT_ID",
                "MITGLIEDSCHAFT", "ID", kCascade),
             dropConstraint("MITGLIEDSCHAFT_ADRESSE", "FK_MITGLIEDSCHAFT_ADR_MTIGLIED"),
             fk("MITGLIEDSCHAFT_ADRESSE", "FK_MITGLIEDSCHAFT_ADR_MITGLIED", "MITGLIEDSCHAFT_ID",
                "MITGLIEDSCHAFT", "ID", kCascade)}));
  // 7
  step(add("KURS_BETREUER", "Kilometer", "DOUBLE PRECISION"));
  // 8
  step(join({sql("Update FIRMA set LFDJAHR = 2004"), sql("Update FIRMA set BHJAHR = 2004")}));
  // 9
  step(join({add("FUNKTION", "PFERDEWART", "SMALLINT"),
             add("KURS_TEILNEHMER_ANWESEND", "KURS_BETREUER_ID_PFERDEWART", "INTEGER"),
             fk("KURS_TEILNEHMER_ANWESEND", "FK_KURS_TEILN_ANWES_PFERDEWART",
                "KURS_BETREUER_ID_PFERDEWART", "KURS_BETREUER", "ID", kNoAction)}));
  // 10
  step(join({createTable("Verwandschaftsgrad", Columns{{"VKEY", "VARCHAR(30) NOT NULL"}} +
                                                   descriptions("VARCHAR(100) NOT NULL") + audit()),
             uniqueIndex("Verwandschaftsgrad", "UK_Verwandschaftsgrad", "VKEY")}));
  // 11
  step(join({add("MITGLIEDSCHAFT_ADRESSE", "Verwandschaftsgrad_id", "INTEGER"),
             fk("MITGLIEDSCHAFT_ADRESSE", "FK_MITGLIEDSCHAFT_ADR_VGRAD", "Verwandschaftsgrad_id",
                "Verwandschaftsgrad", "ID", kNoAction)}));
  // 12
  step(add("ADRESSE", "Versicherungspraemie", "DOUBLE PRECISION"));
  // 13
  step(join({add("MITGLIEDSCHAFT_ADRESSE", "AUFNAHMEDATUM", "DATE"),
             work(&TDBStrukturUpdate::FillAdmissionDates)}),
       Counting::Always);
  // 14
  step(work(&TDBStrukturUpdate::RetypeAddressKey));
  // 15
  step(join({add("ADRESSE", "INAKTIV", "SMALLINT"), sql("Update ADRESSE set INAKTIV = 0")}));
  // 16
  step(
      join({add("ADRESSE", "IS_MITGLIED", "SMALLINT"), sql("Update ADRESSE set IS_MITGLIED = 0")}));
  // 17
  step(join({add("MITGLIEDSCHAFT", "ART_MITGLIEDSCHAFT", "SMALLINT"),
             sql("Update MITGLIEDSCHAFT set ART_MITGLIEDSCHAFT = 0")}));
  // 18
  step(add("BETREUUNG_TAETIGKEIT", "ST_LV_Info", "VARCHAR(200)"));
  // 19
  step(add("TAETIGKEIT", "LOHN_WOCHENENDE", "DOUBLE PRECISION"));
  // 20
  step(addEach("RECHTE_SPERRE",
               {"USERCANNEW", "USERCANCHANGE", "USERCANDELETE", "USERCANVIEW", "USERCANPRINT"},
               "CHAR(1)"));
  // 21
  step(createTable("PROGRAMMHILFE",
                   {{"VKEY", "Integer"},
                    {"FORM", "VARCHAR(150)"},
                    {"COMPONENT", "VARCHAR(150)"},
                    {"TEXT", kMemo80}},
                   "PK_PROGRAMMHILFE"));
  // 22
  step(join({add("BETREUUNG_MELDUNG", "SPESEN", "DOUBLE PRECISION"),
             add("BETREUUNG_MELDUNG", "IS_ZUVERRECHNENBETREUER", "Integer")}));
  // 23
  step(add("BETREUUNG_MELDUNG", "ZEIT_MIN", "Integer"));
  // 24
  step({[](TDBStrukturUpdate& u) { u.Changed = u.ConvertServiceReportTimes(); }});
  // 25
  step(join({add("MITGLIEDSCHAFT_ADRESSE", "IS_DRUCKMITGLIEDSKARTE", "Smallint"),
             add("MITGLIEDSCHAFT_ADRESSE", "DATUM_DRUCKMITGLIEDSKARTE", "DATE")}));
  // 26
  step(join({createTable("KURS_BETREUER_ANWESEND",
                         {{"KURS_BETREUER_ID", "Integer"},
                          {"Kurs_teilnehmer_anwesend_id", "Integer"},
                          {"Abgerechnet", "Integer"},
                          {"Abgerechnet_datum", "date"}},
                         "PK_KURS_BETREUER_ANWESEND"),
             fk("KURS_BETREUER_ANWESEND", "KURS_BETREUER_ANW_BT", "KURS_BETREUER_ID",
                "KURS_BETREUER", "ID", kCascade),
             fk("KURS_BETREUER_ANWESEND", "KURS_BETREUER_ANW_TNANW", "Kurs_teilnehmer_anwesend_id",
                "Kurs_teilnehmer_anwesend", "ID", kCascade),
             work(&TDBStrukturUpdate::FillHelperAttendance)}));
  // 27
  step(join({add("KURS_TEILNEHMER", "VKEY", "INTEGER"),
             dropColumn("Kurs_Teilnehmer_Anwesend", "abgerechnet_bt"),
             dropColumn("Kurs_Teilnehmer_Anwesend", "abgerechnet_bt_datum"),
             dropColumn("Kurs_Teilnehmer_Anwesend", "Kurs_betreuer_id_pferdewart")}));
  // 28
  step(join({add("Ferienturnus_teilnehmer", "Nummer", "INTEGER"),
             add("Ferienturnus_teilnehmer", "bezahlt_datum", "Date")}));
  // 29
  step(work(&TDBStrukturUpdate::NumberHolidayParticipants), Counting::Always);
  // 30
  step(join({add("Begleitdienst", "DATUM_VON", "Date"), add("Begleitdienst", "DATUM_BIS", "Date"),
             sql("Update Begleitdienst set DATUM_VON = '2004-09-01'"),
             sql("Update Begleitdienst set DATUM_BIS = '2005-07-30'")}));
  // 31
  step(join({createTable("ZENTRUM", Columns{{"VKEY", "VARCHAR(30) NOT NULL"},
                                            {"KOSTEN_PRO_STUNDE", "DOUBLE PRECISION"},
                                            {"TEXT", kMemo80}} +
                                        audit()),
             uniqueIndex("ZENTRUM", "UK_ZENTRUM", "VKEY"), add("KURS", "ZENTRUM_ID", "INTEGER"),
             fk("KURS", "FK_KURS_ZENTRUM", "ZENTRUM_ID", "ZENTRUM", "ID", kNoAction)}));
  // 32
  step(join({add("KURS_BETREUER", "IS_KM_HINFAHRT", "SMALLINT"),
             add("KURS_BETREUER", "IS_KM_RUECKFAHRT", "SMALLINT"),
             sql("Update KURS_BETREUER set IS_KM_HINFAHRT = 1"),
             sql("Update KURS_BETREUER set IS_KM_RUECKFAHRT = 1"),
             add("KURS_BETREUER_ANWESEND", "IS_KM_HINFAHRT", "SMALLINT"),
             add("KURS_BETREUER_ANWESEND", "IS_KM_RUECKFAHRT", "SMALLINT"),
             add("KURS_BETREUER_ANWESEND", "KILOMETER", "DOUBLE PRECISION"),
             sql("Update KURS_BETREUER_ANWESEND set IS_KM_HINFAHRT = 1"),
             sql("Update KURS_BETREUER_ANWESEND set IS_KM_RUECKFAHRT = 1")}));
  // 33
  step(join({add("ADRESSE", "BETRAG_PRO_KM", "DOUBLE PRECISION"),
             sql("Update ADRESSE set BETRAG_PRO_KM = 0")}),
       Counting::Always);
  // 34
  step(join({add("KURSART", "STUNDENFAKTOR", "SMALLINT"),
             sql("Update KURSART set STUNDENFAKTOR = 0")}),
       Counting::Always);
  // 35
  step(add("Ferienturnus_betreuer", "Nummer", "INTEGER"));
  // 36
  step(join({add("BEGLEITDIENST", "JAHR", "INTEGER"), add("BEGLEITDIENST", "NUMMER", "INTEGER")}));
  // 37
  step(add("KURS_BETREUER", "BETRAG_SONSTIGER_PRO_STUNDE", "DOUBLE PRECISION"));
  // 38
  step(add("Mitgliedschaft_Adresse", "AUSTRITTSDATUM", "DATE"));
  // 39
  step(join({add("FIRMA", "KAPITAL", "DOUBLE PRECISION"),
             add("FIRMA", "CODEHANDELSKAMMER", "VARCHAR(50)")}));
  // 40: the memberships were saved again for their derived columns; data steps 4 to 6 redo
  // that on the final structure.
  step({}, Counting::Always);
  // 41
  step(add("ADRESSE", "KONTAKT", "VARCHAR(100)"));
  // 42
  step(work(&TDBStrukturUpdate::CutDueTimes), Counting::Always);
  // 43: as 40
  step({}, Counting::Always);
  // 44
  step(join({createTable("GRID_LAYOUT", {{"LAYOUT_NAME", "VARCHAR(100)"},
                                         {"COMPONENT_NAME", "VARCHAR(128)"},
                                         {"FORM_NAME", "VARCHAR(128)"},
                                         {"OPERATOR", "VARCHAR(16)"},
                                         {"LAYOUT", kMemo512},
                                         {"IS_STANDARD", "SMALLINT"}}),
             index("GRID_LAYOUT", "GRID_LAYOUT_IDX1", "OPERATOR"),
             index("GRID_LAYOUT", "GRID_LAYOUT_IDX2", "FORM_NAME")}));
  // 45
  step(join({createTable("INSTITUTION", Columns{{"VKEY", "VARCHAR(50) NOT NULL"}} + audit()),
             uniqueIndex("INSTITUTION", "UK_INSTITUTION", "VKEY"),
             add("BEGLEITDIENST", "INSTITUTION_ID", "INTEGER"),
             fk("Begleitdienst", "FK_Begleitdienst_Institution", "INSTITUTION_ID", "INSTITUTION",
                "ID", kNoAction)}));
  // 46
  step(join({add("BEGLEITDIENST", "ART_ANSTELLUNG", "INTEGER"),
             sql("Update BEGLEITDIENST set ART_ANSTELLUNG = 0")}),
       Counting::Always);
  // 47
  step(join({add("ADRESSE", "IS_POST_VERSENDET", "INTEGER"),
             sql("Update ADRESSE set IS_POST_VERSENDET = 0")}),
       Counting::Always);
  // 48
  step(join({add("ADRESSE", "GESCHLECHT", "VARCHAR(1)"),
             sql("Update ADRESSE set Geschlecht = 'M' where anrede = 'Sig.' or anrede = 'Signor' "
                 "or anrede = 'Herrn'"),
             sql(QStringLiteral(
                 "Update ADRESSE set Geschlecht = 'W' where anrede = 'Sig.ra' or "
                 "anrede = 'Signora' or anrede = 'Frau' or anrede = 'Fr\u00e4ulein'"))}),
       Counting::Always);
  // 49
  step(join({dropColumn("ADRESSE", "IS_POST_VERSENDET"),
             add("ADRESSE", "IS_POST_NICHT_VERSENDEN", "INTEGER"),
             sql("Update ADRESSE set IS_POST_NICHT_VERSENDEN = 0")}),
       Counting::Always);
  // 50
  step(add("Mitgliedschaft_Faelligkeit", "DOKID", "VARCHAR(14)"), Counting::Always);
  // 51
  step(join({add("Adresse", "Konten_ID_AktivaQuarn", "VARCHAR(14)"),
             add("Bezirk", "Konten_ID_ErloesQuarn", "VARCHAR(14)")}),
       Counting::Always);
  // 52
  step(join({dropColumn("Adresse", "Konten_ID_AktivaQuarn"),
             add("Mitgliedschaft_faelligkeit", "Konten_ID_AktivaQuarn", "VARCHAR(14)")}),
       Counting::Always);
  // 53
  step(join({add("ADRESSE", "Sachwalterschaft", "SMALLINT"),
             sql("Update ADRESSE set Sachwalterschaft = 0"),
             add("ADRESSE", "Rollstuhl", "SMALLINT"), sql("Update ADRESSE set Rollstuhl = 0")}));
  // 54
  step(add("FIRMA", "URL", "VARCHAR(200)"));
  // 55
  step(addAll("Ferienturnus", {{"Begin_Ort", "VARCHAR(50)"},
                               {"Begin_Zeit", "VARCHAR(5)"},
                               {"Ende_Ort", "VARCHAR(50)"},
                               {"Ende_Zeit", "VARCHAR(5)"}}));
  // 56
  step(add("SPENDE", "Aktion", "VARCHAR(200)"));
  // 57
  step(add("SPENDE", "BETRAGINEURO", "VARCHAR(250)"));
  // 58
  step(addAll("ADRESSE", {{"IDKARTEN_NUMMER", "VARCHAR(20)"},
                          {"IDKARTEN_AUSSTELLUNGSDATUM", "DATE"},
                          {"IDKARTEN_VERFALLSDATUM", "DATE"},
                          {"IDKARTEN_GEMEINDE", "VARCHAR(100)"},
                          {"IS_PENSIONIST", "SMALLINT"}}));
  // 59
  step(createTable("PROTOKOLL", {{"BEFEHL", "VARCHAR(100)"},
                                 {"MELDUNG", "VARCHAR(250)"},
                                 {"INSERTUSER", "VARCHAR(16)"},
                                 {"INSERTDATE", "TIMESTAMP"},
                                 {"UPDATEUSER", "VARCHAR(16)"},
                                 {"UPDATEDATE", "TIMESTAMP"}}));
  // 60
  step(add("ADRESSE", "IS_PRIVACYOK", "SMALLINT"));
  // 61
  step(add("ADRESSE", "IS_KEINFOTO", "SMALLINT"));
  // 62
  step(join({createTable("ADRESSE_EHRENAMTLICHE",
                         {{"ADRESSE_ID", "Integer"},
                          {"BESCHREIBUNG_FUNKTION", "VARCHAR(200)"},
                          {"DATUM_VON", "date"},
                          {"DATUM_BIS", "date"}},
                         "PK_ADRESSE_EHRENAMTLICHE"),
             fk("ADRESSE_EHRENAMTLICHE", "FK_ADRESSE_EHRENAMTLICHE_ADR", "ADRESSE_ID", "ADRESSE",
                "ID", kCascade),
             addAll("ADRESSE", {{"NAME1_ZA", "VARCHAR(50)"},
                                {"NAME2_ZA", "VARCHAR(50)"},
                                {"VORNAME_ZA", "VARCHAR(50)"},
                                {"STRASSE_ZA", "VARCHAR(50)"},
                                {"LAND_ID_ZA", "INTEGER"},
                                {"PLZ_ZA", "VARCHAR(8)"},
                                {"ORT_ZA", "VARCHAR(50)"},
                                {"PROVINZ_ZA", "VARCHAR(3)"}}),
             fk("ADRESSE", "FK_ADRESSE_LAND", "LAND_ID", "LAND", "ID", kNoAction),
             fk("ADRESSE", "FK_ADRESSE_LAND_ZA", "LAND_ID_ZA", "LAND", "ID", kNoAction)}));
  // 63
  step(add("ADRESSE", "INFO_FUER_FERIENAUFENTHALT", kMemo512));
  // 64
  step(join({add("KURSART", "IS_SET_VERSICHERUNG_VERR", "SMALLINT"),
             sql("Update KURSART set IS_SET_VERSICHERUNG_VERR = 0")}),
       Counting::Always);
  // 65
  step(join({dropColumn("KURSART", "IS_SET_VERSICHERUNG_VERR"),
             add("KURSART", "IS_SET_VERSICH_VERR", "SMALLINT"),
             sql("Update KURSART set IS_SET_VERSICH_VERR = 0")}),
       Counting::Always);
  // 66
  step(join({add("ADRESSE", "TEMPTEXT_EIGENSCHAFTEN", kMemo512),
             add("ADRESSE", "TEMPTEXT_EHRENA_FUNKTIONEN", kMemo512)}));
  // 67
  step(join(
      {catalogueTable("NOTIZART"), catalogueTable("VERTRAGSART"), catalogueTable("KATEGORIE"),
       catalogueTable("BERUFSBILD"),
       createTable("VERTRAGSVORLAGE",
                   Columns{{"VKEY", "VARCHAR(20) not null"}, {"VERTRAGSTEXT", kMemo80}} + audit()),
       uniqueConstraint("VERTRAGSVORLAGE"),
       createTable(
           "PERSONAL",
           Columns{{"VKEY", "VARCHAR(30) NOT NULL"}, {"ADRESSE_ID", "Integer NOT NULL"}} + audit()),
       uniqueConstraint("PERSONAL"),
       createTable("PERSONAL_NOTIZ", {{"PERSONAL_ID", "Integer"},
                                      {"NOTIZART_ID", "Integer"},
                                      {"DATUM", "TIMESTAMP"},
                                      {"NOTIZ", kMemo80}}),
       fk("PERSONAL_NOTIZ", "PERSONAL_NOTIZ_FK1", "PERSONAL_ID", "PERSONAL", "ID", kNoAction),
       fk("PERSONAL_NOTIZ", "PERSONAL_NOTIZ_FK2", "NOTIZART_ID", "NOTIZART", "ID", kNoAction),
       createTable("PERSONAL_VERTRAG", {{"PERSONAL_ID", "Integer"},
                                        {"VERTRAGSART_ID", "Integer"},
                                        {"KATEGORIE_ID", "Integer"},
                                        {"BERUFSBILD_ID", "Integer"},
                                        {"BESCHREIBUNG", "VARCHAR(100)"},
                                        {"DATUM", "DATE"},
                                        {"DATUM_VON", "DATE"},
                                        {"DATUM_BIS", "DATE"},
                                        {"VERTRAG", kMemo80},
                                        {"VERTRAG_PLAINTEXT", kMemo80}}),
       fk("PERSONAL_VERTRAG", "PERSONAL_VERTRAG_FK1", "PERSONAL_ID", "PERSONAL", "ID", kNoAction),
       fk("PERSONAL_VERTRAG", "PERSONAL_VERTRAG_FK2", "VERTRAGSART_ID", "VERTRAGSART", "ID",
          kNoAction),
       fk("PERSONAL_VERTRAG", "PERSONAL_VERTRAG_FK3", "KATEGORIE_ID", "KATEGORIE", "ID", kNoAction),
       fk("PERSONAL_VERTRAG", "PERSONAL_VERTRAG_FK4", "BERUFSBILD_ID", "BERUFSBILD", "ID",
          kNoAction)}));
  // 68
  step(join({catalogueTable("VERTRAGSGRUPPE"),
             add("VERTRAGSVORLAGE", "VERTRAGSGRUPPE_ID", "Integer"),
             fk("VERTRAGSVORLAGE", "VERTRAGSVORLAGE_FK1", "VERTRAGSGRUPPE_ID", "VERTRAGSGRUPPE",
                "ID", kNoAction)}));
  // 69
  step(join({add("PERSONAL", "IS_INAKTIV", "Integer"), sql("Update PERSONAL set is_inaktiv = 0")}));
  // 70
  step(add("PERSONAL_VERTRAG", "DATUM_VERTRAGSENDE", "DATE"));
  // 71
  step(add("PERSONAL_VERTRAG", "MATRIKELNUMMER", "VARCHAR(100)"));
  // 72
  step(join({catalogueTable("KOSTENGRUPPE"), add("PERSONAL_VERTRAG", "KOSTENGRUPPE_ID", "Integer"),
             fk("PERSONAL_VERTRAG", "PERSONAL_VERTRAG_FK5", "KOSTENGRUPPE_ID", "KOSTENGRUPPE", "ID",
                kNoAction)}));
  // 73
  step(add("PERSONAL", "BEMERKUNG", "VARCHAR(250)"));
  // 74
  step(add("PERSONAL_VERTRAG", "WORDVORLAGE", "VARCHAR(250)"));
  // 75
  step(join({dropTable("VERTRAGSVORLAGE"), dropTable("VERTRAGSGRUPPE")}));
  // 76
  step(join({createTable("ADRESSE_ARBEITSSICHERHEIT",
                         {{"ADRESSE_ID", "Integer"},
                          {"DATUM_BESUCHT", "date"},
                          {"STUNDE", "DOUBLE PRECISION"},
                          {"DATUM_FAELLIG", "date"},
                          {"IS_ABGESCHLOSSEN", "Integer"},
                          {"NOTIZ", "VARCHAR(250)"}},
                         "PK_ADRESSE_ARBEITSSICHERHEIT"),
             fk("ADRESSE_ARBEITSSICHERHEIT", "FK_ADRESSE_ARBEITSSICHERH_ADR", "ADRESSE_ID",
                "ADRESSE", "ID", kCascade),
             checkTable("ADRESSE_ARBEITSMEDIZIN", "DATUM_BESUCHT")}));
  // 77
  step(join({checkTable("ADRESSE_BRANDSCHUTZ", "DATUM_BESUCHT"),
             checkTable("ADRESSE_ERSTEHILFE", "DATUM_BESUCHT"),
             checkTable("Adresse_Defibrillator", "DATUM_BESUCHT")}));
  // 78
  step(checkTable("Adresse_Strafauszug", "DATUM_AUSGESTELLT"));
  // 79
  step(join(
      {createTable("SPORT", Columns{{"VKEY", "VARCHAR(30) NOT NULL"}} + audit() +
                                Columns{{"DATUM_VON", "DATE"},
                                        {"DATUM_BIS", "DATE"},
                                        {"Begin_Ort", "VARCHAR(50)"},
                                        {"Begin_Zeit", "VARCHAR(5)"},
                                        {"Ende_Ort", "VARCHAR(50)"},
                                        {"Ende_Zeit", "VARCHAR(5)"},
                                        {"MAX_TEILNEHMER", "INTEGER"},
                                        {"MIN_BETREUER", "INTEGER"},
                                        {"BETRAG", "DOUBLE PRECISION"},
                                        {"INFO", kMemo80}}),
       uniqueConstraint("SPORT"),
       createTable("SPORT_EINHEIT", {{"SPORT_ID", "Integer"},
                                     {"DATUM", "TIMESTAMP"},
                                     {"Begin_Ort", "VARCHAR(50)"},
                                     {"Begin_Zeit", "VARCHAR(5)"},
                                     {"Ende_Ort", "VARCHAR(50)"},
                                     {"Ende_Zeit", "VARCHAR(5)"}}),
       fk("SPORT_EINHEIT", "SPORT_EINHEIT_FK1", "SPORT_ID", "SPORT", "ID", kCascade),
       createTable("SPORT_BETREUER", {{"NUMMER", "SMALLINT"},
                                      {"SPORT_ID", "Integer"},
                                      {"ADRESSE_ID", "Integer"},
                                      {"FUNKTION_ID", "Integer"},
                                      {"HONORAR_STUNDE", "DOUBLE PRECISION"},
                                      {"HONORAR_HALBTAG", "DOUBLE PRECISION"},
                                      {"HONORAR_TAG", "DOUBLE PRECISION"},
                                      {"ART_ANSTELLUNG", "VARCHAR(50)"}}),
       fk("SPORT_BETREUER", "SPORT_BETREUER_FK1", "SPORT_ID", "SPORT", "ID", kCascade),
       fk("SPORT_BETREUER", "SPORT_BETREUER_FK2", "ADRESSE_ID", "ADRESSE", "ID", kNoAction),
       fk("SPORT_BETREUER", "SPORT_BETREUER_FK3", "FUNKTION_ID", "FUNKTION", "ID", kNoAction),
       createTable("SPORT_TEILNEHMER", {{"NUMMER", "SMALLINT"},
                                        {"SPORT_ID", "Integer"},
                                        {"ADRESSE_ID", "Integer"},
                                        {"DATUM", "TIMESTAMP"},
                                        {"BETRAG", "DOUBLE PRECISION"},
                                        {"IS_BEZAHLT", "SMALLINT"},
                                        {"BEZAHLT_AM", "TIMESTAMP"},
                                        {"STATUS", "Integer"},
                                        {"IS_ANMELDEFORMULAR", "SMALLINT"},
                                        {"IS_AERZTLICHESZEUGNIS", "SMALLINT"},
                                        {"INFO", kMemo80}}),
       fk("SPORT_TEILNEHMER", "SPORT_TEILNEHMER_FK1", "SPORT_ID", "SPORT", "ID", kCascade),
       fk("SPORT_TEILNEHMER", "SPORT_TEILNEHMER_FK2", "ADRESSE_ID", "ADRESSE", "ID", kNoAction)}));
  // 80
  step(join(
      {createTable("SPORT_ABRECHNUNG", {{"SPORT_ID", "Integer"},
                                        {"ADRESSE_ID", "Integer"},
                                        {"DATUM", "TIMESTAMP"},
                                        {"SPESEN_ART", "SMALLINT"},
                                        {"MENGE", "DOUBLE PRECISION"},
                                        {"PREIS", "DOUBLE PRECISION"},
                                        {"BETRAG", "DOUBLE PRECISION"},
                                        {"IS_ABGERECHNET", "SMALLINT"},
                                        {"ABGERECHNET_AM", "TIMESTAMP"}}),
       fk("SPORT_ABRECHNUNG", "SPORT_ABRECHNUNG_FK1", "SPORT_ID", "SPORT", "ID", kCascade),
       fk("SPORT_ABRECHNUNG", "SPORT_ABRECHNUNG_FK2", "ADRESSE_ID", "ADRESSE", "ID", kNoAction)}));
  // 81
  step(join(
      {add("EIGENSCHAFT", "IS_INAKTIV", "Integer"), sql("Update EIGENSCHAFT set is_inaktiv = 0")}));
  // 82
  step(join({add("Kursart", "IS_INAKTIV", "Integer"), sql("Update Kursart set is_inaktiv = 0")}));
  // 83
  step(add("ADRESSE", "KUNID_QUARN", "VARCHAR(14)"));
  // 84
  step(add("ADRESSE", "KUNNUMMER_QUARN", "INTEGER"));
  // 85
  step(
      addAll("ADRESSE",
             {{"NAME", "VARCHAR(150)"}, {"ZUSATZ", "VARCHAR(50)"}, {"HAUSNUMMER", "VARCHAR(20)"}}));
  // 86
  step(
      join({add("ADRESSE", "IS_VERSTORBEN", "Integer"), sql("Update ADRESSE set IS_VERSTORBEN = 0"),
            fk("PERSONAL", "FK_PERSONAL1", "ADRESSE_ID", "ADRESSE", "ID", kNoAction)}));
  // 87
  step(add("SPENDE", "ZAHLUNGSART", "VARCHAR(20)"));
  // 88
  step(add("SPORT_TEILNEHMER", "ANZAHL_BEGLEITPERSONEN", "Integer"));
  // 89
  step(addAll("MITGLIEDSCHAFT", {{"EXPORT_NAMEN", kMemo80},
                                 {"EXPORT_ANREDE", "VARCHAR(250)"},
                                 {"EXPORT_BRIEFANREDE", "VARCHAR(250)"}}));
  // 90
  step(addEach("ADRESSE",
               {"FAELLIGKEIT_AS", "FAELLIGKEIT_AM", "FAELLIGKEIT_SA", "FAELLIGKEIT_DEF",
                "FAELLIGKEIT_EH", "FAELLIGKEIT_BS"},
               "TIMESTAMP"));
  // 91
  step(add("ADRESSE", "IS_EMAIL_NICHT_VERSENDEN", "INTEGER"));
  // 92
  step(join({createTable("BERUF", Columns{{"VKEY", "VARCHAR(100) not null"}} + audit()),
             uniqueConstraint("BERUF")}));
  // 93
  step(createTable("SENDSMS", Columns{{"SENDE_DATUM", "DATE"},
                                      {"SENDE_ZEIT", "VARCHAR(5)"},
                                      {"NUMMER", "VARCHAR(50)"},
                                      {"TEXT", "VARCHAR(500)"},
                                      {"RESULTTEXT", kMemo80}} +
                                  audit()));
  // The numbers 0 to 93 make 94 entries, so the assertion in structureSteps holds when
  // qdl::kLastStructureStep is 93. Adding step 94 means raising that constant along with the
  // table.
  return steps;
}

// A static local is initialised on the first call, once even when several threads arrive together,
// and stays until the program ends. The reference handed out therefore remains valid, and
// UpdateStructure does not rebuild the table for every step.
const std::vector<Step>& structureSteps() {
  static const std::vector<Step> steps = [] {
    auto built = buildStructureSteps();
    // The constant is the number of the last step and the size counts from one, hence the + 1.
    // Q_ASSERT is compiled out when QT_NO_DEBUG is defined, so a mismatch between table and
    // constant shows up only in a debug build.
    Q_ASSERT(built.size() == qdl::kLastStructureStep + 1);
    return built;
  }();
  return steps;
}

// Data steps that are plain SQL; the others are the work a business area registers because it
// needs its record classes.
const QString& dataStepStatement(int number) {
  // Stands for "no statement here": UpdateData reads an empty result as the sign to look in the
  // registry. It is static because the function returns a reference, which must not point to a
  // local that dies on return.
  static const QString none;
  // IS_PENSIONIST is added without a value in structure step 58; this turns the nulls into a
  // definite 0. It has no condition, so it would also reset values entered since.
  static const QString pensioner = QStringLiteral("Update ADRESSE set IS_PENSIONIST = 0");
  // Takes the "no post" choice of each address over as its "no e-mail" choice. Both columns must
  // exist, so structure steps 49 and 91 have to be done before data step 8.
  static const QString noEmail =
      QStringLiteral("Update ADRESSE set IS_EMAIL_NICHT_VERSENDEN = IS_POST_NICHT_VERSENDEN");
  switch (number) {
    case 1:
      return pensioner;
    case 8:
      return noEmail;
    default:
      return none;
  }
}

// Closes the progress window a data step's work opened, also when the work raises.
class ProgressCloser {
 public:
  // Has to be declared because the deleted copy constructor below suppresses the implicit default
  // constructor.
  ProgressCloser() = default;
  // Runs on the normal way out of the block and during unwinding alike. A destructor is noexcept
  // by default, so an exception escaping from HideProgress would end the program.
  ~ProgressCloser() { HideProgress(); }
  // A copy would close the window a second time when it is destroyed, perhaps while the work is
  // still showing progress; one object stands for one piece of work.
  ProgressCloser(const ProgressCloser&) = delete;
  ProgressCloser& operator=(const ProgressCloser&) = delete;
};

// Gives the enumerator's own name for the log. The switch has no default, so a compiler that warns
// about unhandled enumerators will point here when TBaseResult gains a value.
QString resultName(TBaseResult result) {
  switch (result) {
    case TBaseResult::bcRecordChanged:
      return QStringLiteral("bcRecordChanged");
    case TBaseResult::bcOK:
      return QStringLiteral("bcOK");
    case TBaseResult::bcUnknownError:
      return QStringLiteral("bcUnknownError");
    case TBaseResult::bcDoubleKey:
      return QStringLiteral("bcDoubleKey");
    case TBaseResult::bcForeignKey:
      return QStringLiteral("bcForeignKey");
    case TBaseResult::bcNoPosition:
      return QStringLiteral("bcNoPosition");
    case TBaseResult::bcLostConnection:
      return QStringLiteral("bcLostConnection");
    case TBaseResult::bcCustomError:
      return QStringLiteral("bcCustomError");
  }
  // Reached only for a value that is none of the enumerators listed, for example one made by a
  // cast; the log line then has nothing after the colon.
  return QString();
}

}  // namespace

// Changed carries the outcome: with LastOperation it is whatever the last operation left. The
// return value is true even when no step with that number was found, so it says nothing about
// success.
bool TDBStrukturUpdate::UpdateStructure(int Number) {
  const auto& steps = structureSteps();
  // The test for negative numbers must come before the cast to size_t below, which would turn -1
  // into a huge index.
  if (Number >= 0 && Number < static_cast<int>(steps.size())) {
    const Step& step = steps[static_cast<std::size_t>(Number)];
    // An exception from an operation leaves this loop and the method: the rest of the list does
    // not run, and the line for Counting::Always is not reached either. A step can then be half
    // done, so operations meet their own earlier results if it runs again.
    for (const Operation& operation : step.operations) operation(*this);
    // Set after the loop, so it overrides an operation that left Changed false without raising.
    // For the empty steps 40 and 43 it is the one thing that marks them as done.
    if (step.counting == Counting::Always) Changed = true;
    return true;
  }
  // Numbers past the table belong to steps registered by other areas. FindStructureStep answers
  // with a pointer; when it is null nothing runs and Changed keeps the value it had on entry.
  if (const auto* work = SchemaRegistry()->FindStructureStep(Number)) (*work)(*this);
  return true;
}

// Picks the source of the work by number: 1 and 8 have a statement in dataStepStatement, the
// others are looked up in the registry. In contrast to UpdateStructure there is no Counting here;
// once the work has come to its end, the step counts.
bool TDBStrukturUpdate::UpdateData(int Number) {
  // Number 0 passes this check and, having no statement, goes to the registry like the others.
  // Outside the range Changed is not touched.
  if (Number < 0 || Number > qdl::kLastDataStep) return true;
  const QString& statement = dataStepStatement(Number);
  if (!statement.isEmpty()) {
    // The result of ExecuteSQL is not looked at, because Changed is set below in any case.
    ExecuteSQL(statement);
  } else {
    const auto* work = SchemaRegistry()->FindDataStepWork(Number);
    if (!work) return true;  // stays due until its area is registered
    // Created only once there is work to run, so a step without registered work does not call
    // HideProgress. It is destroyed at the end of this block, before Changed is set.
    ProgressCloser closer;
    (*work)(*this);
  }
  // A data step is not repeated, whatever its statements did.
  Changed = true;
  // When the work raises, the assignment above is skipped and the exception goes on to the caller,
  // after ProgressCloser has hidden the window. Changed is then not set here, unlike after a
  // statement that merely failed.
  return true;
}

// The registry receives the last built-in number and has the final word, so that registered steps
// can extend the range. Callers should use this and not the constant, which would stop at the
// built-in table.
int TDBStrukturUpdate::GetLastStructureStep() {
  return SchemaRegistry()->LastStructureStep(qdl::kLastStructureStep);
}

// The end of the data steps is fixed, unlike that of the structure steps. UpdateData checks
// against the same constant, so work registered under a higher number is not run; raise the
// constant to add a data step.
int TDBStrukturUpdate::GetLastDataStep() { return qdl::kLastDataStep; }

// Turns the hours in MENGE into whole minutes in ZEIT_MIN and sets MENGE to 1, for reports with
// ART 0 or 1. The right-hand sides use the row's old values, so 1.5 hours give ZEIT_MIN 90
// although the same statement overwrites MENGE. A null MENGE gives 0 minutes, which is no longer
// null, so that row is not picked up again.
bool TDBStrukturUpdate::ConvertServiceReportTimes() {
  // The minutes are rounded to six decimals before the fraction is cut: as doubles, 2.05 hours
  // times 60 lie just below 123 and 6.633333333333334 hours times 60 just below 398, and would
  // be cut a minute short. Reports that have their minutes are left alone, so a run after a
  // failed one converts nothing twice.
  const bool converted = ExecuteSQL(QStringLiteral(
      "Update BETREUUNG_MELDUNG set ZEIT_MIN = "
      "cast(trunc(cast(coalesce(MENGE, 0) * 60 as numeric(18, 6))) as integer), MENGE = 1 "
      "where ART in (0, 1) and ZEIT_MIN is null"));
  // Runs even when the first statement reported failure, since both results are collected before
  // they are combined. It has no condition, so it flags every report, and repeating it changes
  // nothing further.
  const bool flagged =
      ExecuteSQL(QStringLiteral("Update BETREUUNG_MELDUNG set IS_ZUVERRECHNENBETREUER = 1"));
  // Step 24 stores this in Changed. Without it the second statement alone would decide, and a
  // failed conversion of the times would be hidden by the flag that worked.
  return converted && flagged;
}

// Joins each attendance with each helper of its course: 10 attendances in a course with 2 helpers
// give 20 rows. A helper without a role stays in, because a null FUNKTION_ID matches no role and
// "not exists" is then true. Both selects must list attendance ID, helper ID, billed and billing
// date in this order. They read columns that step 27 drops, so this has to happen in step 26.
void TDBStrukturUpdate::FillHelperAttendance() {
  // The course's helpers, except those whose role is a horse-keeper's. Roles are compared by
  // ID, so that a role 5 is no horse-keeper because role 15 is one.
  AddHelperAttendance(QStringLiteral(
      "select a.ID, b.ID, a.ABGERECHNET_BT, a.ABGERECHNET_BT_DATUM "
      "from KURS_TEILNEHMER_ANWESEND a "
      "join KURS_TEILNEHMER t on t.ID = a.KURS_TEILNEHMER_ID "
      "join KURS_BETREUER b on b.KURS_ID = t.KURS_ID "
      "where not exists (select 1 from FUNKTION f where f.ID = b.FUNKTION_ID and f.PFERDEWART = "
      "1)"));
  // The horse-keeper the attendance named in its own column.
  AddHelperAttendance(
      QStringLiteral("select a.ID, b.ID, a.ABGERECHNET_BT, a.ABGERECHNET_BT_DATUM "
                     "from KURS_TEILNEHMER_ANWESEND a "
                     "join KURS_BETREUER b on b.ID = a.KURS_BETREUER_ID_PFERDEWART"));
}

// Helpers must be a select of four columns, which are renamed by position. The distinct sits in
// the inner select, since with a fresh ID on each row no two would be equal. The final condition
// skips pairs already present, so the second call does not repeat the first one's rows and another
// run adds none. A null BILLED counts as not billed and leaves the date null. The two-argument
// arg() replaces both markers in one pass, so a percent marker inside Helpers would not be
// replaced.
bool TDBStrukturUpdate::AddHelperAttendance(const QString& Helpers) {
  // A helper's old billing moves into the row: billed on its old date (today when it had
  // none), or not billed.
  return ExecuteSQL(
      QStringLiteral("insert into KURS_BETREUER_ANWESEND (ID, RVS, KURS_BETREUER_ID, "
                     "KURS_TEILNEHMER_ANWESEND_ID, ABGERECHNET, ABGERECHNET_DATUM) "
                     "select %1, 0, h.HELPER_ID, h.ATTENDANCE_ID, "
                     "case when h.BILLED = 1 then 1 else 0 end, "
                     "case when h.BILLED = 1 then coalesce(h.BILLED_ON, current_date) end "
                     "from (select distinct * from (%2) x "
                     "(ATTENDANCE_ID, HELPER_ID, BILLED, BILLED_ON)) h "
                     "where not exists (select 1 from KURS_BETREUER_ANWESEND r "
                     "where r.KURS_TEILNEHMER_ANWESEND_ID = h.ATTENDANCE_ID "
                     "and r.KURS_BETREUER_ID = h.HELPER_ID)")
          .arg(NextIdExpression(), Helpers));
}

// The "where exists" is needed besides the subquery: without it, a row whose membership is not
// found would be set to null. A null admission date fails the comparison, as does one not later
// than the given limit; those persons keep the AUFNAHMEDATUM they have. Step 13 adds that column
// just before this runs, and counts whatever the result.
void TDBStrukturUpdate::FillAdmissionDates() {
  // A membership's admission date goes to each of its persons.
  ExecuteSQL(QStringLiteral(
      "Update MITGLIEDSCHAFT_ADRESSE set AUFNAHMEDATUM = (select MITGLIEDSCHAFT.AUFNAHMEDATUM "
      "from MITGLIEDSCHAFT where MITGLIEDSCHAFT.ID = MITGLIEDSCHAFT_ADRESSE.MITGLIEDSCHAFT_ID) "
      "where exists (select 1 from MITGLIEDSCHAFT where MITGLIEDSCHAFT.ID = "
      "MITGLIEDSCHAFT_ADRESSE.MITGLIEDSCHAFT_ID and MITGLIEDSCHAFT.AUFNAHMEDATUM > "
      "'1899-12-31')"));
}

// On the InterBase/Firebird branch this is drop, retype, add; on other servers key stays empty and
// only the retyping runs. Changed ends up as the last of these calls leaves it, so if making the
// key raises, it is false and the step can be run again.
void TDBStrukturUpdate::RetypeAddressKey() {
  // Firebird refuses to retype a column under a unique key, and the copying fallback would lose
  // the key and NOT NULL: the key is dropped, the column retyped and the key made again.
  QString key;
  if (ServerType() == TServerType::stInterBase) {
    // RDB$ names are stored in fixed-width columns padded with blanks, hence the trim before the
    // name goes into a statement. The type 'UNIQUE' leaves the primary key out, and the join with
    // the index segments picks the constraint that covers VKEY.
    auto query = GetConnection().prepare(
        QStringLiteral("select trim(c.RDB$CONSTRAINT_NAME) from RDB$RELATION_CONSTRAINTS c "
                       "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                       "where c.RDB$RELATION_NAME = 'ADRESSE' and c.RDB$CONSTRAINT_TYPE = 'UNIQUE' "
                       "and s.RDB$FIELD_NAME = 'VKEY'"));
    query->open();
    // Only the first row is used; the code expects one unique constraint on VKEY.
    const bool found = query->next();
    if (found) key = query->value(0).toString();
    // The name has been copied into key by now. Closing here ends the read on the system tables
    // before the first ALTER TABLE changes the structure they describe.
    query->close();
    if (found) {
      // The name found in the database is kept and used again below, so a key with an unusual name
      // comes back under that same name.
      RunStructureStatement(QStringLiteral("ALTER TABLE ADRESSE DROP CONSTRAINT ") + key);
    } else {
      // An earlier run that stopped after the drop left the key away: it comes back under the
      // name the key of an address has everywhere else.
      key = QStringLiteral("UK_ADRESSE");
    }
  }
  // Runs on every server, whether or not a key was found. Between the drop and the new constraint
  // nothing in the database stops duplicate VKEYs; duplicates entered in that time would make the
  // ADD CONSTRAINT below fail.
  AlterColumnType(QStringLiteral("ADRESSE"), QStringLiteral("VKEY"), QStringLiteral("VARCHAR(50)"));
  // Empty means another server type, where no key was dropped. On Firebird key is set in both
  // cases above: after a run that broke off past the drop, the lookup finds nothing, key becomes
  // UK_ADRESSE and the constraint is made here.
  if (!key.isEmpty())
    RunStructureStatement(
        QStringLiteral("ALTER TABLE ADRESSE ADD CONSTRAINT %1 UNIQUE (VKEY)").arg(key));
}

// A participant's number is the count of those in the same turn whose ID is not higher: IDs 7, 12
// and 30 get 1, 2 and 3. The subquery does not read NUMMER, so rows already updated cannot disturb
// the rest. The condition leaves out rows without an existing turn; a null FERIENTURNUS_ID would
// otherwise count no rows and get 0. Step 28 adds the column this fills.
void TDBStrukturUpdate::NumberHolidayParticipants() {
  // 1, 2, 3, ... per holiday turn, in the order the turn lists its participants (by ID).
  ExecuteSQL(QStringLiteral(
      "Update FERIENTURNUS_TEILNEHMER set NUMMER = (select count(*) from FERIENTURNUS_TEILNEHMER "
      "t where t.FERIENTURNUS_ID = FERIENTURNUS_TEILNEHMER.FERIENTURNUS_ID and t.ID <= "
      "FERIENTURNUS_TEILNEHMER.ID) "
      "where exists (select 1 from FERIENTURNUS where FERIENTURNUS.ID = "
      "FERIENTURNUS_TEILNEHMER.FERIENTURNUS_ID)"));
}

// Both ends of the period are cast in one statement for all rows. A null stays null, so an open
// end remains open, and values that have been cast once do not change when this runs again.
void TDBStrukturUpdate::CutDueTimes() {
  ExecuteSQL(QStringLiteral(
      "Update MITGLIEDSCHAFT_FAELLIGKEIT set GUELTIG_VON = cast(GUELTIG_VON as date), "
      "GUELTIG_BIS = cast(GUELTIG_BIS as date)"));
}

// A piece of SQL and not a value: it is placed in the select list of AddHelperAttendance, where
// the server draws a new number from G_COMMON_ID for each row inserted. Every server type other
// than Oracle gets the gen_id form, so a further type without that function needs a branch of its
// own.
QString TDBStrukturUpdate::NextIdExpression() const {
  return ServerType() == TServerType::stOracle ? QStringLiteral("G_COMMON_ID.NEXTVAL")
                                               : QStringLiteral("gen_id(G_COMMON_ID, 1)");
}

// For structure statements that have no ready-made method, such as those of RetypeAddressKey. The
// text is run as it stands, so names in it must already be in the form the server expects.
void TDBStrukturUpdate::RunStructureStatement(const QString& Statement) {
  // Cleared first so that an exception from RunStatement leaves Changed false, even when an
  // earlier operation of the same step had set it to true.
  Changed = false;
  // DdlQuery is shared between calls, and the << below appends; without the Clear the previous
  // statement would still stand in front of the new one.
  DdlQuery.Clear();
  DdlQuery.SQL << Statement;
  RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
  Changed = true;
}

// Texts for the progress display of data steps, in the users' language. Steps 1 and 8, which are
// single statements, have none and get an empty string, as does any unknown number. The umlauts
// are written as escapes, so the result does not depend on the encoding of the source.
QString qdl::dataStepProgressText(int number) {
  switch (number) {
    case 2:
      return QStringLiteral("Temp Felder der Adressen f\u00fcllen");
    case 3:
      return QStringLiteral("Hausnummer der Adressen f\u00fcllen");
    case 4:
    case 6:
      return QStringLiteral("F\u00fcr Export f\u00fcllen");
    case 5:
      return QStringLiteral("Verifizieren von Austrittsdatum");
    case 7:
      return QStringLiteral("F\u00fcr F\u00e4lligkeiten f\u00fcllen");
    default:
      return QString();
  }
}

// Splits at the last blank and accepts the last word as house number when it starts with a digit:
// "Weg 12a" gives "Weg" and "12a". "Weg 12 a" is not split, because its last word is "a". No
// result means the caller should leave the street as it is.
std::optional<qdl::StreetAndHouseNumber> qdl::splitHouseNumber(const QString& street) {
  const qsizetype blank = street.lastIndexOf(u' ');
  // A single word is not split, even when it is a number such as "12".
  if (blank < 0) return std::nullopt;
  const QString word = street.mid(blank + 1);
  // The test for an empty word must come first, since front() may not be called on an empty
  // string. The word is empty when the street ends in a blank: "Weg 12 " is therefore not split,
  // as the input is not trimmed beforehand.
  if (word.isEmpty() || !word.front().isDigit()) return std::nullopt;
  // Trimming removes further blanks before the number, so "Weg  12" also gives "Weg". The street
  // part can be empty: " 12" splits into "" and "12".
  return StreetAndHouseNumber{street.left(blank).trimmed(), word};
}

// Builds the message once and sends it two ways: to the engine's list of failed saves with a
// German prefix, and to the debug log under a heading. A double key on a record described as "X"
// reads "X: bcDoubleKey". It neither raises nor touches Changed itself, so a step's work can go on
// with the next record.
void qdl::logFailedSave(TDBStrukturUpdateBase& engine, const QString& what, TBaseResult result) {
  QString text = what + QStringLiteral(": ") + resultName(result);
  // The other results say what went wrong by their name. For bcUnknownError the name tells
  // nothing, so the last error text is added in brackets when there is one; for the rest it is
  // left out even if it is filled.
  if (result == TBaseResult::bcUnknownError && !LastErrorText.isEmpty())
    text += QStringLiteral(" (") + LastErrorText + u')';
  engine.AddFailedSave(QStringLiteral("Speichern fehlgeschlagen: ") + text);
  qdl::debugLog(QStringLiteral("Fehler bei Neustrukturierung"), text);
}
