/*
 * Turns the settings a subclass makes into one prepared call and runs it each time Execute is
 * called. Initialize has to come first, because it fixes the command text from which PrepareCall
 * builds the statement. That statement is kept for the life of the object, so names or
 * OracleParams changed after the first run no longer reach it. Execute calls the virtual hooks in
 * a fixed order, SetParams before the run and GetResults after it, and reports failures of these
 * steps through its return code and the globals LastErrorText and LastErrorKind.
 */
#include "framework/data/uBaseStoredProc.h"

#include "base/uDebugLog.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/FirebirdNames.h"
#include "framework/sql/uConnectionGuard.h"
#include "framework/sql/uSqlErrors.h"

// The fallback is read once, here: a BaseConfig.Connection set later is not picked up. Both may be
// null, which Execute checks for.
TBaseStoredProc::TBaseStoredProc(db::Connection* connection)
    : connection_(connection ? connection : BaseConfig.Connection) {}

TBaseStoredProc::~TBaseStoredProc() {
  // Destructors are noexcept by default, so an exception leaving this one would end the program.
  try {
    if (dataSet_ && dataSet_->isOpen()) dataSet_->close();
  } catch (const std::exception&) {
    // A close the server refuses has nobody left to tell; the statement goes all the same.
  }
}

void TBaseStoredProc::Initialize() {
  SetProcedureName();
  // The base SetProcedureName does nothing, so a subclass that sets no name, or only blanks, ends
  // here.
  if (ProcedureName.trimmed().isEmpty())
    throw qdl::BaseError(QStringLiteral("Der ProcedureName darf nicht leer sein"));
  commandText_ = ProcedureName;
  // The package goes in front before the schema does: S, P and X become "S.P.X". An empty part
  // adds no dot.
  if (IsOracle()) {
    if (!PackageName.isEmpty()) commandText_.prepend(PackageName + u'.');
    if (!SchemaName.isEmpty()) commandText_.prepend(SchemaName + u'.');
  } else if (!PackageName.isEmpty()) {
    // Firebird has packages but no schemas: the package is the last part of the name.
    firebirdPackage_ = PackageName.section(u'.', -1).trimmed();
    // A PackageName of "S.P" gives "P.X" here. The bare package is kept as well, because
    // ReadInputParams needs it apart from the procedure name.
    commandText_.prepend(firebirdPackage_ + u'.');
  }
}

// The statement is reused between runs, so without this an input left unset would keep its value
// from the last run. PrepareCall must have made the statement already.
void TBaseStoredProc::SetParams() { dataSet_->clearParams(); }

void TBaseStoredProc::GetResults() {}

void TBaseStoredProc::SetProcedureName() {}

TBaseResult TBaseStoredProc::Execute() {
  // Both globals are reset first, so that an earlier failure is not taken for one of this call.
  LastErrorText.clear();
  LastErrorKind = db::ErrorKind::Other;
  if (!connection_) {
    LastErrorText = QStringLiteral("Keine Datenbankverbindung");
    return TBaseResult::bcUnknownError;
  }
  const TServerType type = GetServerType(*connection_);
  if (type != TServerType::stInterBase && type != TServerType::stOracle) {
    LastErrorText = QStringLiteral(
                        "Der Aufruf gespeicherter Prozeduren ist nur für "
                        "Firebird und Oracle umgesetzt: ") +
                    commandText_;
    return TBaseResult::bcUnknownError;
  }
  EnsureConnection(*connection_);
  try {
    PrepareCall();
    SetParams();
    if (type == TServerType::stOracle) {
      dataSet_->execute();  // the outputs are bound
      GetResults();
    } else {
      dataSet_->open();
      dataSet_->next();  // the output parameters
      GetResults();
      // Closing waits until GetResults is done, since the outputs are read from the open row.
      dataSet_->close();
    }
    return TBaseResult::bcOK;
  } catch (const db::SqlError& error) {
    // The layer below already drops a dead attachment; closing again makes sure of it.
    if (IsConnectionLostError(error, type)) CloseConnection(*connection_);
    LastErrorText = error.message();
    // Only this handler sets the kind; the other two leave the Other set at the start.
    LastErrorKind = error.kind();
    qdl::debugLog(QStringLiteral("ExecProc"), error.message());
    if (!error.statement().isEmpty())
      qdl::debugLog(QStringLiteral("ExecProc - Sql"), error.statement());
  } catch (const qdl::BaseError& error) {
    // BaseError is itself a std::runtime_error, so its handler must stand before the general one.
    LastErrorText = error.text();
  } catch (const std::exception& error) {
    LastErrorText = QString::fromUtf8(error.what());
  }
  // Reached only after a failure, which may have struck between open and close, or before there
  // was a statement at all.
  if (dataSet_ && dataSet_->isOpen()) dataSet_->close();
  return TBaseResult::bcUnknownError;
}

bool TBaseStoredProc::IsOracle() const {
  return connection_ && GetServerType(*connection_) == TServerType::stOracle;
}

// By name ("p_a => :p_a"): what the package declares in which order is the package's business.
QString TBaseStoredProc::OracleCallText() const {
  // A Result r, inputs a and b and the command text P.F give "BEGIN :r := P.F(a => :a, b => :b);
  // END;".
  QString result;
  QStringList arguments;
  for (const TStoredProcParam& param : OracleParams) {
    if (param.Direction == TStoredProcParam::Kind::Result) {
      result = u':' + param.Name + QStringLiteral(" := ");
    } else {
      arguments << param.Name + QStringLiteral(" => :") + param.Name;
    }
  }
  QString call = QStringLiteral("BEGIN ") + result + commandText_;
  // PL/SQL takes a call without arguments with no parentheses.
  if (!arguments.isEmpty()) call += u'(' + arguments.join(QStringLiteral(", ")) + u')';
  return call + QStringLiteral("; END;");
}

void TBaseStoredProc::PrepareCall() {
  if (dataSet_) return;
  if (IsOracle()) {
    dataSet_ = connection_->prepare(OracleCallText());
    for (const TStoredProcParam& param : OracleParams) {
      // Inputs keep the default direction; the others need direction and type declared before the
      // call runs.
      if (param.Direction == TStoredProcParam::Kind::In) continue;
      dataSet_->setParamDirection(param.Name,
                                  param.Direction == TStoredProcParam::Kind::InOut
                                      ? db::ParamDirection::InOut
                                      : db::ParamDirection::Out,
                                  QMetaType(param.Type));
    }
    return;
  }
  // The placeholders carry the names the database reports, so SetParams of a subclass must bind by
  // those names.
  const QStringList inputs = ReadInputParams();
  QString sql = QStringLiteral("EXECUTE PROCEDURE ") + commandText_;
  if (!inputs.isEmpty()) sql += QStringLiteral("(:") + inputs.join(QStringLiteral(", :")) + u')';
  dataSet_ = connection_->prepare(sql);
}

QStringList TBaseStoredProc::ReadInputParams() {
  const bool packaged = !firebirdPackage_.isEmpty();
  // The system table pads its names, hence TRIM. The IS NULL branch keeps out the parameters of a
  // packaged procedure with the same name, and the sort by number matches the positions in the
  // call.
  auto query = connection_->prepare(
      QStringLiteral("SELECT TRIM(RDB$PARAMETER_NAME) FROM RDB$PROCEDURE_PARAMETERS "
                     "WHERE RDB$PROCEDURE_NAME = :NAME AND ") +
      (packaged ? QStringLiteral("RDB$PACKAGE_NAME = :PACKAGE")
                : QStringLiteral("RDB$PACKAGE_NAME IS NULL")) +
      QStringLiteral(" AND RDB$PARAMETER_TYPE = 0 ORDER BY RDB$PARAMETER_NUMBER"));
  query->setParam(QStringLiteral("NAME"), qdl::storedName(ProcedureName));
  if (packaged) query->setParam(QStringLiteral("PACKAGE"), qdl::storedName(firebirdPackage_));
  query->open();
  QStringList names;
  while (query->next()) names.append(query->value(0).toString());
  query->close();
  return names;
}
