/*
 * Binds the records of the rights system to their columns and registers the tables behind them,
 * together with the operator and group tables. A table is registered with two creation scripts,
 * the current form and the form of older databases; where nothing changed, the same text is passed
 * twice. A structure step widens the password column of an existing database, so that it ends up
 * with the width the current script gives a new one. Column lists, scripts and steps describe the
 * same tables and have to be changed together.
 */
#include "shell/uRechteTables.h"

#include "framework/data/uDBStrukturUpdateBase.h"
#include "framework/data/uSchemaRegistry.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlError.h"

// The list is built at the first call and then shared by the objects of the class. It holds member
// pointers, so it stays valid for any record and contains no values.
const qdl::ColumnList& TRechte_Action::Columns() const {
  static const qdl::ColumnList columns{{"VKEY", &TRechte_Action::VKey},
                                       {"KATEGORIE", &TRechte_Action::Kategorie},
                                       {"CAPTION", &TRechte_Action::Caption},
                                       {"ACTIONLIST", &TRechte_Action::Actionlist}};
  return columns;
}

// Binds the five USERCAN columns as well, which the older form of the table registered below does
// not have.
const qdl::ColumnList& TRechte_Sperre::Columns() const {
  static const qdl::ColumnList columns{{"RECHTE_GRUPPE_ID", &TRechte_Sperre::RechteGruppeID},
                                       {"RECHTE_ACTION_ID", &TRechte_Sperre::RechteActionID},
                                       {"ENABLED", &TRechte_Sperre::Enabled},
                                       {"VISIBLE", &TRechte_Sperre::Visible},
                                       {"USERCANNEW", &TRechte_Sperre::UserCanNew},
                                       {"USERCANCHANGE", &TRechte_Sperre::UserCanChange},
                                       {"USERCANDELETE", &TRechte_Sperre::UserCanDelete},
                                       {"USERCANVIEW", &TRechte_Sperre::UserCanView},
                                       {"USERCANPRINT", &TRechte_Sperre::UserCanPrint}};
  return columns;
}

// The names must match the RECHTE_SPEEDMENU script below, where ERSATZBESCHREIBUNG is limited to
// 100 characters.
const qdl::ColumnList& TRechte_Speedmenu::Columns() const {
  static const qdl::ColumnList columns{
      {"OPERATOR_ID", &TRechte_Speedmenu::OperatorID},
      {"RECHTE_ACTION_ID", &TRechte_Speedmenu::RechteActionID},
      {"REIHENFOLGE", &TRechte_Speedmenu::Reihenfolge},
      {"ERSATZBESCHREIBUNG", &TRechte_Speedmenu::Ersatzbeschreibung}};
  return columns;
}

const qdl::ColumnList& TRechte_Autostart::Columns() const {
  static const qdl::ColumnList columns{{"OPERATOR_ID", &TRechte_Autostart::OperatorID},
                                       {"RECHTE_ACTION_ID", &TRechte_Autostart::RechteActionID}};
  return columns;
}

namespace {

// Builds the whole script for one password width: operatorTable(20) gives PASSWD VARCHAR(20), and
// the rest is the same for every width. Statements are separated by a semicolon and a line break,
// with none after the last. The unique constraint on VKEY keeps two operators from sharing a login
// name.
QString operatorTable(int passwordLength) {
  return QStringLiteral(
             "Create Table OPERATOR (ID INTEGER NOT NULL, RVS INTEGER, VKEY VARCHAR(16) NOT NULL, "
             "PASSWD VARCHAR(%1), NAME VARCHAR(30), SUPERVISOR INTEGER, GRUPPE INTEGER, "
             "SPRACHE VARCHAR(3), DO_AUTO_LOGIN INTEGER, PASSWORD_LETZTE_AENDERUNG TIMESTAMP);\n"
             "Alter Table OPERATOR add constraint PK_OPERATOR primary key (ID);\n"
             "Alter Table OPERATOR add constraint UNQ_OPERATOR unique (VKEY)")
      .arg(passwordLength);
}

}  // namespace

// Hands the scripts to the registry as text and executes no SQL itself; the lambda at the end is
// stored and runs when the engine reaches its step.
void RegisterRightsSchema(TSchemaRegistry& registry) {
  // Argon2id strings are about 100 characters; the scrambled form of older databases took 20.
  registry.AddTable(QStringLiteral("OPERATOR"), operatorTable(128), operatorTable(20));
  // VKEY is unique here, so a group name can occur once; the tables registered after this one have
  // a primary key but no unique constraint.
  const QString gruppe = QStringLiteral(
      "Create Table RECHTE_GRUPPE (ID INTEGER NOT NULL, RVS INTEGER, VKEY VARCHAR(50) NOT NULL, "
      "PASSWORD_MINDESTLAENGE INTEGER, PASSWORD_GUELTIG_TAGE INTEGER);\n"
      "Alter Table RECHTE_GRUPPE add constraint PK_RECHTE_GRUPPE primary key (ID);\n"
      "Alter Table RECHTE_GRUPPE add constraint UNQ_RECHTE_GRUPPE unique (VKEY)");
  registry.AddTable(QStringLiteral("RECHTE_GRUPPE"), gruppe, gruppe);
  const QString action = QStringLiteral(
      "Create Table RECHTE_ACTION (ID INTEGER NOT NULL, RVS INTEGER, VKEY VARCHAR(100), "
      "KATEGORIE VARCHAR(100), CAPTION VARCHAR(200), ACTIONLIST VARCHAR(1));\n"
      "Alter Table RECHTE_ACTION add constraint PK_RECHTE_ACTION primary key (ID)");
  registry.AddTable(QStringLiteral("RECHTE_ACTION"), action, action);
  // Ends inside the column list, without the closing parenthesis, so that further columns can
  // follow. The inserted piece starts with a comma and sperreKey starts with the parenthesis; head
  // plus key alone is therefore also a complete script, the older form.
  const QString sperreHead = QStringLiteral(
      "Create Table RECHTE_SPERRE (ID INTEGER NOT NULL, RVS INTEGER, RECHTE_GRUPPE_ID INTEGER, "
      "RECHTE_ACTION_ID INTEGER, ENABLED CHAR(1), VISIBLE CHAR(1)");
  const QString sperreKey = QStringLiteral(
      ");\nAlter Table RECHTE_SPERRE add constraint PK_RECHTE_SPERRE primary key (ID)");
  // The five data-access columns came with structure step 20.
  registry.AddTable(QStringLiteral("RECHTE_SPERRE"),
                    sperreHead +
                        QStringLiteral(", USERCANNEW CHAR(1), USERCANCHANGE CHAR(1), "
                                       "USERCANDELETE CHAR(1), USERCANVIEW CHAR(1), "
                                       "USERCANPRINT CHAR(1)") +
                        sperreKey,
                    sperreHead + sperreKey);
  const QString speedmenu = QStringLiteral(
      "Create Table RECHTE_SPEEDMENU (ID INTEGER NOT NULL, RVS INTEGER, OPERATOR_ID INTEGER, "
      "RECHTE_ACTION_ID INTEGER, REIHENFOLGE INTEGER, ERSATZBESCHREIBUNG VARCHAR(100));\n"
      "Alter Table RECHTE_SPEEDMENU add constraint PK_RECHTE_SPEEDMENU primary key (ID)");
  registry.AddTable(QStringLiteral("RECHTE_SPEEDMENU"), speedmenu, speedmenu);
  const QString autostart = QStringLiteral(
      "Create Table RECHTE_AUTOSTART (ID INTEGER NOT NULL, RVS INTEGER, OPERATOR_ID INTEGER, "
      "RECHTE_ACTION_ID INTEGER);\n"
      "Alter Table RECHTE_AUTOSTART add constraint PK_RECHTE_AUTOSTART primary key (ID)");
  registry.AddTable(QStringLiteral("RECHTE_AUTOSTART"), autostart, autostart);

  // Brings PASSWD from the older width to 128 characters, the width passwordColumnHoldsHash asks
  // for. Until this has run on a Firebird database with the 20-character column, storablePassword
  // is told to keep the scrambled form.
  registry.AddStructureStep(qdl::kPasswordHashStep, [](TDBStrukturUpdateBase& engine) {
    // A database without the table gets it in its final form after the steps.
    bool hasTable = true;
    // Probes for the table by preparing a select that is never opened. Its condition 1 = 0 could
    // match no row anyway, and a SqlError from the prepare is taken to mean that the table is
    // absent.
    try {
      engine.GetConnection().prepare(QStringLiteral("select PASSWD from OPERATOR where 1 = 0"));
    } catch (const db::SqlError&) {
      hasTable = false;
    }
    // Altering a table that is not there would fail, so the step skips it and leaves the creation
    // to the final script.
    if (hasTable)
      engine.AlterColumnType(QStringLiteral("OPERATOR"), QStringLiteral("PASSWD"),
                             QStringLiteral("VARCHAR(128)"));
    // Set in both cases, whether or not the column was altered.
    engine.Changed = true;
  });
}
