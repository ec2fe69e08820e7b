// The bound of each call on a connection the windows share (Connection::boundEachCall): a
// statement that runs past it is cancelled; where the engine answers the cancel, the statement
// is stopped and the link goes on, embedded and on a live server, through the own backend and
// through Qt's QIBASE; only a server that answers nothing has its link ended, 5 s after the
// cancel.

#include "platform/sql/SqlConnection.h"
#include "tests/support/ConnectionKinds.h"
#include "tests/support/LongStatements.h"
#include "tests/support/SilentProxy.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace test_call_bound {

using namespace std::chrono_literals;
using testsupport::ConnectionKind;

enum class Where { Embedded, Server, SilentServer };

struct Case {
  Where where;
  ConnectionKind kind;
};

constexpr auto kBound = 1s;
// The link's end follows the cancel by this much when the server leaves it unanswered.
constexpr auto kAbortAfter = 5s;

// A count that takes the server minutes, and an UPDATE whose value takes as long: a write like
// the year change's over all addresses.
const char* const kLongCount = testsupport::kLongStatements[0].sql;
const char kLongWrite[] =
    "update ZAEHLER set N = (select count(*) from RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, "
    "RDB$FIELDS d) where ID = 1";

class CallBound : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    db::ConnectionParams params;
    if (GetParam().where == Where::Embedded) {
      embedded_.emplace();
      params = embedded_->params();
    } else {
      server_ = testsupport::TestServerDatabase::create();
      if (!server_) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
      params = server_->params();
    }
    {
      auto admin = db::createConnection(params);
      admin->open();
      admin->executeImmediate("create table ZAEHLER (ID integer not null primary key, N integer)");
      admin->executeImmediate("insert into ZAEHLER values (1, 7)");
    }
    if (GetParam().where == Where::SilentServer) {
      proxy_.emplace(params.database);
      params.database = proxy_->database();
    }
    connection = db::createConnection(testsupport::throughKind(params, GetParam().kind));
    connection->open();
    connection->boundEachCall(kBound);
  }
  void TearDown() override {
    if (proxy_) proxy_->resume();
  }

  QVariant first(const QString& sql) {
    auto query = connection->prepare(sql);
    query->open();
    return query->next() ? query->value(0) : QVariant();
  }

  std::unique_ptr<db::Connection> connection;
  std::optional<testsupport::SilentProxy> proxy_;

 private:
  std::optional<testsupport::TestDatabase> embedded_;
  std::optional<testsupport::TestServerDatabase> server_;
};

// What a statement past its bound raised, and after how long.
struct Outcome {
  std::optional<db::SqlError> error;
  std::chrono::milliseconds took{};
};

template <typename Call>
Outcome timed(Call call) {
  QElapsedTimer clock;
  clock.start();
  Outcome outcome;
  try {
    call();
  } catch (const db::SqlError& error) {
    outcome.error = error;
  }
  outcome.took = std::chrono::milliseconds(clock.elapsed());
  return outcome;
}

// Where the engine answers the cancel, the statement is stopped, in German, and the same
// attachment goes on: a read runs, and a write's transaction rolls back with nothing changed.
TEST_P(CallBound, AStatementPastItsBoundIsStoppedAndTheConnectionKept) {
  const QVariant attachment = first("select current_connection from RDB$DATABASE");
  for (const bool write : {false, true}) {
    SCOPED_TRACE(write ? "write" : "read");
    if (write) connection->startTransaction();
    const Outcome outcome = timed([&] {
      if (write) {
        connection->prepare(QString::fromLatin1(kLongWrite))->execute();
      } else {
        first(QString::fromLatin1(kLongCount));
      }
    });
    ASSERT_TRUE(outcome.error.has_value()) << "the statement ended on its own";
    EXPECT_TRUE(outcome.error->isCancelled()) << outcome.error->message().toStdString();
    EXPECT_EQ(outcome.error->message(),
              QStringLiteral("Die Anweisung lief länger als 1 Sekunde und wurde abgebrochen."));
    EXPECT_LT(outcome.took, kBound + kAbortAfter) << "the cancel was left unanswered";
    ASSERT_TRUE(connection->isOpen()) << "the link was ended";
    if (write) connection->rollback();
    EXPECT_EQ(first("select current_connection from RDB$DATABASE"), attachment);
    EXPECT_EQ(first("select N from ZAEHLER where ID = 1"), QVariant(7));
  }
}

// A server that answers nothing has the link ended from the client's side 5 s after the cancel:
// the call fails as a lost connection, in German, and the connection opens anew once the server
// answers again.
class CallBoundOnASilentServer : public CallBound {};

TEST_P(CallBoundOnASilentServer, ACallLosesItsLinkFiveSecondsAfterTheCancel) {
  proxy_->silence();
  const Outcome outcome = timed([&] { first(QStringLiteral("select N from ZAEHLER")); });
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_TRUE(outcome.error->isLostConnection()) << outcome.error->message().toStdString();
  EXPECT_EQ(outcome.error->message(),
            QStringLiteral("Der Datenbankserver hat nicht innerhalb von 1 Sekunde geantwortet; "
                           "die Verbindung wurde getrennt."));
  EXPECT_GE(outcome.took, kBound + kAbortAfter);
  EXPECT_LT(outcome.took, 45s) << "the bound of a hang";
  EXPECT_FALSE(connection->isOpen());
  proxy_->resume();
  connection->open();
  EXPECT_EQ(first("select N from ZAEHLER where ID = 1"), QVariant(7));
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
  const char* where = info.param.where == Where::Embedded ? "Embedded"
                      : info.param.where == Where::Server ? "Server"
                                                          : "SilentServer";
  return std::string(where) + (info.param.kind == ConnectionKind::QtSql ? "_QIBASE" : "_Firebird");
}

INSTANTIATE_TEST_SUITE_P(, CallBound,
                         testing::Values(Case{Where::Embedded, ConnectionKind::OwnBackend},
                                         Case{Where::Server, ConnectionKind::OwnBackend},
                                         Case{Where::Embedded, ConnectionKind::QtSql},
                                         Case{Where::Server, ConnectionKind::QtSql}),
                         caseName);
INSTANTIATE_TEST_SUITE_P(, CallBoundOnASilentServer,
                         testing::Values(Case{Where::SilentServer, ConnectionKind::OwnBackend},
                                         Case{Where::SilentServer, ConnectionKind::QtSql}),
                         caseName);

}  // namespace test_call_bound
