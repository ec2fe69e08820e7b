#include "framework/data/uBaseStoredProc.h"

#include "framework/data/uBaseConfig.h"
#include "framework/sql/uConnectionGuard.h"
#include "base/uDebugLog.h"
#include "framework/sql/uSqlErrors.h"

namespace {

// Firebird keeps unquoted names in upper case; a quoted name stands as written.
QString storedName(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.size() >= 2 && trimmed.startsWith(u'"') && trimmed.endsWith(u'"'))
    return trimmed.mid(1, trimmed.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  return trimmed.toUpper();
}

}  // namespace

TBaseStoredProc::TBaseStoredProc(db::Connection* connection)
    : Connection(connection ? connection : BaseConfig.Connection) {}

TBaseStoredProc::~TBaseStoredProc() {
  if (DataSet && DataSet->isOpen()) DataSet->close();
}

void TBaseStoredProc::Initialize() {
  SetProcedureName();
  if (ProcedureName.trimmed().isEmpty())
    throw EBaseError(QStringLiteral("Der ProcedureName darf nicht leer sein"));
  commandText_ = ProcedureName;
  if (Connection && GetServerType(*Connection) == TServerType::stOracle) {
    if (!PackageName.isEmpty()) commandText_.prepend(PackageName + u'.');
    if (!SchemaName.isEmpty()) commandText_.prepend(SchemaName + u'.');
  }
}

void TBaseStoredProc::SetParams() { DataSet->clearParams(); }

void TBaseStoredProc::GetResults() {}

void TBaseStoredProc::SetProcedureName() {}

TBaseResult TBaseStoredProc::Execute() {
  LastErrorText.clear();
  if (!Connection) {
    LastErrorText = QStringLiteral("Keine Datenbankverbindung");
    return TBaseResult::bcUnknownError;
  }
  const TServerType type = GetServerType(*Connection);
  if (type != TServerType::stInterBase) {
    // The adaptor for other servers cannot hand back output parameters.
    LastErrorText = QStringLiteral(
                        "Der Aufruf gespeicherter Prozeduren ist nur für "
                        "InterBase/Firebird umgesetzt: ") +
                    commandText_;
    return TBaseResult::bcUnknownError;
  }
  EnsureConnection(*Connection);
  try {
    PrepareCall();
    SetParams();
    DataSet->open();
    DataSet->next();  // the output parameters
    GetResults();
    DataSet->close();
    return TBaseResult::bcOK;
  } catch (const db::SqlError& error) {
    // The layer below already drops a dead attachment; closing again makes sure of it.
    if (IsConnectionLostError(error, type)) CloseConnection(*Connection);
    LastErrorText = error.message();
    DebugLog(QStringLiteral("ExecProc"), error.message());
    if (!error.statement().isEmpty()) DebugLog(QStringLiteral("ExecProc - Sql"), error.statement());
  } catch (const EBaseError& error) {
    LastErrorText = error.text();
  } catch (const std::exception& error) {
    LastErrorText = QString::fromUtf8(error.what());
  }
  if (DataSet && DataSet->isOpen()) DataSet->close();
  return TBaseResult::bcUnknownError;
}

void TBaseStoredProc::PrepareCall() {
  if (DataSet) return;
  const QStringList inputs = ReadInputParams();
  QString sql = QStringLiteral("EXECUTE PROCEDURE ") + commandText_;
  if (!inputs.isEmpty()) sql += QStringLiteral("(:") + inputs.join(QStringLiteral(", :")) + u')';
  DataSet = Connection->prepare(sql);
}

QStringList TBaseStoredProc::ReadInputParams() {
  auto query = Connection->prepare(QStringLiteral(
      "SELECT TRIM(RDB$PARAMETER_NAME) FROM RDB$PROCEDURE_PARAMETERS "
      "WHERE RDB$PROCEDURE_NAME = :NAME AND RDB$PACKAGE_NAME IS NULL AND RDB$PARAMETER_TYPE = 0 "
      "ORDER BY RDB$PARAMETER_NUMBER"));
  query->setParam(QStringLiteral("NAME"), storedName(commandText_));
  query->open();
  QStringList names;
  while (query->next()) names.append(query->value(0).toString());
  query->close();
  return names;
}
