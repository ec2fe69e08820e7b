#pragma once
// One stored procedure of the database. A subclass names the procedure (and, on Oracle, its
// package and schema) in SetProcedureName, binds its inputs by name in SetParams and reads its
// outputs with GetParamInteger / GetParamString in GetResults; Execute runs it and reports a
// TBaseResult instead of raising.
//
// Procedures are made in two phases so that SetProcedureName can be virtual:
//   auto proc = qdl::createStoredProc<TRegisterNummer>(connection);
//
// On Firebird the call is "EXECUTE PROCEDURE NAME(:A, :B)" (a packaged procedure
// "PACKAGE.NAME(...)", the package being the last part of PackageName) over the procedure's
// input parameters, read once from the database's system tables; its outputs come back as the
// call's one row. On Oracle the call is a PL/SQL block over the parameters the subclass
// declares in OracleParams, bound by name ("BEGIN :result := PKG.NAME(p_a => :p_a); END;");
// its outputs are output parameters read after the call. Either way it runs in the
// connection's transaction when one runs, otherwise in a short one of its own that is committed.

#include "framework/data/uBaseTypes.h"
#include "framework/sql/uServerType.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

// A parameter of the Oracle call. A Result is the function's return value, taken under its name.
struct TStoredProcParam {
  enum class Kind { In, Out, InOut, Result };
  QString Name;
  Kind Direction = Kind::In;
  QMetaType::Type Type = QMetaType::QString;
};

class TBaseStoredProc {
 public:
  // Works on `connection`; none means BaseConfig.Connection.
  explicit TBaseStoredProc(db::Connection* connection = nullptr);
  virtual ~TBaseStoredProc();
  TBaseStoredProc(const TBaseStoredProc&) = delete;
  TBaseStoredProc& operator=(const TBaseStoredProc&) = delete;

  // Second construction phase: SetProcedureName, then the command text. Raises qdl::BaseError
  // "Der ProcedureName darf nicht leer sein" when no name was set. qdl::createStoredProc calls it.
  void Initialize();

  // SetParams, run, GetResults: bcOK. Any failure (the procedure's own exceptions included)
  // gives bcUnknownError with its message in LastErrorText; a lost connection is left closed
  // so that the next use connects again.
  TBaseResult Execute();

  // The procedure's name as the call uses it: on Oracle with "Schema.Package." in front, on
  // Firebird with the package alone.
  QString CommandText() const { return commandText_; }
  // The PL/SQL block that runs the procedure on Oracle.
  QString OracleCallText() const;

  db::Connection* Connection() const { return connection_; }  // not owned

  // Settings (SetProcedureName).
  QString PackageName;  // Oracle package; may itself begin with the schema
  QString SchemaName;   // Oracle schema
  QString ProcedureName;
  // Oracle: every parameter of the call. Bound by name, so their order is free.
  QList<TStoredProcParam> OracleParams;

 protected:
  // Clears every input; subclasses call it first and then set their inputs on DataSet.
  virtual void SetParams();
  // Subclasses read their outputs from DataSet (its one row).
  virtual void GetResults();
  // Subclasses set ProcedureName (and, for Oracle, PackageName and SchemaName).
  virtual void SetProcedureName();

  // The call of the procedure; prepared at the first Execute.
  db::Statement* DataSet() const { return dataSet_.get(); }

 private:
  bool IsOracle() const;
  void PrepareCall();
  QStringList ReadInputParams();

  db::Connection* connection_ = nullptr;
  std::unique_ptr<db::Statement> dataSet_;
  QString commandText_;
  QString firebirdPackage_;  // the package of a Firebird call; empty outside one
};

namespace qdl {

template <class Proc>
std::unique_ptr<Proc> createStoredProc(db::Connection* connection = nullptr) {
  return createInitialized<Proc>(connection);
}

}  // namespace qdl
