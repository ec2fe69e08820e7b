#pragma once
// The start-up under test: a database with the program's structure (made once per run and copied
// per test), settings files and a data folder of its own, scripted message dialogs, and an
// initialiser whose gated steps succeed, fail or raise as a test says.

#include "accounting/AccountingService.h"
#include "base/uComponentTexts.h"
#include "base/uDataPaths.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniDaten.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uDBStrukturUpdate.h"
#include "framework/sql/uServerType.h"
#include "framework/ui/uTranslate.h"
#include "shell/dmDaten.h"
#include "shell/fSplash.h"
#include "shell/uInitDatamodul.h"
#include "shell/uProgramStart.h"
#include "tests/shell/RightsTestSupport.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace startuptest {

enum class Outcome { Succeeds, Fails, Raises };

inline const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Succeeds:
      return "succeeds";
    case Outcome::Fails:
      return "fails";
    case Outcome::Raises:
      return "raises";
  }
  return "";
}

// What the fake steps do, and the log of the steps that ran.
struct Script {
  Outcome open = Outcome::Succeeds;
  Outcome login = Outcome::Succeeds;
  Outcome settings = Outcome::Succeeds;
  Outcome structure = Outcome::Succeeds;
  Outcome company = Outcome::Succeeds;
  QString operatorLanguage = QStringLiteral("DEU");
  QStringList calls;
  std::vector<db::ConnectionParams> quarnParams;
  // Where the start opens the test's database when not embedded (through a server).
  std::optional<db::ConnectionParams> through;
};

// Runs one step as scripted: logs it, then raises "<step> raised", answers false, or does the
// real work.
template <typename Work>
bool RunScripted(Script& script, Outcome outcome, const QString& step, Work&& work) {
  script.calls << step;
  if (outcome == Outcome::Raises) throw std::runtime_error(step.toStdString() + " raised");
  if (outcome == Outcome::Fails) return false;
  return work();
}

// Opens the test's database, logs the operator in without a dialog, reads the real settings.
class FakeInitializer : public TInitDatamodul {
 public:
  FakeInitializer(Script& script, const testsupport::TestDatabase& database)
      : script_(script), database_(database) {}

  bool OpenDatabase(TdmDaten& DataModule, const QString& Language) override {
    return RunScripted(script_, script_.open, QStringLiteral("OpenDatabase"), [&] {
      if (DataModule.CommandLineDatabase) return TInitDatamodul::OpenDatabase(DataModule, Language);
      if (script_.through) {
        DataModule.SQLConnection = db::createConnection(*script_.through);
        DataModule.SQLConnection->open();
      } else {
        DataModule.SQLConnection = database_.connect();
      }
      return true;
    });
  }
  bool Login(TdmDaten& DataModule, const QString&) override {
    return RunScripted(script_, script_.login, QStringLiteral("Login"), [&] {
      DataModule.Rechte->OperatorKey = QStringLiteral("TESTER");
      DataModule.Rechte->Supervisor = true;
      DataModule.Rechte->Language = script_.operatorLanguage;
      return true;
    });
  }
  bool ReadSettings() override {
    return RunScripted(script_, script_.settings, QStringLiteral("ReadSettings"),
                       [&] { return TInitDatamodul::ReadSettings(); });
  }
  void LoadLanguages() override {
    script_.calls << QStringLiteral("LoadLanguages");
    TInitDatamodul::LoadLanguages();
  }

 private:
  Script& script_;
  const testsupport::TestDatabase& database_;
};

// The program's structure, made once per run through the structure update.
inline const testsupport::TestDatabase& TemplateDatabase() {
  static const testsupport::TestDatabase database{
      QStringLiteral("program structure"), [](const testsupport::TestDatabase& made) {
        qdl::registerProgramParts();
        shelltest::PutBackProgramHooks();
        auto connection = made.connect();
        SetServerType(GetServerType(*connection));
        // As the data module does before its update: the creation work saves records.
        BaseConfig.NewIDSource = QStringLiteral("G_COMMON_ID");
        BaseConfig.NewIDMode = TNewIDMode::niGenerator;
        TDBStrukturUpdate update(connection.get(), QStringLiteral("Version"));
        if (!update.Execute()) throw std::runtime_error("structure update of the template failed");
        connection->close();
      }};
  return database;
}

class StartupTest : public testing::Test {
 protected:
  void SetUp() override {
    shelltest::TestApplication();
    QCoreApplication::setApplicationName(QStringLiteral("Quendorlast"));
    ASSERT_TRUE(config_.isValid() && data_.isValid());
    qdl::setDataFolder(data_.path());
    qdl::setPasswordHashCost(qdl::PasswordHashCost::Cheapest);
    ASSERT_TRUE(QFile::remove(database_.path()));
    ASSERT_TRUE(QFile::copy(TemplateDatabase().path(), database_.path()));
    qdl::registerProgramParts();
    QFile::setPermissions(database_.path(), QFile::ReadOwner | QFile::WriteOwner);

    qdl::setIniConfigFolder(config_.path());
    qdl::initializeIniFiles();
    qdl::setGlobalIniFileName(QStringLiteral("Quendorlast.ini"));
    WriteFile(QStringLiteral("Setting.Ini"), {});
    WriteFile(QStringLiteral("Quendorlast.ini"), {});
    qdl::setMessageDialogService(dialogs_);
    BaseConfig = TBaseConfig{};
    IniDaten = TIniDaten{};
  }

  void TearDown() override {
    shelltest::PutBackProgramHooks();
    qdl::setPasswordHashCost(qdl::PasswordHashCost::Interactive);  // the program's own
    qdl::setMessageDialogService(nullptr);
    qdl::setTranslator(nullptr);
    qdl::resetComponentTexts();
    qdl::finalizeIniFiles();
    qdl::setIniConfigFolder({});
    qdl::setDataFolder({});
    qdl::setSplashPictureVisible(true);
    BaseConfig = TBaseConfig{};
    IniDaten = TIniDaten{};
    AdresseExportMapping = {};
    KundeExportMapping = {};
    ExportLoaderClass = nullptr;
  }

  void WriteFile(const QString& name, const QByteArray& content) {
    QFile file(QDir(config_.path()).absoluteFilePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  }
  QString ReadFile(const QString& name) const {
    QFile file(QDir(config_.path()).absoluteFilePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // The data module's replaceable parts, all following the script.
  void Prepare(TdmDaten& dataModule) {
    dataModule.InitializerClass = [this] {
      return std::make_unique<FakeInitializer>(script_, database_);
    };
    dataModule.UpdateStructure = [this](db::Connection&) {
      return RunScripted(script_, script_.structure, QStringLiteral("UpdateStructure"),
                         [] { return true; });
    };
    dataModule.CheckCompany = [this] {
      return RunScripted(script_, script_.company, QStringLiteral("CheckCompany"),
                         [] { return true; });
    };
    dataModule.OpenQuarn = [this](const db::ConnectionParams& params) {
      script_.calls << QStringLiteral("OpenQuarn");
      script_.quarnParams.push_back(params);
      // Any open connection stands in for the accounting database.
      return database_.connect();
    };
  }

  QTemporaryDir config_;
  QTemporaryDir data_;
  testsupport::TestDatabase database_;
  std::shared_ptr<rightstest::ScriptedDialogs> dialogs_ =
      std::make_shared<rightstest::ScriptedDialogs>();
  Script script_;
};

}  // namespace startuptest
