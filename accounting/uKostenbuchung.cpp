/*
 * Creates the cost postings of a booking through one of two stored procedures. Create picks the
 * procedure by which keys are filled, copies the keys into its object and runs it.
 * SetProcedureName and SetParams supply the name and the parameter values of the call.
 */
#include "accounting/uKostenbuchung.h"

#include "framework/sql/uSqlParams.h"

namespace {

const char kCostPackage[] = "Quarn.PACKKORE";

// The cost postings take an empty text as NULL.
void bindCostText(db::Statement& statement, const char* name, const QString& value) {
  SetParamString(statement, QString::fromLatin1(name), value, true);
}

}  // namespace

void TSPKostenbuchung::SetParams() {
  TBaseStoredProc::SetParams();
  bindCostText(*DataSet(), "p_buchungid", p_buchungid);
}

void TSPKostenbuchung::SetProcedureName() {
  PackageName = QString::fromLatin1(kCostPackage);
  ProcedureName = QStringLiteral("create_kostenbuchung");
  // These names must match the ones bound in SetParams; a new parameter needs an entry in both.
  OracleParams = {{QStringLiteral("p_buchungid")}};
}

void TSPKostenbuchung_Koe::SetParams() {
  TBaseStoredProc::SetParams();
  bindCostText(*DataSet(), "p_buchungid", p_buchungid);
  bindCostText(*DataSet(), "p_kontoid", p_kontoid);
  bindCostText(*DataSet(), "p_koeid", p_koeid);
}

void TSPKostenbuchung_Koe::SetProcedureName() {
  PackageName = QString::fromLatin1(kCostPackage);
  ProcedureName = QStringLiteral("create_kostenbuchung_koe");
  OracleParams = {{QStringLiteral("p_buchungid")},
                  {QStringLiteral("p_kontoid")},
                  {QStringLiteral("p_koeid")}};
}

TCostPostings::TCostPostings(db::Connection* connection)
    : posting_(qdl::createStoredProc<TSPKostenbuchung>(connection)),
      postingKoe_(qdl::createStoredProc<TSPKostenbuchung_Koe>(connection)) {}

TCostPostings::~TCostPostings() = default;

TBaseResult TCostPostings::Create(const QString& bookingKey, const QString& accountKey,
                                  const QString& secondKey) {
  // One key alone is not enough: with an account but an empty second key the booking-only call
  // runs and the account is not passed on.
  if (!accountKey.isEmpty() && !secondKey.isEmpty()) {
    // The object is reused by later calls, so its three keys are set anew; one left out would
    // carry over from the previous booking.
    postingKoe_->p_buchungid = bookingKey;
    postingKoe_->p_kontoid = accountKey;
    postingKoe_->p_koeid = secondKey;
    return postingKoe_->Execute();
  }
  posting_->p_buchungid = bookingKey;
  return posting_->Execute();
}

TBaseResult CreateCostPosting(const QString& bookingKey, const QString& accountKey,
                              const QString& secondKey, db::Connection* connection) {
  return TCostPostings(connection).Create(bookingKey, accountKey, secondKey);
}
