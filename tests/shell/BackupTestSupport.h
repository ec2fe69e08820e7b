/*
 * Points process-wide services of the program at folders and objects owned by one test, and
 * detaches them afterwards. BackupEnvironment writes both INI files before the INI layer starts,
 * then installs dialogs and log sink; TearDown undoes these steps in reverse order while the
 * fixture's members still exist. Tests steer a run through the dialogs' answer and the INI
 * content, and read the outcome from the recorded texts and log lines.
 */
#pragma once
// Shared set-up of the backup and support cases: private settings and temporary folders, scripted
// message dialogs, a recorded debug log, and the application object widgets need.

#include "base/uDebugLog.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "platform/office/uPrivateFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

// QApplication keeps references to argc and argv, hence the statics. Qt allows one application
// object per process, so an existing one is reused; it has to be a QApplication, since the cast
// gives null for a plain QCoreApplication.
inline QApplication& BackupTestApplication() {
  static int argc = 1;
  static char name[] = "test_shell";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

inline void WriteTestFile(const QString& path, const QByteArray& content, bool executable = false) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
  // Closed before the permissions change, so that the content is written out by the time the file
  // may be executed.
  file.close();
  if (executable)
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

inline QByteArray ReadTestFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers every question with `answer` and records each text.
class ScriptedDialogs : public qdl::MessageDialogService {
 public:
  int Show(const QString& text, qdl::MsgDlgType, std::uint32_t buttons) override {
    texts << text;
    // Only a dialog offering Yes counts as a question; a mere notice gets mrOk even while `answer`
    // is mrNo.
    return (buttons & qdl::mbYes) ? answer : qdl::mrOk;
  }
  int answer = qdl::mrYes;
  QStringList texts;
};

// Sets an environment variable for the lifetime of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const QByteArray& value)
      : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  ~ScopedVariable() {
    // qgetenv gives an empty array for an unset and for an empty variable alike; `had_` tells them
    // apart, so that an unset one is removed again.
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  QByteArray old_;
  bool had_;
};

class BackupEnvironment : public testing::Test {
 protected:
  void SetUp() override {
    BackupTestApplication();
    QCoreApplication::setApplicationName(QStringLiteral("Quendorlast"));
    ASSERT_TRUE(temp.isValid());
    config = temp.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config));
    WriteTestFile(config + QStringLiteral("/Setting.Ini"), settingIni());
    WriteTestFile(config + QStringLiteral("/Quendorlast.ini"), installationIni());
    qdl::setIniConfigFolder(config);
    qdl::initializeIniFiles();
    privateFolder = temp.filePath(QStringLiteral("private"));
    office::setPrivateTempFolder(privateFolder);
    qdl::setMessageDialogService(dialogs);
    // The sink captures `this`, so it must be removed before the fixture is destroyed, which
    // TearDown does first.
    qdl::setDebugLogSink(
        [this](const QString& label, const QString& text) { log << label + u' ' + text; });
  }
  void TearDown() override {
    qdl::setDebugLogSink({});
    qdl::setMessageDialogService(nullptr);
    office::setPrivateTempFolder({});
    qdl::finalizeIniFiles();
    qdl::setIniConfigFolder({});
  }
  // Called from SetUp, not from a constructor, so a derived fixture's override takes effect.
  virtual QByteArray settingIni() const { return "[Backup]\nActive=True\n"; }
  virtual QByteArray installationIni() const { return "[Backup]\nDateiname=\n"; }

  // Points [Backup] GBak of Setting.Ini at path.
  void useGbak(const QString& path) {
    ASSERT_TRUE(OpenIniFiles());
    LocalIniWriteString(QStringLiteral("Backup"), QStringLiteral("GBak"), path);
    CloseIniFiles();
  }

  QTemporaryDir temp;
  QString config, privateFolder;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  QStringList log;
};
