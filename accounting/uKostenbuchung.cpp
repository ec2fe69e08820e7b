#include "accounting/uKostenbuchung.h"

#include "framework/sql/uSqlParams.h"

namespace {

const char kPackage[] = "Quarn.PACKKORE";

// The cost postings take an empty text as NULL.
void bindText(db::Statement& statement, const char* name, const QString& value) {
  SetParamString(statement, QString::fromLatin1(name), value, true);
}

}  // namespace

void TSPKostenbuchung::SetParams() {
  TBaseStoredProc::SetParams();
  bindText(*DataSet(), "p_buchungid", p_buchungid);
}

void TSPKostenbuchung::SetProcedureName() {
  PackageName = QString::fromLatin1(kPackage);
  ProcedureName = QStringLiteral("create_kostenbuchung");
}

void TSPKostenbuchung_Koe::SetParams() {
  TBaseStoredProc::SetParams();
  bindText(*DataSet(), "p_buchungid", p_buchungid);
  bindText(*DataSet(), "p_kontoid", p_kontoid);
  bindText(*DataSet(), "p_koeid", p_koeid);
}

void TSPKostenbuchung_Koe::SetProcedureName() {
  PackageName = QString::fromLatin1(kPackage);
  ProcedureName = QStringLiteral("create_kostenbuchung_koe");
}

TBaseResult CreateCostPosting(const QString& bookingKey, const QString& accountKey,
                              const QString& secondKey, db::Connection* connection) {
  if (!accountKey.isEmpty() && !secondKey.isEmpty()) {
    auto posting = qdl::createStoredProc<TSPKostenbuchung_Koe>(connection);
    posting->p_buchungid = bookingKey;
    posting->p_kontoid = accountKey;
    posting->p_koeid = secondKey;
    return posting->Execute();
  }
  auto posting = qdl::createStoredProc<TSPKostenbuchung>(connection);
  posting->p_buchungid = bookingKey;
  return posting->Execute();
}
