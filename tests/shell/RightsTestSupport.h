/*
 * Lets a test store groups and operators through the program's record classes and try logins
 * against them. The fixture connects and hands the connection to the records before any is made;
 * its helpers then write rows and read stored passwords back. A login window can be filled in
 * directly, while a call that blocks in a modal dialog needs OnNextModal beforehand, which acts
 * from within that dialog's event loop. TearDown resets what is process-wide, so that later tests
 * start clean.
 */
#pragma once
// A database with the operator and rights tables for the rights tests, with scripted message
// dialogs and settings files of their own.

#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uSchemaRegistry.h"
#include "shell/fLogin.h"
#include "shell/uLand.h"
#include "shell/uOperator.h"
#include "shell/uPasswords.h"
#include "shell/uRechteTables.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace rightstest {

using shelltest::TestApplication;

// Runs `handle` on the next modal dialog once it shows, for calls that run a dialog with exec;
// `handle` ends the dialog.
inline void OnNextModal(std::function<void(QWidget*)> handle) {
  // Has no parent and outlives this function, since the dialog opens only after the return. It
  // polls every 5 ms until a modal window is visible, so one that never meets a dialog stays armed
  // for a later one.
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, handle = std::move(handle)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // Stopped before `handle` runs: if that starts an event loop of its own, the timer would
    // otherwise fire again. deleteLater keeps the timer, and the captured `handle`, alive until
    // control is back in the event loop.
    timer->stop();
    timer->deleteLater();
    handle(modal);
  });
  timer->start();
}

using ScriptedDialogs = testsupport::RecordingMessages;

// A database with the operator and rights tables, records on its connection.
class RightsDatabase : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    // Holds for the whole process, so TearDown has to set the cost back.
    qdl::setPasswordHashCost(qdl::PasswordHashCost::Cheapest);
    connection_ = database_.connect();
    testsupport::UseForRecords(connection_.get());
    ASSERT_TRUE(dir_.isValid());
    QCoreApplication::setApplicationName(QStringLiteral("Quendorlast"));
    qdl::setIniConfigFolder(dir_.path());
    qdl::initializeIniFiles();
    qdl::setGlobalIniFileName(QStringLiteral("Quendorlast.ini"));
    WriteIni(QStringLiteral("Setting.Ini"), {});
    WriteIni(GetGlobalIniFileName(), {});
    qdl::setMessageDialogService(dialogs_);
  }
  void TearDown() override {
    qdl::setPasswordHashCost(qdl::PasswordHashCost::Interactive);  // the program's own
    qdl::setMessageDialogService(nullptr);
    qdl::finalizeIniFiles();
    qdl::setIniConfigFolder({});
    BaseConfig = TBaseConfig{};
    // SetUp installs no clock; this takes back one that a test has set.
    qdl::setClock({});
  }

  // Truncates, so a test can call it again to replace the empty files SetUp wrote.
  void WriteIni(const QString& name, const QByteArray& content) {
    QFile file(QDir(dir_.path()).absoluteFilePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  }

  int AddGroup(const QString& name, int minimum, int days) {
    auto group = qdl::createRecord<TRechte_Gruppe>(connection_.get());
    group->Reset();
    group->VKey = name;
    group->PasswordMindestlaenge = minimum;
    group->PasswordGueltigTage = days;
    EXPECT_EQ(group->WriteData(), TBaseResult::bcOK);
    return group->ID;
  }

  // `changedDaysAgo` empty: never changed; counted from the program's today. `passwd` is stored
  // as given.
  int AddOperator(const QString& key, const QString& passwd, int group = 0,
                  std::optional<int> changedDaysAgo = std::nullopt, bool autoLogin = false) {
    auto op = qdl::createRecord<TOperator>(connection_.get());
    op->Reset();
    op->VKey = key;
    op->Name = key.toLower();
    op->Passwd = passwd;
    op->Gruppe = group;
    op->DoAutoLogin = autoLogin;
    // An empty value leaves the date as Reset made it, while 0 means changed today. The missing
    // time becomes midnight: with the clock at 5 March 2024, 30 gives 4 February 2024, 00:00. A
    // test that sets a clock must do so before adding the operator.
    if (changedDaysAgo)
      op->PasswordLetzteAenderung =
          QDateTime(qdl::currentDateTime().date().addDays(-*changedDaysAgo), {});
    EXPECT_EQ(op->WriteData(), TBaseResult::bcOK);
    return op->ID;
  }

  QString StoredPasswd(const QString& key) {
    auto op = qdl::createRecord<TOperator>(connection_.get());
    // The marker keeps a missing operator apart from one whose stored password is empty.
    return op->FindByVKey(key, false, true) ? op->Passwd : QStringLiteral("<missing>");
  }

  std::unique_ptr<TfmLogin> Dialog(const QString& key, const QString& password) {
    auto dialog = std::make_unique<TfmLogin>();
    // Called directly, as the window is not shown here, and before the texts are set, so that
    // nothing it does to the fields can overwrite them.
    dialog->FormShow();
    dialog->edOperator->setText(key);
    dialog->edPassword->setText(password);
    return dialog;
  }

  static void BuildSchema(const testsupport::TestDatabase& database) {
    TSchemaRegistry registry;
    RegisterFrameworkSchema(registry);
    RegisterRightsSchema(registry);
    // The shell's own tables too, for the windows that list countries or read the company.
    qdl::registerShellSchema(registry);
    auto ddl = database.connect();
    // Each script may hold several statements, but executeImmediate runs one at a time.
    for (const QString& script : registry.FinalScripts())
      for (const QString& statement : qdl::splitSqlScript(script)) ddl->executeImmediate(statement);
    ddl->executeImmediate(QStringLiteral("create generator G_COMMON_ID"));
    ddl->close();
  }

  // Fixtures with the same key share one build, so a different schema needs a key of its own.
  testsupport::TestDatabase database_{QStringLiteral("rights schema"), &BuildSchema};
  // Declared after `database_` and therefore destroyed before it, so the connection is gone when
  // its database goes.
  std::unique_ptr<db::Connection> connection_;
  QTemporaryDir dir_;
  std::shared_ptr<ScriptedDialogs> dialogs_ = std::make_shared<ScriptedDialogs>();
};

}  // namespace rightstest
