// A data source that runs without end, embedded and on the loopback server: the operator's
// cancel stops it on the server, whether it is still computing its first row or already
// writing rows, and an attachment shut down under it ends in a message, never in an exception.

#include "addresses/MailMergeQuery.h"
#include "base/CancellableWork.h"
#include "framework/data/ReaderAccount.h"
#include "framework/data/StoppableReading.h"
#include "tests/support/LongStatements.h"
#include "tests/support/PlainAccount.h"
#include "tests/support/SilentProxy.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <future>
#include <optional>

namespace test_mail_merge_cancel {

enum class Engine { Embedded, Server };

// Four lists of system rows combined: hours of work for the server. The first source computes
// before its first row, as do the grouped and the sorted one; the second streams rows for as
// long as it is read.
const char kCounting[] =
    "select count(*) as N, max(a.RDB$FIELD_NAME) as M from RDB$FIELDS a, RDB$FIELDS b, "
    "RDB$FIELDS c, RDB$FIELDS d";
const char* const kGrouped = testsupport::kLongStatements[1].sql;
const char* const kSorted = testsupport::kLongStatements[2].sql;
const char kStreaming[] =
    "select a.RDB$FIELD_NAME as A, b.RDB$FIELD_NAME as B from RDB$FIELDS a, RDB$FIELDS b, "
    "RDB$FIELDS c, RDB$FIELDS d";

// What the operator does once the data source runs on the server.
enum class Act { Cancel, ShutDownAttachment };

class DataSourceCancel : public testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Server) {
      server_ = testsupport::TestServerDatabase::create();
      if (!server_) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
      params_ = server_->params();
    } else {
      embedded_.emplace();
      params_ = embedded_->params();
    }
    program = db::createConnection(params_);
    program->open();
    program->executeImmediate("create table ADRESSE (ID integer not null primary key, NAME1 "
                              "varchar(60))");
    program->executeImmediate("insert into ADRESSE values (1, 'Müller')");
    // The runner the window would be: the work on a thread of its own, the operator here.
    qdl::setCancellableRunner([this](const QString& message, const qdl::StoppableWork& work,
                                     qdl::ProgressRun& run) { runAsOperator(message, work, run); });
  }
  void TearDown() override { qdl::setCancellableRunner({}); }

  // Whether a statement of another attachment runs (computing or between fetches). The
  // monitoring tables are a snapshot per transaction: each look takes a new one.
  bool dataSourceRuns() {
    program->startTransaction();
    auto query = program->prepare(
        "select count(*) from MON$STATEMENTS where MON$STATE > 0 and MON$ATTACHMENT_ID <> "
        "current_connection and MON$SQL_TEXT containing 'RDB$FIELDS d'");
    query->open();
    const bool runs = query->next() && query->value(0).toInt() > 0;
    query->close();
    program->commit();
    return runs;
  }
  // Ends every attachment but the program's own: the reader's.
  void shutDownOthers() {
    program->executeImmediate(
        "delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> current_connection and "
        "MON$SYSTEM_FLAG = 0");
  }

  void waitUntilTheSourceRuns() {
    const QDeadlineTimer deadline(30000);  // the bound of a hang, not a wait for the clock
    bool seen = false;
    while (!(seen = dataSourceRuns()) && !deadline.hasExpired()) {
    }
    EXPECT_TRUE(seen) << "the data source never ran";
  }
  // `sql` opened on `reader` on a thread of its own, up to its first row; what that raised.
  static std::future<std::optional<db::SqlError>> readFirstRow(db::Connection& reader,
                                                               const char* sql) {
    return std::async(std::launch::async, [&reader, sql]() -> std::optional<db::SqlError> {
      try {
        auto statement = reader.prepare(QString::fromLatin1(sql));
        statement->open();
        statement->next();
      } catch (const db::SqlError& error) {
        return error;
      }
      return std::nullopt;
    });
  }

  void runAsOperator(const QString& message, const qdl::StoppableWork& work,
                     qdl::ProgressRun& run) {
    const std::stop_token stop = run.Token();
    if (message != QStringLiteral("Die Datenquelle wird abgefragt …")) {
      ++attaches;  // the reader's attachment is made
      if (stopAttach) run.Stop();
      work(stop);
      return;
    }
    ++calls;
    auto running = std::async(std::launch::async, [&] { work(stop); });
    QElapsedTimer acted;
    if (act) {
      waitUntilTheSourceRuns();
      // The operator reads the window a moment: a sort has grown by then.
      running.wait_for(runFor);
      acted.start();
      if (*act == Act::Cancel)
        run.Stop();
      else
        shutDownOthers();
    }
    if (running.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "the data source ran on";
      shutDownOthers();  // only frees the thread
    }
    if (acted.isValid()) freedAfter = std::chrono::milliseconds(acted.elapsed());
    running.get();
  }

  std::optional<testsupport::TestDatabase> embedded_;
  std::optional<testsupport::TestServerDatabase> server_;
  db::ConnectionParams params_;
  std::unique_ptr<db::Connection> program;
  std::optional<Act> act;
  std::chrono::milliseconds runFor{0};  // how long the source runs before the operator acts
  std::chrono::milliseconds freedAfter{0};  // from the act to the end of the call
  int calls = 0;
  int attaches = 0;
  bool stopAttach = false;  // "Abbrechen" while the attachment is made
  QTemporaryDir temp;
};

struct Call {
  const char* title;
  const char* sql;
  // The call's error text ("" when it succeeded) and the file it writes (none for the check).
  std::function<QString(qdl::MailMergeQuery&, const QString& sql, const QString& file)> run;
  bool writesFile;
};

QString dataFile(qdl::MailMergeQuery& query, const QString& sql, const QString& file) {
  return query.ExportHtml(sql, file, -1, QStringLiteral("Fehler in SQL: "));
}
QString csvExport(qdl::MailMergeQuery& query, const QString& sql, const QString& file) {
  return query.ExportCsv(sql, file);
}

const Call kCalls[] = {
    {"Prüfen", kCounting,
     [](qdl::MailMergeQuery& query, const QString& sql, const QString&) {
       QString error;
       return query.Check(sql, &error) ? QString() : error;
     },
     false},
    {"data file", kCounting, dataFile, true},
    {"data file, grouped", kGrouped, dataFile, true},
    {"CSV export, sorted", kSorted, csvExport, true},
    {"data file, rows streaming", kStreaming, dataFile, true},
    {"CSV export, rows streaming", kStreaming, csvExport, true},
};

TEST_P(DataSourceCancel, EndlessSourceIsCancelledOnTheServerAndTheNextCallWorks) {
  for (const Call& call : kCalls) {
    SCOPED_TRACE(call.title);
    const QString file = temp.filePath(QStringLiteral("daten.csv"));
    qdl::MailMergeQuery query(program.get());
    act = Act::Cancel;
    EXPECT_EQ(call.run(query, QString::fromLatin1(call.sql), file),
              QString::fromUtf8(qdl::kMailMergeQueryCancelled));
    EXPECT_TRUE(query.Cancelled());
    EXPECT_FALSE(dataSourceRuns()) << "the server still lists the data source";
    if (call.writesFile) {
      EXPECT_FALSE(QFileInfo::exists(file)) << "no half-written file";
    }

    // The same object attaches anew: a cancel that came late fails nothing.
    act.reset();
    EXPECT_EQ(call.run(query, QStringLiteral("select ID, NAME1 from ADRESSE"), file), QString());
    EXPECT_FALSE(query.Cancelled());
    EXPECT_EQ(QFileInfo::exists(file), call.writesFile);
    QFile::remove(file);
  }
  EXPECT_EQ(calls, 12) << "every call went through the runner";
  EXPECT_EQ(attaches, 12) << "every attach went through the runner";
}

// Every shape of endless source, streaming, grouped, sorted or sorting every row, is free within
// moments of "Abbrechen" pressed once it has run for seconds: 2 s embedded, 5 s through a server
// (which may leave the cancel of a sort unread, so that the statement is ended in further
// steps); the program's connection goes on.
TEST_P(DataSourceCancel, AbbrechenFreesEveryShapeOfEndlessSourceWithinMoments) {
  const auto bound =
      GetParam() == Engine::Embedded ? std::chrono::seconds(2) : std::chrono::seconds(5);
  runFor = std::chrono::seconds(2);
  for (const testsupport::LongStatement& statement : testsupport::kLongStatements) {
    SCOPED_TRACE(statement.title);
    qdl::MailMergeQuery query(program.get());
    act = Act::Cancel;
    QString error;
    EXPECT_FALSE(query.Check(QString::fromLatin1(statement.sql), &error));
    EXPECT_EQ(error, QString::fromUtf8(qdl::kMailMergeQueryCancelled));
    EXPECT_LT(freedAfter, bound) << "free only " << freedAfter.count() << " ms after Abbrechen";
    EXPECT_FALSE(dataSourceRuns()) << "the server still lists the data source";
    act.reset();
    EXPECT_TRUE(query.Check(QStringLiteral("select ID, NAME1 from ADRESSE"), &error))
        << error.toStdString();
  }
  auto rows = program->prepare("select count(*) from ADRESSE");
  rows->open();
  ASSERT_TRUE(rows->next()) << "the program's connection goes on";
  EXPECT_EQ(rows->value(0), QVariant(1));
}

TEST_P(DataSourceCancel, AttachmentShutDownUnderTheSourceEndsInAMessage) {
  for (const Call& call : kCalls) {
    SCOPED_TRACE(call.title);
    const QString file = temp.filePath(QStringLiteral("daten.html"));
    qdl::MailMergeQuery query(program.get());
    act = Act::ShutDownAttachment;
    const QString error = call.run(query, QString::fromLatin1(call.sql), file);
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("Die Verbindung zur Datenbank wurde während der Abfrage getrennt.")))
        << error.toStdString();
    EXPECT_FALSE(query.Cancelled());
    if (call.writesFile) {
      EXPECT_FALSE(QFileInfo::exists(file));
    }
    EXPECT_TRUE(program->isOpen()) << "the program's own attachment stays";
  }
}

// A cancel the server leaves unread (the stop alone, without it): the data source is ended on
// the server, grouped, sorted or counting, through the monitoring tables from the program's
// account; for an account that may not end the reader's statements there, from the reader's
// own link. The server no longer lists it either way.
TEST_P(DataSourceCancel, SourceWhoseCancelWentUnreadIsEndedWhateverTheProgramsAccountMay) {
  const testsupport::PlainAccount plain(params_);
  const struct {
    const char* title;
    db::ConnectionParams main;
  } accounts[] = {{"the program's account", params_},
                  {"an account without rights", plain.params()}};
  for (const auto& account : accounts) {
    for (const testsupport::LongStatement& statement : testsupport::kLongStatements) {
      SCOPED_TRACE(std::string(account.title) + ", " + statement.title);
      auto reader = qdl::openReaderConnection(params_);
      db::TransactionOptions readOnly;
      readOnly.readOnly = true;
      reader->startTransaction(readOnly);
      const QVariant attachment = qdl::StoppableReading::AttachmentOf(*reader);
      ASSERT_FALSE(attachment.isNull());
      auto running = readFirstRow(*reader, statement.sql);
      waitUntilTheSourceRuns();
      {
        qdl::StoppableReading::Escalation stop(account.main, *reader, attachment);
        stop.start();
        if (running.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
          ADD_FAILURE() << "the data source ran on";
          shutDownOthers();  // only frees the thread
        }
        stop.ended();
      }
      const std::optional<db::SqlError> error = running.get();
      ASSERT_TRUE(error.has_value()) << "the data source ended on its own";
      EXPECT_TRUE(error->isCancelled() || error->isLostConnection())
          << error->message().toStdString();
      EXPECT_FALSE(dataSourceRuns()) << "the server still lists the data source";
    }
  }
}

// A further attachment that waits for a server which never answers its connect keeps neither the
// stop nor its end waiting: the reader's own link ends the source, and the stop goes at once.
TEST_P(DataSourceCancel, StopEndsTheSourceAndGoesWhileAConnectHangs) {
  QTcpServer silent;  // listens, accepts nothing, answers nothing
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  db::ConnectionParams unanswered = params_;
  unanswered.database = QStringLiteral("127.0.0.1/%1:/nirgends.fdb").arg(silent.serverPort());
  unanswered.connectTimeoutSeconds = 3600;  // only the listener's end frees it
  auto reader = qdl::openReaderConnection(params_);
  const QVariant attachment = qdl::StoppableReading::AttachmentOf(*reader);
  auto running = readFirstRow(*reader, kGrouped);
  waitUntilTheSourceRuns();
  auto stopping = std::async(std::launch::async, [&] {
    qdl::StoppableReading::Escalation stop(unanswered, *reader, attachment);
    stop.start();
    running.wait();
    stop.ended();
  });
  if (stopping.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the stop waited for the connect";
    shutDownOthers();  // only frees the threads
    silent.close();
  }
  stopping.get();
  const std::optional<db::SqlError> error = running.get();
  ASSERT_TRUE(error.has_value()) << "the data source ended on its own";
  EXPECT_TRUE(error->isLostConnection()) << error->message().toStdString();
  EXPECT_FALSE(dataSourceRuns()) << "the server still lists the data source";
}

// A server that does not answer while the data source attaches holds neither the window nor the
// operator: "Abbrechen" frees the call at once; without it the attach gives up after its bound
// and says so in German.
// Only a server can stop answering.
class DataSourceCancelOnAServer : public DataSourceCancel {};

TEST_P(DataSourceCancelOnAServer, AnAttachToAServerThatDoesNotAnswerEndsAtAbbrechenOrItsBound) {
  testsupport::SilentProxy proxy(params_.database);
  db::ConnectionParams through = params_;
  through.database = proxy.database();
  through.connectTimeoutSeconds = 2;
  const auto main = db::createConnection(through);  // never opened: it gives its parameters
  proxy.silence();
  for (const bool abbrechen : {true, false}) {
    SCOPED_TRACE(abbrechen ? "Abbrechen" : "bound");
    stopAttach = abbrechen;
    qdl::MailMergeQuery query(main.get());
    auto checking = std::async(std::launch::async, [&] {
      QString error;
      query.Check(QStringLiteral("select ID from ADRESSE"), &error);
      return error;
    });
    // The bound of a hang, not a wait for the clock: the case has failed then.
    const bool ended = checking.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    if (!ended) proxy.resume();
    const QString error = checking.get();
    EXPECT_TRUE(ended) << "the call waited for the server";
    if (abbrechen) {
      EXPECT_EQ(error, QString::fromUtf8(qdl::kMailMergeQueryCancelled));
      EXPECT_TRUE(query.Cancelled());
    } else {
      EXPECT_TRUE(
          error.startsWith(QStringLiteral("Die Datenbank \"%1\" konnte nicht geöffnet werden.")
                               .arg(through.database)))
          << error.toStdString();
      EXPECT_FALSE(query.Cancelled());
    }
  }
  EXPECT_EQ(calls, 0) << "no statement ran";
}

INSTANTIATE_TEST_SUITE_P(MergeCancel, DataSourceCancel,
                         testing::Values(Engine::Embedded, Engine::Server),
                         [](const testing::TestParamInfo<Engine>& param) {
                           return param.param == Engine::Embedded ? "Embedded" : "Server";
                         });

INSTANTIATE_TEST_SUITE_P(MergeCancel, DataSourceCancelOnAServer, testing::Values(Engine::Server),
                         [](const testing::TestParamInfo<Engine>&) { return "Server"; });

}  // namespace test_mail_merge_cancel

