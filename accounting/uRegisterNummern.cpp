/*
 * Each of the three procedure classes names its call in the register package, declares its
 * parameters, binds its public fields to them and, for lock and update, reads the results back
 * into those fields. TRegisterNummer_Lock_UnLock owns one object of each on the same connection
 * and carries Nummer and LockHandle from call to call: Lock fills them, Update sends both and
 * takes the answers, UnLock sends the handle. The order is therefore Lock, Update, UnLock, with
 * Reset before the next number when the object is kept.
 */
#include "accounting/uRegisterNummern.h"

#include "framework/data/uBaseConfig.h"
#include "framework/sql/uSqlParams.h"

namespace {

const char kRegisterPackage[] = "Quarn.PackRegisterNummern";

using RegisterParamKind = TStoredProcParam::Kind;

// Declares a text parameter, an input unless another kind is given. The numeric parameters are
// written out in the lists because their type differs.
TStoredProcParam registerTextParam(const char* name,
                                   RegisterParamKind kind = RegisterParamKind::In) {
  return {QString::fromLatin1(name), kind, QMetaType::QString};
}

// The registers take texts as they are: an empty text is sent as an empty text.
void bindRegisterText(db::Statement& statement, const char* name, const QString& value) {
  SetParamString(statement, QString::fromLatin1(name), value, false);
}

}  // namespace

void TSPLockNummerPR::SetParams() {
  TBaseStoredProc::SetParams();
  bindRegisterText(*DataSet(), "p_firmaid", p_firmaid);
  bindRegisterText(*DataSet(), "p_regid", p_regid);
  bindRegisterText(*DataSet(), "p_jahr", p_jahr);
}

// Copies the number and the handle into the fields that Lock reads after Execute.
void TSPLockNummerPR::GetResults() {
  result = GetParamInteger(*DataSet(), QStringLiteral("result"));
  p_lockhandle = GetParamString(*DataSet(), QStringLiteral("p_lockhandle"));
}

void TSPLockNummerPR::SetProcedureName() {
  PackageName = QString::fromLatin1(kRegisterPackage);
  ProcedureName = QStringLiteral("LockNummer");
  OracleParams = {{QStringLiteral("result"), RegisterParamKind::Result, QMetaType::Int},
                  registerTextParam("p_firmaid"),
                  registerTextParam("p_regid"),
                  registerTextParam("p_jahr"),
                  registerTextParam("p_lockhandle", RegisterParamKind::Out)};
}

void TSPUpdateNummerPR::SetParams() {
  TBaseStoredProc::SetParams();
  bindRegisterText(*DataSet(), "p_firmaid", p_firmaid);
  bindRegisterText(*DataSet(), "p_regid", p_regid);
  bindRegisterText(*DataSet(), "p_jahr", p_jahr);
  bindRegisterText(*DataSet(), "p_dokid", p_dokid);
  // A number as the register's NUMBER parameter takes it, on every server.
  DataSet()->setParam(QStringLiteral("p_naechstenummer"),
                      QVariant(static_cast<qlonglong>(p_naechstenummer)));
  // Firebird refuses an input and an output of one name: there the handle goes in as
  // p_lockhandle_in.
  const bool firebird = Connection() && GetServerType(*Connection()) == TServerType::stInterBase;
  bindRegisterText(*DataSet(), firebird ? "p_lockhandle_in" : "p_lockhandle", p_lockhandle);
}

void TSPUpdateNummerPR::GetResults() {
  result = GetParamInteger(*DataSet(), QStringLiteral("result"));
  // The output is called p_lockhandle on every server, even where the input went in as
  // p_lockhandle_in.
  p_lockhandle = GetParamString(*DataSet(), QStringLiteral("p_lockhandle"));
}

void TSPUpdateNummerPR::SetProcedureName() {
  PackageName = QString::fromLatin1(kRegisterPackage);
  ProcedureName = QStringLiteral("UpdateNummer");
  OracleParams = {{QStringLiteral("result"), RegisterParamKind::Result, QMetaType::Int},
                  registerTextParam("p_firmaid"),
                  registerTextParam("p_regid"),
                  registerTextParam("p_jahr"),
                  registerTextParam("p_dokid"),
                  {QStringLiteral("p_naechstenummer"), RegisterParamKind::In, QMetaType::LongLong},
                  registerTextParam("p_lockhandle", RegisterParamKind::InOut)};
}

void TSPUnLockNummerPR::SetParams() {
  TBaseStoredProc::SetParams();
  bindRegisterText(*DataSet(), "p_lockhandle", p_lockhandle);
}

void TSPUnLockNummerPR::SetProcedureName() {
  PackageName = QString::fromLatin1(kRegisterPackage);
  ProcedureName = QStringLiteral("UnLockNummer");
  OracleParams = {registerTextParam("p_lockhandle")};
}

TRegisterNummer_Lock_UnLock::TRegisterNummer_Lock_UnLock(db::Connection* connection)
    : lock_(qdl::createStoredProc<TSPLockNummerPR>(connection)),
      unlock_(qdl::createStoredProc<TSPUnLockNummerPR>(connection)),
      update_(qdl::createStoredProc<TSPUpdateNummerPR>(connection)) {}

TRegisterNummer_Lock_UnLock::~TRegisterNummer_Lock_UnLock() = default;

// Clears the result fields of the lock and update objects too, since Lock and Update copy them
// into Nummer even when the call failed. Without this, a failed first Lock could return the number
// drawn before.
void TRegisterNummer_Lock_UnLock::Reset() {
  Nummer = 0;
  LockHandle.clear();
  LastResult = TBaseResult::bcOK;
  lock_->result = 0;
  lock_->p_lockhandle.clear();
  update_->result = 0;
  update_->p_lockhandle.clear();
}

int TRegisterNummer_Lock_UnLock::Lock(const QString& registerKey, const QString& yearCode) {
  lock_->p_regid = registerKey;
  lock_->p_firmaid = BaseConfig.FirmaID;
  lock_->p_jahr = yearCode;
  LastResult = lock_->Execute();
  Nummer = lock_->result;
  // The handle is kept only after a successful call, while Nummer is taken either way. A caller
  // must test LastResult and not the number.
  LockHandle = LastResult == TBaseResult::bcOK ? lock_->p_lockhandle : QString();
  return Nummer;
}

// Sends the number and handle that Lock left here, so it has to follow a Lock on the same object:
// if Lock gave 57, p_naechstenummer is 57, and Nummer then becomes whatever the procedure returns.
int TRegisterNummer_Lock_UnLock::Update(const QString& registerKey, const QString& yearCode,
                                        const QString& documentKey) {
  update_->p_regid = registerKey;
  update_->p_firmaid = BaseConfig.FirmaID;
  update_->p_jahr = yearCode;
  update_->p_dokid = documentKey;
  update_->p_naechstenummer = Nummer;
  update_->p_lockhandle = LockHandle;
  LastResult = update_->Execute();
  Nummer = update_->result;
  // After a failure the handle from Lock stays, so that UnLock still has the reservation to end.
  if (LastResult == TBaseResult::bcOK) LockHandle = update_->p_lockhandle;
  return Nummer;
}

// The outcome is only returned; LastResult keeps that of the last Lock or Update, and Nummer and
// LockHandle stay as they were.
TBaseResult TRegisterNummer_Lock_UnLock::UnLock() {
  unlock_->p_lockhandle = LockHandle;
  return unlock_->Execute();
}
