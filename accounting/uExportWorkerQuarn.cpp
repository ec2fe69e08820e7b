/*
 * Writes customers, countries and currencies into the Quarn database over a connection of its own.
 * ReadSettings supplies login, firm and switches, Connect opens the connection and finds the year,
 * and Export then puts each row into one transaction that is committed or rolled back as a whole.
 * FindExisting decides between insert and update by what Quarn already holds. A statement is built
 * in the fixed order BeginStatement, AddField, EndStatement, parameter setters, ExecuteStatement,
 * which share line1_, line2_ and statement_. The look-ups and new keys depend on currentFirmaID_,
 * so it must be set before them.
 */
#include "accounting/uExportWorkerQuarn.h"

#include "accounting/uExportData.h"
#include "accounting/uKundeExportData.h"
#include "base/uDataPaths.h"
#include "base/uDebugLog.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseTypes.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/sql/uConnectionSetup.h"
#include "framework/sql/uOpenErrorText.h"
#include "framework/sql/uSqlConditions.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

// Filled by Connect with the year code it finds; empty after a Connect that opened the connection
// but found no year.
QString QuarnExportBHJahr;

namespace qdl {

// Hands out a reference to the one connector, so a caller can put another function in its place
// before Connect runs. The default returns a connection only once it is open and its session is
// prepared; an exception on the way leaves the caller with none.
QuarnWriterConnector& quarnWriterConnector() {
  static QuarnWriterConnector connector = [](const db::ConnectionParams& params) {
    auto connection = db::createConnection(params);
    connection->open();
    PrepareSession(*connection);
    return connection;
  };
  return connector;
}

}  // namespace qdl

namespace {

const QString kSection = QStringLiteral("ExportWorkerQuarn");
const QString kQuarn = QStringLiteral("QUARN");

// What the operator is told when Quarn refuses a statement of the export; the transaction has
// been rolled back by then.
QString ExportFailureText(const db::SqlError& error) {
  // Conflicts with other users get a text that asks for a later try and leaves out the server's
  // message; the other kinds append it, since the operator needs it to find the cause.
  switch (error.kind()) {
    case db::ErrorKind::UpdateConflict:
    case db::ErrorKind::LockConflict:
      return QStringLiteral("Ein anderer Arbeitsplatz ändert diese Daten in Quarn gerade. Es "
                            "wurde nichts exportiert; bitte versuchen Sie es später noch einmal.");
    case db::ErrorKind::LostConnection:
      return QStringLiteral("Die Verbindung zu Quarn ist unterbrochen. Es wurde nichts "
                            "exportiert.\r\n") +
             error.message();
    default:
      return QStringLiteral("Quarn hat den Export abgelehnt. Es wurde nichts exportiert.\r\n") +
             error.message();
  }
}

// The two known error classes carry their text as a QString and are asked first; any other
// exception only offers what(), which is read as UTF-8.
QString ErrorText(const std::exception& error) {
  if (const auto* base = dynamic_cast<const qdl::BaseError*>(&error)) return base->text();
  if (const auto* sql = dynamic_cast<const db::SqlError*>(&error)) return sql->message();
  return QString::fromUtf8(error.what());
}

// An empty text binds as an empty text, never as NULL.
QVariant TextValue(const QString& text) {
  return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

}  // namespace

TExportWorkerQuarn::~TExportWorkerQuarn() = default;

// ---- settings and connection ----------------------------------------------------------------

void TExportWorkerQuarn::ReadSettings() {
  TBaseExportWorker::ReadSettings();
  // Login, firm and log file come from the QUARN section, the export switches further down from
  // the worker's own section.
  dbServer_ = GlobalIniReadString(kQuarn, QStringLiteral("DBSERVER"), QString());
  dbUser_ = GlobalIniReadString(kQuarn, QStringLiteral("DBUSER"), QString());
  dbPassword_ = GlobalIniReadScrambled(kQuarn, QStringLiteral("DBPassword"), QString());
  configuredFirmaID_ = GlobalIniReadString(kQuarn, QStringLiteral("FirmaID"), QString());
  // Starts out equal to the configured firm, because Connect looks up the year before any record
  // has named a firm.
  currentFirmaID_ = GlobalIniReadString(kQuarn, QStringLiteral("FirmaID"), QString());
  firmaIDImmerAusINI_ = GlobalIniReadBool(kQuarn, QStringLiteral("FirmaIDImmerAusINI"), false);
  logDatei_ = GlobalIniReadString(kQuarn, QStringLiteral("LogDatei"), QString());
  const auto flag = [](const char* key, bool def) {
    return GlobalIniReadBool(kSection, QString::fromLatin1(key), def);
  };
  ExportZahlungsarten = flag("ExportZahlungsarten", true);
  ExportAdresse = flag("ExportAdresse", true);
  ExportLand = flag("ExportLand", true);
  ExportMwstKode = flag("ExportMwstKode", true);
  ExportWaehrung = flag("ExportWaehrung", true);
  ExportVertreter = flag("ExportVertreter", true);
  ExportKunde = flag("ExportKunde", true);
  ExportKorrespondenzadresse = flag("ExportKorrespondenzadresse", true);
  ExportKundenzusatzadresse = flag("ExportKundenzusatzadresse", false);
  ExportKontakt = flag("ExportKontakt", false);
  ExportLieferant = flag("ExportLieferant", true);
  ExportArtikel = flag("ExportArtikel", false);
  ExportRechnungenToCSV = flag("ExportRechnungenToCSV", false);
  // Missing entries of these IDs read as an empty text.
  const auto text = [](const char* key) {
    return GlobalIniReadString(kSection, QString::fromLatin1(key), QString());
  };
  KundenZusatzfeldDefID_1 = text("KundenZusatzfeldDefID_1");
  KundenKlassifizierungDefID_Gruppe1 = text("KundenKlassifizierungDefID_Gruppe1");
  ArtikelKlassifizierungDefID_Gruppe1 = text("ArtikelKlassifizierungDefID_Gruppe1");
  ArtikelKlassifizierungDefID_Gruppe2 = text("ArtikelKlassifizierungDefID_Gruppe2");
  ArtikelKlassifizierungDefID_Gruppe3 = text("ArtikelKlassifizierungDefID_Gruppe3");
  AdrbezeichnungGrossbuchstaben = flag("AdrbezeichnungGrossbuchstaben", false);
  AdrzusatzGrossbuchstaben = flag("AdrzusatzGrossbuchstaben", false);
  AdrstrasseGrossbuchstaben = flag("AdrstrasseGrossbuchstaben", false);
  AdrhausnummerGrossbuchstaben = flag("AdrhausnummerGrossbuchstaben", false);
  AdrortGrossbuchstaben = flag("AdrortGrossbuchstaben", false);
  StammdatenInQuarnBeiAktualisierungUeberschreiben =
      flag("StammdatenInQuarnBeiAktualisierungUeberschreiben", true);
}

bool TExportWorkerQuarn::Connect() {
  if (dbServer_.isEmpty())
    throw qdl::BaseError(QStringLiteral("Quarn - Datenbankverbindung nicht initialisiert"));
  try {
    // Goes through the replaceable connector, with the Oracle parameters built from the settings
    // read before; ReadSettings must therefore have run.
    connection_ = qdl::quarnWriterConnector()(
        SetupConnection(TServerType::stOracle, dbServer_, dbUser_, dbPassword_, QString()));
  } catch (const std::exception& error) {
    // Drops a connection left from an earlier call, so that after a failed attempt Export raises
    // its own error and does not write over the old one.
    connection_.reset();
    const QString notFound =
        qdl::isDatabaseNotFound(error)
            ? QStringLiteral("Die Datenbank \"%1\" (Eintrag DBSERVER im Abschnitt [QUARN] der "
                             "Installations-INI) wurde auf dem Server nicht gefunden.\r\n")
                  .arg(dbServer_)
            : QString();
    throw qdl::BaseError(QStringLiteral("Die Datenbank konnte nicht geöffnet werden: \r\n") +
                         notFound + ErrorText(error));
  }
  // Cleared before the look-up, so that a year from an earlier connection cannot survive a failed
  // one.
  QuarnExportBHJahr.clear();
  std::map<QString, QString> row;
  // The descending order puts the highest Jahrkode first, and SelectFirstRow takes just that row:
  // of 2022, 2023 and 2024 it yields 2024.
  if (!SelectFirstRow(QStringLiteral("select Jahrkode from Jahre where Jahre.Firmaid = :Firmaid "
                                     "and Jahrtyp = 2 order by Jahrkode desc"),
                      {{QStringLiteral("Firmaid"), currentFirmaID_}}, row))
    throw qdl::BaseError(QStringLiteral("Kein BH-Jahr in Quarn gefunden"));
  // Row entries are keyed by the column name as the server reports it, which is upper case for
  // unquoted names, hence JAHRKODE.
  QuarnExportBHJahr = row[QStringLiteral("JAHRKODE")];
  return true;
}

void TExportWorkerQuarn::Disconnect() {
  // The statement was prepared on this connection, so it is released before the connection closes.
  // The column lengths go too, since the next connection may lead to another database.
  statement_.reset();
  columnLengths_.clear();
  if (connection_) connection_->close();
  connection_.reset();
  TBaseExportWorker::Disconnect();
}

// ---- the export -----------------------------------------------------------------------------

bool TExportWorkerQuarn::Export(TBaseExportData& data, ExportMode mode) {
  // The Write methods get the mode as a plain number, while the statement methods compare with
  // kInsert, kUpdate and kDelete; the values of ExportMode and of these constants must agree.
  const int kind = static_cast<int>(mode);
  auto* kunde = dynamic_cast<TKundeExportData*>(&data);
  auto* land = dynamic_cast<TLandKodeExportData*>(&data);
  auto* waehrung = dynamic_cast<TWaehrungExportData*>(&data);
  // Data of another class is refused with false before the connection is looked at; in a group,
  // this false also ends the round.
  if (!kunde && !land && !waehrung) return false;
  if (!connection_)
    throw qdl::BaseError(QStringLiteral("Quarn - Datenbankverbindung nicht initialisiert"));
  // Asks for an open transaction first, because the failure may have come from startTransaction
  // itself.
  const auto rollBack = [this] {
    try {
      if (connection_->inTransaction()) connection_->rollback();
    } catch (const db::SqlError&) {
      // The error that brought us here is the one to report.
    }
  };
  bool result = false;
  // Tells a connection lost during the commit from one lost earlier: before the commit nothing can
  // have been kept, during it the outcome is unknown.
  bool committing = false;
  try {
    connection_->startTransaction(InitTransactionDesc());
    // What the caller writes with the export goes into the same transaction.
    result = !data.BeforeWrite || data.BeforeWrite(*connection_);
    // A BeforeWrite that returns false skips the row and leads to the rollback below, which also
    // undoes what it had written itself. Without a BeforeWrite the row is written at once.
    if (result) {
      if (kunde) result = WriteKunde(*kunde, kind);
      else if (land) result = WriteLand(*land, kind);
      else result = WriteWaehrung(*waehrung, kind);
    }
    // RestoreFirmaID and the release of the statement are repeated in both catch blocks; a new way
    // out of this method needs them as well. The statement goes before the transaction ends.
    RestoreFirmaID();
    statement_.reset();
    committing = result;
    if (result) connection_->commit();
    else rollBack();
  } catch (const db::SqlError& error) {
    RestoreFirmaID();
    statement_.reset();
    rollBack();
    // A commit whose answer was lost may have reached Quarn all the same.
    if (committing && error.kind() == db::ErrorKind::LostConnection)
      throw qdl::BaseError(QStringLiteral("Die Verbindung zu Quarn brach beim Abschluss des "
                                          "Exports ab; ob er in Quarn angekommen ist, ist "
                                          "ungewiss.\r\n") +
                           error.message());
    throw qdl::BaseError(ExportFailureText(error));
  } catch (...) {
    // Reached for refusals such as a text that is too long for its column, and for exceptions out
    // of BeforeWrite; they keep their type and text after the rollback.
    RestoreFirmaID();
    statement_.reset();
    rollBack();
    throw;
  }
  return result;
}

// Starts from the configured firm each time, so the firm of the previous record never lingers.
// With "01" configured and "02" in the data the result is "02", but "01" when firmaIDImmerAusINI_
// is set or the data's firm is blank.
void TExportWorkerQuarn::SetCurrentFirmaID(const QString& dataFirmaID) {
  currentFirmaID_ = configuredFirmaID_;
  if (!dataFirmaID.trimmed().isEmpty() && !firmaIDImmerAusINI_) currentFirmaID_ = dataFirmaID;
}

// ---- keys and look-ups ----------------------------------------------------------------------

QString TExportWorkerQuarn::Quoted(const QString& value) const {
  return qdl::quoteSqlValue(value, TServerType::stOracle);
}

// Returns whether there was a row and leaves `row` empty if not. Values are turned into text and
// copied before the query closes. When several rows match, the statement's order decides which one
// is taken.
bool TExportWorkerQuarn::SelectFirstRow(const QString& sql,
                                        const std::map<QString, QString>& params,
                                        std::map<QString, QString>& row) {
  row.clear();
  auto query = connection_->prepare(sql);
  for (const auto& [name, value] : params) query->setParam(name, TextValue(value));
  query->open();
  const bool found = query->next();
  if (found)
    for (int i = 0; i < query->fieldCount(); ++i)
      row[query->fieldName(i)] = qdl::dataValueToText(query->value(i));
  query->close();
  return found;
}

// Joins the firm and the next number of the table's sequence: firm "01" and number 417 give
// "01417". A sequence does not take part in the transaction, so a rollback leaves a gap in the
// numbers.
QString TExportWorkerQuarn::NewKey(const QString& name) {
  std::map<QString, QString> row;
  SelectFirstRow(QStringLiteral("Select ") + name + QStringLiteral("_SEQ_VO NewID from dual"), {},
                 row);
  return currentFirmaID_ + row[QStringLiteral("NEWID")];
}

// Searches by the external column first and by the natural columns only when that finds nothing,
// both within the current firm. On return `key` is the found key, a new one for an insert, or
// empty for a delete without a match. `result` is left untouched when nothing is found.
void TExportWorkerQuarn::FindExisting(const QString& table, const QString& keyFunction,
                                      std::map<QString, QString>* result, QString& key, int& kind,
                                      bool upper, const QStringList& extraColumns,
                                      const QStringList& naturalValues,
                                      const QStringList& naturalColumns,
                                      const QString& externalValue, const QString& externalColumn,
                                      const QString& keyColumn) {
  const QString external = upper ? externalValue.toUpper() : externalValue;
  const auto conditionColumn = [upper](const QString& column) {
    return upper ? QStringLiteral("upper(") + column + u')' : column;
  };
  // Use plain column names here: the values are fetched from the row by these names in upper case,
  // and a name the row lacks yields an empty text.
  const QString columns = QStringList(QStringList{keyColumn} + extraColumns).join(u", ");
  std::map<QString, QString> row;
  bool found = false;
  if (!externalColumn.isEmpty()) {
    found = SelectFirstRow(QStringLiteral("Select ") + columns + QStringLiteral(" from ") + table +
                               QStringLiteral(" where ") + conditionColumn(externalColumn) +
                               QStringLiteral(" = :External and FirmaID = ") +
                               Quoted(currentFirmaID_),
                           {{QStringLiteral("External"), external}}, row);
  }
  if (!found && !naturalColumns.isEmpty()) {
    QString sql = QStringLiteral("Select ") + columns + QStringLiteral(" from ") + table +
                  QStringLiteral(" where FirmaID = ") + Quoted(currentFirmaID_);
    for (qsizetype i = 0; i < naturalColumns.size(); ++i) {
      const QString value = i < naturalValues.size() ? naturalValues.at(i) : QString();
      sql += QStringLiteral("\nand ") + conditionColumn(naturalColumns.at(i)) +
             QStringLiteral(" = ") + Quoted(upper ? value.toUpper() : value);
    }
    qdl::debugLog(QStringLiteral("Export"), sql);
    found = SelectFirstRow(sql, {}, row);
  }
  key = found ? row[keyColumn.toUpper()] : QString();
  if (result && found)
    for (const QString& column : extraColumns)
      (*result)[column.trimmed()] = row[column.trimmed().toUpper()];
  // What Quarn holds overrules the requested mode: an insert that finds the record becomes an
  // update, an update that finds none becomes an insert, and a delete that finds none becomes
  // kNothing.
  if (kind == kInsert && found) kind = kUpdate;
  else if (kind == kUpdate && !found) kind = kInsert;
  else if (kind == kDelete && !found) kind = kNothing;
  // Tested after the switch above, so an update turned into an insert also draws a new key.
  if (kind == kInsert) key = NewKey(keyFunction);
}

// The firm is appended with "and", which binds tighter than "or"; a condition containing "or"
// needs its own brackets. No match gives an empty text.
QString TExportWorkerQuarn::LookupId(const QString& resultColumn, const QString& table,
                                     const QString& condition) {
  std::map<QString, QString> row;
  if (!SelectFirstRow(QStringLiteral("select ") + resultColumn + QStringLiteral(" from ") + table +
                          QStringLiteral(" where ") + condition +
                          QStringLiteral(" and FirmaID = ") + Quoted(currentFirmaID_),
                      {}, row))
    return {};
  return row[resultColumn.toUpper()];
}

QString TExportWorkerQuarn::MapCode(const QString& value,
                                    const std::vector<TExportWorkerQuarnMapping>& map,
                                    const QString& defaultValue) {
  // "-1" passes through unmapped, even if the table has an entry for it. Other codes must match
  // exactly, including case, and the first matching pair wins.
  if (value == QStringLiteral("-1")) return value;
  for (const TExportWorkerQuarnMapping& pair : map)
    if (value == QLatin1String(pair.Kode)) return QString::fromLatin1(pair.Wert);
  return defaultValue;
}

// ---- statements -----------------------------------------------------------------------------

void TExportWorkerQuarn::BeginStatement(const QString& table, int kind) {
  // Both other kinds start as an update, because a delete may turn out to be a mere deactivation;
  // EndStatement settles that. The old statement is dropped so that no parameter can reach it
  // while the new one is built.
  statementKind_ = kind;
  statementTable_ = table;
  deactivation_ = false;
  statement_.reset();
  if (kind == kInsert) {
    line1_ = QStringLiteral("Insert into ") + table + QStringLiteral(" (");
    line2_ = QStringLiteral("Values (");
  } else {
    line1_ = QStringLiteral("Update ") + table + QStringLiteral(" set ");
    line2_ = QStringLiteral("Where ");
  }
}

// The column name doubles as the parameter name, which the setters and the length check rely on.
// For an insert, A and then B with `upper` give "(A, B" and "(:A, Upper(:B)"; for an update with B
// as key they give "set A = :A" and "Where B = Upper(:B)".
void TExportWorkerQuarn::AddField(const QString& name, bool upper, int fieldKind) {
  const QString reference =
      upper ? QStringLiteral("Upper(:") + name + u')' : u':' + name;
  const auto addCondition = [&] {
    if (line2_ != QStringLiteral("Where ")) line2_ += QStringLiteral(" and ");
    line2_ += name + QStringLiteral(" = ") + reference;
  };
  switch (statementKind_) {
    case kInsert:
      if (!line1_.endsWith(u'(')) {
        line1_ += QStringLiteral(", ");
        line2_ += QStringLiteral(", ");
      }
      line1_ += name;
      line2_ += reference;
      break;
    case kUpdate:
      if (fieldKind == fkKey) {
        addCondition();
      } else {
        if (!line1_.endsWith(QStringLiteral(" set "))) line1_ += QStringLiteral(", ");
        line1_ += name + QStringLiteral(" = ") + reference;
      }
      break;
    // Ordinary fields leave no trace in a delete. The setters skip parameters the statement lacks,
    // so the same sequence of calls serves all kinds.
    default:  // delete
      if (fieldKind == fkKey) {
        addCondition();
      } else if (fieldKind == fkDeactivation) {
        if (!line1_.endsWith(QStringLiteral(" set "))) line1_ += QStringLiteral(", ");
        line1_ += name + QStringLiteral(" = 1");
        // Keeps the "Update ... set" form in EndStatement: the record stays and is only marked
        // with 1.
        deactivation_ = true;
      }
      break;
  }
}

void TExportWorkerQuarn::EndStatement() {
  if (statementKind_ == kInsert) {
    line1_ += u')';
    line2_ += u')';
  } else if (statementKind_ == kDelete && !deactivation_) {
    line1_ = QStringLiteral("Delete from ") + statementTable_;
  }
  qdl::debugLog(QStringLiteral("Export SQL"), StatementText());
  statement_ = connection_->prepare(StatementText());
}

QString TExportWorkerQuarn::StatementText() const { return line1_ + u'\n' + line2_; }

// Does nothing without a prepared statement or when it has no such parameter, as with ordinary
// fields in a delete.
void TExportWorkerQuarn::SetStringParam(const QString& name, const QString& text,
                                        bool emptyAsNull) {
  if (!statement_ || !statement_->hasParam(name)) return;
  // Refused before anything is written: the server would raise a truncation of its own.
  // Counted in characters as the server counts them (a pair of UTF-16 halves is one).
  const int length = ColumnLength(statementTable_, name);
  // A length of 0 means unknown and switches the check off. Nine letters and one emoji are 11
  // UTF-16 units but 10 characters, so they fit a column of 10.
  const qsizetype characters = length > 0 ? text.toUcs4().size() : 0;
  if (characters > length) {
    const QString refusal =
        QStringLiteral("Der Wert für %1 (%2) ist %3 Zeichen lang; Quarn nimmt höchstens %4 auf. "
                       "Es wurde nichts exportiert.")
            .arg(name, statementTable_)
            .arg(characters)
            .arg(length);
    // Written to a file, so the entry outlasts the rollback that the exception sets off in Export.
    WriteLog(QStringLiteral("Export ") + statementTable_ + QStringLiteral(": ") + refusal);
    throw qdl::BaseError(refusal);
  }
  statement_->setParam(name, text.isEmpty() && emptyAsNull ? QVariant() : TextValue(text));
}

// Reads the lengths of all text columns of a table on its first use and keeps them until
// Disconnect. Returns 0 for columns without a character length, for unknown names and for servers
// without a query here.
int TExportWorkerQuarn::ColumnLength(const QString& table, const QString& column) {
  auto lengths = columnLengths_.find(table.toUpper());
  if (lengths == columnLengths_.end()) {
    QString sql;
    switch (connection_->kind()) {
      case db::ServerKind::Firebird:
        sql = QStringLiteral(
            "select trim(rf.RDB$FIELD_NAME) COLUMN_NAME, f.RDB$CHARACTER_LENGTH MAX_CHARS from "
            "RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "where rf.RDB$RELATION_NAME = :TableName and f.RDB$CHARACTER_LENGTH > 0");
        break;
      case db::ServerKind::Oracle:
        // The owner condition keeps a table of the same name in another schema from mixing its
        // lengths in.
        sql = QStringLiteral(
            "select COLUMN_NAME, CHAR_LENGTH MAX_CHARS from ALL_TAB_COLUMNS where TABLE_NAME = "
            ":TableName and OWNER = SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') and CHAR_LENGTH > 0");
        break;
      default:
        break;  // no catalogue known: the server's own check stands
    }
    std::map<QString, int> columns;
    if (!sql.isEmpty()) {
      auto query = connection_->prepare(sql);
      query->setParam(QStringLiteral("TableName"), table.toUpper());
      query->open();
      while (query->next())
        columns[query->value(0).toString().trimmed().toUpper()] = query->value(1).toInt();
      query->close();
    }
    // An empty result is stored as well, so the catalogue is asked once per table. If the query
    // raises, nothing is stored and the next call asks again.
    lengths = columnLengths_.emplace(table.toUpper(), std::move(columns)).first;
  }
  const auto found = lengths->second.find(column.toUpper());
  return found == lengths->second.end() ? 0 : found->second;
}

void TExportWorkerQuarn::SetIntegerParam(const QString& name, const QString& text,
                                         bool zeroAsNull) {
  if (!statement_ || !statement_->hasParam(name)) return;
  bool ok = false;
  qlonglong value = text.trimmed().toLongLong(&ok);
  // Empty text and text that is no whole number count as 0, and so become NULL when `zeroAsNull`
  // is set.
  if (!ok) value = 0;
  statement_->setParam(name, value == 0 && zeroAsNull ? QVariant() : QVariant(value));
}

void TExportWorkerQuarn::SetFloatParam(const QString& name, const QString& text) {
  if (!statement_ || !statement_->hasParam(name)) return;
  // The export data's numbers are in the C locale, whatever the user's locale.
  bool ok = false;
  double value = text.trimmed().toDouble(&ok);
  // Text that does not parse, such as "1,5" with a comma, is written as 0; there is no NULL option
  // here.
  if (!ok) value = 0;
  statement_->setParam(name, value);
}

void TExportWorkerQuarn::SetDateParam(const QString& name, const QString& text) {
  if (!statement_ || !statement_->hasParam(name)) return;
  // ISO dates and time stamps, as the export data carries them.
  QDateTime value = QDateTime::fromString(text.trimmed(), Qt::ISODate);
  // Text that is no valid time stamp but reads as a date becomes the start of that day in local
  // time; anything else, empty text included, is written as NULL.
  if (!value.isValid()) {
    const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (date.isValid()) value = date.startOfDay();
  }
  statement_->setParam(name, value.isValid() ? QVariant(value) : QVariant());
}

void TExportWorkerQuarn::ExecuteStatement() {
  // Catches a call without EndStatement, which the setters would have passed over in silence.
  if (!statement_) throw qdl::BaseError(QStringLiteral("Keine Anweisung für den Export"));
  statement_->execute();
}

// ---- log ------------------------------------------------------------------------------------

void TExportWorkerQuarn::WriteLog(const QString& line) {
  // Without a configured log file nothing is logged. The file is opened and closed for each line,
  // and a file that cannot be opened is ignored, so logging never stops an export with an error of
  // its own.
  if (logDatei_.isEmpty()) return;
  QString path = logDatei_;
  // A bare file name lies in the program's data folder.
  if (!path.contains(u'/') && !path.contains(u'\\'))
    path = QDir(qdl::dataFolder()).filePath(path);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
  file.write((line + u'\n').toUtf8());
}
