#include "base/uDebugLog.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "framework/data/uDBStrukturUpdate.h"
#include "framework/data/uProtokoll.h"
#include "framework/data/uSchemaRegistry.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/StructureFixtures.h"

#include <QtCore/QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

using structuretest::StructureDatabase;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;

namespace test_structure_steps {

using RecordingDialogs = testsupport::RecordingMessages;

// Stops the structure loop before step `stop`, so that rows can be seeded into the columns the
// steps before it made.
class StoppingUpdate : public TDBStrukturUpdate {
 public:
  StoppingUpdate(db::Connection* connection, int stop)
      : TDBStrukturUpdate(connection, QStringLiteral("Version")), stop_(stop) {}
  bool UpdateStructure(int Number) override {
    return Number == stop_ || TDBStrukturUpdate::UpdateStructure(Number);
  }

 private:
  int stop_;
};

class StructureStepsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dataDir_.isValid());
    // The update's statement logs go to the data folder.
    qputenv("QUENDORLAST_DATA_DIR", dataDir_.path().toUtf8());
    RegisterFrameworkSchema(registry_);
    qdl::setMessageDialogService(dialogs_);
  }
  void TearDown() override {
    qdl::setMessageDialogService(nullptr);
    if (!hadDataDir_)
      qunsetenv("QUENDORLAST_DATA_DIR");
    else
      qputenv("QUENDORLAST_DATA_DIR", previousDataDir_);
  }

  // Runs the update (up to `stop` when given); its statement log goes to `log`.
  bool update(const StructureDatabase& database, std::optional<int> stop = std::nullopt,
              QStringList* log = nullptr) {
    auto connection = database.connect();
    return update(*connection, stop, log);
  }
  bool update(db::Connection& connection, std::optional<int> stop = std::nullopt,
              QStringList* log = nullptr) {
    StoppingUpdate update(&connection, stop.value_or(-1));
    update.SetSchemaRegistry(&registry_);
    const bool ok = update.Execute();
    if (log) *log = update.GetStatementLog();
    return ok;
  }

  static QString version(const StructureDatabase& database) {
    return database.rows("select UpdateNumber, UpdateNumberData from Version").join(';');
  }

  // A copy of the oldest structure after an update that ran through, built once per run (a
  // CTest fixture builds it before the cases that compare with it).
  std::unique_ptr<StructureDatabase> runThrough() {
    return StructureDatabase::oldestAfter(
        registry_, QStringLiteral("run through"), [this](db::Connection& connection) {
          if (!update(connection)) throw std::runtime_error("The uninterrupted update failed");
        });
  }

  // The first data step that stays due with this registry: one whose work nobody registered.
  int firstDueDataStep() const {
    for (int n = 0; n <= qdl::kLastDataStep; ++n) {
      if (n != 1 && n != 8 && !registry_.FindDataStepWork(n)) return n;
    }
    return qdl::kLastDataStep + 1;
  }

  const bool hadDataDir_ = qEnvironmentVariableIsSet("QUENDORLAST_DATA_DIR");
  const QByteArray previousDataDir_ = qgetenv("QUENDORLAST_DATA_DIR");
  QTemporaryDir dataDir_;
  TSchemaRegistry registry_;
  std::shared_ptr<RecordingDialogs> dialogs_ = std::make_shared<RecordingDialogs>();
};

TEST_F(StructureStepsTest, DataStepsRunRegisteredWorkByNumberAndStopAtTheFirstMissing) {
  struct Case {
    const char* name;
    std::set<int> registered;
    int expectedNext;
    std::vector<int> expectedRan;
  };
  const Case cases[] = {
      {"all registered", {0, 2, 3, 4, 5, 6, 7, 9}, 10, {0, 2, 3, 4, 5, 6, 7, 9}},
      {"memberships missing", {0, 2, 3, 7, 9}, 4, {0, 2, 3}},
  };
  std::vector<QString> debugLines;
  qdl::setDebugLogSink([&](const QString& label, const QString& text) {
    debugLines.push_back(label + ": " + text);
  });

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    debugLines.clear();
    StructureDatabase database;
    ASSERT_TRUE(update(database));  // a new database, stamped past the last steps
    database.execute("update Version set UpdateNumberData = 0");
    database.execute(
        "create table ADRESSE (ID integer not null primary key, IS_PENSIONIST smallint, "
        "IS_POST_NICHT_VERSENDEN integer, IS_EMAIL_NICHT_VERSENDEN integer)");
    database.execute("insert into ADRESSE values (1, null, 1, null)");

    std::vector<int> ran;
    std::vector<bool> progressOpen;
    for (int number : c.registered) {
      registry_.SetDataStepWork(
          number, [&ran, &progressOpen, number](TDBStrukturUpdateBase& engine) {
            ran.push_back(number);
            ShowProgress(qdl::dataStepProgressText(number), 3);
            progressOpen.push_back(qdl::progressVisible());
            if (number == 9) {
              // A save that fails (the command is longer than its column) is logged, and the step
              // counts all the same.
              auto row = qdl::createRecord<TProtokoll>(&engine.GetConnection());
              row->Reset();
              row->BEFEHL = QString(200, u'x');
              const TBaseResult result = row->WriteData();
              if (result != TBaseResult::bcOK) qdl::logFailedSave(engine, "TProtokoll", result);
            }
          });
    }

    QStringList log;
    ASSERT_TRUE(update(database, std::nullopt, &log));
    // Stamped one past the framework's last step when it was made.
    EXPECT_EQ(version(database), QStringLiteral("%1|%2")
                                     .arg(registry_.LastStructureStep(qdl::kLastStructureStep) + 1)
                                     .arg(c.expectedNext));
    EXPECT_EQ(ran, c.expectedRan);
    // Each work found the progress window it opened; the step closed it.
    EXPECT_THAT(progressOpen, Each(true));
    EXPECT_FALSE(qdl::progressVisible());
    EXPECT_THAT(database.rows("select IS_PENSIONIST, IS_EMAIL_NICHT_VERSENDEN from ADRESSE"),
                ElementsAre(c.expectedNext > 8 ? "0|1" : "0|null"));
    if (c.expectedNext > 9) {
      EXPECT_EQ(log.filter("TProtokoll").size(), 1) << log.join('\n').toStdString();
      EXPECT_EQ(std::count_if(debugLines.begin(), debugLines.end(),
                              [](const QString& line) { return line.contains("TProtokoll"); }),
                1);
    }
    registry_.Clear();
    RegisterFrameworkSchema(registry_);
  }
  qdl::setDebugLogSink({});
}

TEST_F(StructureStepsTest, AnUpdateFromTheOldestStructureRunsThrough) {
  auto upgraded = runThrough();
  EXPECT_EQ(version(*upgraded), QStringLiteral("94|%1").arg(firstDueDataStep()));
  EXPECT_THAT(dialogs_->texts, IsEmpty());
}

// Where a seat is killed: after the given statement (counted from 1) of a structure step. Each
// of those statements has committed on its own; the step is not counted yet.
struct KillPoint {
  int step;
  int statement;
  const char* after;
};

class StructureStepsKilled : public StructureStepsTest,
                             public testing::WithParamInterface<KillPoint> {};

// Stands for the end of the process: no handler of the engine catches it, nothing is unlocked.
struct SeatKilled {};

// Every table of the database with its shape.
QStringList describeDatabase(db::Connection& connection) {
  QStringList tables;
  {
    auto select = connection.prepare(QStringLiteral(
        "select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = "
        "0 order by 1"));
    select->open();
    while (select->next()) tables << select->value(0).toString();
    select->close();
  }
  QStringList shape;
  for (const QString& table : tables) {
    shape << table;
    for (const QString& line : structuretest::describeTable(connection, table))
      shape << QStringLiteral("  ") + line;
  }
  return shape;
}

TEST_P(StructureStepsKilled, TheNextStartRedoesTheStepAndEndsLikeAnUninterruptedUpdate) {
  const KillPoint point = GetParam();
  auto killed = StructureDatabase::oldest(registry_);
  {
    auto connection = killed->connect();
    TDBStrukturUpdate seat(connection.get(), QStringLiteral("Version"));
    seat.SetSchemaRegistry(&registry_);
    int statements = 0;
    QString last;
    seat.SetStatementHook([&](const QString& statement) {
      if (seat.UpdateNumber != point.step) return;
      last = statement;
      if (++statements == point.statement) throw SeatKilled{};
    });
    EXPECT_THROW(seat.Execute(), SeatKilled);
    ASSERT_TRUE(last.contains(QLatin1String(point.after), Qt::CaseInsensitive))
        << last.toStdString();
  }
  EXPECT_EQ(version(*killed).section(u'|', 0, 0), QString::number(point.step));
  // The killed seat's lock stays behind, fresh; its attachment is gone with the seat, so the next
  // start takes it over at once, though the oldest structure had no column for the attachment.
  EXPECT_EQ(killed->rows("select WorkInProgress from Version").join(';'), QStringLiteral("1"));

  QStringList log;
  ASSERT_TRUE(update(*killed, std::nullopt, &log)) << dialogs_->texts.join('\n').toStdString();
  EXPECT_EQ(log.filter(QStringLiteral("besteht nicht mehr")).size(), 1) << log.join('\n').toStdString();
  EXPECT_THAT(dialogs_->texts, IsEmpty());
  EXPECT_THAT(log.filter(QStringLiteral("Exception:")), IsEmpty());
  EXPECT_EQ(version(*killed), QStringLiteral("94|%1").arg(firstDueDataStep()));

  // Every table as an update that ran through has it, which in turn ends like a new database
  // (OldestStructureRunsEveryStepAndEndsLikeANewDatabase). That update is the same for every
  // kill point: it runs once per run.
  auto upgraded = runThrough();
  auto killedConnection = killed->connect();
  auto upgradedConnection = upgraded->connect();
  EXPECT_EQ(describeDatabase(*killedConnection), describeDatabase(*upgradedConnection));
}

std::string killPointName(const testing::TestParamInfo<KillPoint>& info) {
  return "Step" + std::to_string(info.param.step) + "Statement" +
         std::to_string(info.param.statement);
}

INSTANTIATE_TEST_SUITE_P(StructureSteps, StructureStepsKilled,
                         testing::Values(KillPoint{1, 1, "ADD VERSICHERUNG_VERRECHNET"},
                                         KillPoint{14, 1, "DROP CONSTRAINT"},
                                         KillPoint{14, 2, "alter VKEY type"},
                                         KillPoint{21, 1, "Create Table PROGRAMMHILFE"}),
                         killPointName);

TEST(StructureStepsHouseNumber, SplitsTheLastWordWhenItIsANumber) {
  struct Case {
    const char* street;
    std::optional<std::pair<QString, QString>> split;
  };
  const Case cases[] = {
      {"Via Roma 12", std::pair<QString, QString>("Via Roma", "12")},
      {"Gasse 3a", std::pair<QString, QString>("Gasse", "3a")},
      {"Strada 5 Maggio 5", std::pair<QString, QString>("Strada 5 Maggio", "5")},
      {"Via  Roma  7", std::pair<QString, QString>("Via  Roma", "7")},
      {"Hauptplatz", std::nullopt},
      {"12", std::nullopt},
      {"Via Roma", std::nullopt},
      {"Via Roma 12 ", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.street);
    const auto split = qdl::splitHouseNumber(QString::fromUtf8(c.street));
    ASSERT_EQ(split.has_value(), c.split.has_value());
    if (split) {
      EXPECT_EQ(split->Street, c.split->first);
      EXPECT_EQ(split->HouseNumber, c.split->second);
    }
  }
}

}  // namespace test_structure_steps
