// The support request, the remote-support and update addresses, and the about box's memory lines.

#include "base/uDataPaths.h"
#include "platform/office/uShellOpen.h"
#include "base/uDisplayValue.h"
#include "base/uMessageDialogs.h"
#include "shell/fAboutBox.h"
#include "shell/fBackupRestore.h"
#include "shell/fSendDatabase.h"
#include "shell/uMakerContact.h"
#include "shell/uOpenDatabase.h"
#include "shell/uSystemInformation.h"
#include "tests/shell/BackupTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>

#include <atomic>
#include <functional>
#include <httplib.h>
#include <thread>

namespace test_support_request {

// The cases sit on both sides of the two limits, given in kilobytes. 4096 is still sent and 4097
// asks; 10240 still asks and 10241 is too large. Both limits therefore belong to the smaller
// class, and a change from <= to < would show here.
TEST(BackupSupport, MailSizeRuleAtItsEdges) {
  const std::pair<qint64, qdl::SupportMailSize> cases[] = {
      {4096, qdl::SupportMailSize::Send},
      {4097, qdl::SupportMailSize::Ask},
      {10240, qdl::SupportMailSize::Ask},
      {10241, qdl::SupportMailSize::TooLarge},
  };
  for (const auto& [kilobytes, expected] : cases)
    EXPECT_EQ(qdl::supportMailSize(kilobytes), expected) << kilobytes;
}

// The ending of the text decides, not the part before it: a server prefix, a plain path and a
// drive letter all pass. Case does not matter, since .GDB is accepted, but a trailing blank does,
// so "db.gdb " is refused. Oracle names carry none of the endings and get no offer.
TEST(BackupSupport, DatabaseBackupOfferedForFirebirdAndInterBaseFiles) {
  const std::pair<const char*, bool> cases[] = {
      {"server:/data/db.GDB", true},   {"server:/data/db.gdb ", false},
      {"/data/quendorlast.fdb", true}, {"c:\\daten\\db.ib", true},
      {"ORACLE_QDL", false},           {"qdl@oradb:1521/QDL", false},
  };
  for (const auto& [text, allowed] : cases)
    EXPECT_EQ(qdl::databaseBackupAllowed(QString::fromLatin1(text)), allowed) << text;
}

TEST(BackupSupport, UrgentRequestSubjectAndBody) {
  qdl::SupportRequest request;
  request.ApplicationTitle = QStringLiteral("Quendorlast");
  request.CompanyName = QStringLiteral("Sozialkreis");
  request.CompanyTown = QStringLiteral("Meran");
  request.PhoneOrMail = QStringLiteral("0473 123456");
  // Mixes a bare \n with \r\n. The body has to break at both, indent the three resulting lines by
  // two blanks and leave no \r behind.
  request.Description = QStringLiteral("Liste leer\nnach Update\r\nbitte rasch");
  request.Urgent = true;
  request.DatabaseText = QStringLiteral("/data/quendorlast.fdb");
  // Filled by position with strings throughout, so two swapped values would still compile and show
  // up as text under the wrong label. The empty fourth value has no line in the expected body, and
  // the sixth and seventh share the line "OS Version".
  const qdl::SupportSystemInfo system{QStringLiteral("/usr/bin/quendorlast"),
                                      QStringLiteral("0.1 - 1.3.24 10:00"),
                                      QStringLiteral("/home/qdl"),
                                      QString(),
                                      QStringLiteral("Firebird 3.0"),
                                      QStringLiteral("Debian GNU/Linux 12"),
                                      QStringLiteral("Linux 6.1.0"),
                                      QStringLiteral("buero1"),
                                      QStringLiteral("513 MB")};

  EXPECT_EQ(qdl::supportMailSubject(request),
            QStringLiteral("Dringend!  Quendorlast - Sozialkreis - Meran"));
  EXPECT_EQ(qdl::supportMailBody(request, system),
            QStringLiteral("Supportanfrage\n"
                           "  Kunde: Sozialkreis - Meran\n"
                           "  Telefonnummern oder E-Mail: 0473 123456\n"
                           "\n"
                           "Problembeschreibung\n"
                           "  Liste leer\n"
                           "  nach Update\n"
                           "  bitte rasch\n"
                           "\n"
                           "\n"
                           "Programminfo\n"
                           "  Dateiname: /usr/bin/quendorlast\n"
                           "  Version: 0.1 - 1.3.24 10:00\n"
                           "  Arbeitsverzeichnis: /home/qdl\n"
                           "  DB Connection String: /data/quendorlast.fdb\n"
                           "\n"
                           "Systeminfo\n"
                           "  InterbaseVersion: Firebird 3.0\n"
                           "  OS Version: Debian GNU/Linux 12 Linux 6.1.0\n"
                           "  ComputerName: buero1\n"
                           "  Ram: 513 MB\n"));
}

// Under [Datenbanken] the password is the rest of the entry after the login, so
// "plumtreex;mit;Semikolon" has to go as a whole; cutting at the last semicolon would leave part
// of it. An .ms entry has one field more before the password, hence three fields stay there. An
// entry without a password stays as it is. In the other sections the value after the key is
// emptied, whether in clear or starting with #, while comments, order and \r\n survive.
TEST(BackupSupport, SettingsCopiesLoseEveryPassword) {
  const QString text = QStringLiteral(
      "; Datenbanken des Büros\r\n"
      "[Datenbanken]\r\n"
      "Haupt=/data/db.fdb;SYSDBA;plumtreex;mit;Semikolon\r\n"
      "Alt.ib=server:/data/alt.gdb;SYSDBA;#065066\r\n"
      "Lohn.ms=sqlhost;lohn;sa;Ge;heim\r\n"
      "Nur=/data/x.fdb\r\n"
      "[SMS]\r\n"
      "Benutzer=qdl\r\n"
      "Passwort=klartext\r\n"
      "[Quarn]\r\n"
      "Zugang=#104101\r\n"
      "DBPassword = offen\r\n");
  EXPECT_EQ(qdl::redactedIniText(text), QStringLiteral("; Datenbanken des Büros\r\n"
                                                       "[Datenbanken]\r\n"
                                                       "Haupt=/data/db.fdb;SYSDBA;\r\n"
                                                       "Alt.ib=server:/data/alt.gdb;SYSDBA;\r\n"
                                                       "Lohn.ms=sqlhost;lohn;sa;\r\n"
                                                       "Nur=/data/x.fdb\r\n"
                                                       "[SMS]\r\n"
                                                       "Benutzer=qdl\r\n"
                                                       "Passwort=\r\n"
                                                       "[Quarn]\r\n"
                                                       "Zugang=\r\n"
                                                       "DBPassword =\r\n"));
}

// Surrounding blanks are dropped and http or https is required. A file address or bare path gives
// an empty QUrl, whose toString() is the empty string, instead of something the shell could start.
// An empty setting falls back to the maker's address.
TEST(BackupSupport, QuickSupportOpensOnlyWebAddresses) {
  const std::pair<const char*, QString> cases[] = {
      {"https://hilfe.example/qs.html", QStringLiteral("https://hilfe.example/qs.html")},
      {" http://hilfe.example/qs ", QStringLiteral("http://hilfe.example/qs")},
      {"file:///bin/sh", QString()},
      {"/bin/sh", QString()},
      {"", qdl::makerContact().QuickSupportUrl},
  };
  for (const auto& [configured, expected] : cases)
    EXPECT_EQ(qdl::quickSupportUrl(QString::fromLatin1(configured)).toString(), expected)
        << configured;
}

TEST(BackupSupport, DownloadUpdateHandsOverThePageAndFetchesNothing) {
  httplib::Server server;
  // Atomic because the server's threads count while the test's own thread reads.
  std::atomic<int> requests{0};
  // Runs before routing, so a request counts even though no route is registered. Unhandled lets
  // the server go on with its normal answer.
  server.set_pre_routing_handler([&requests](const httplib::Request&, httplib::Response&) {
    ++requests;
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Binding comes before listening because the port, chosen by the system, is needed for the page
  // address below.
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  // listen_after_bind() blocks until stop(), so it needs a thread of its own. The wait that
  // follows matters for the end: a stop() issued before the server runs could be missed, and
  // join() would then hang.
  std::thread serving([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();

  qdl::MakerContact contact;
  contact.UpdatePageUrl = QStringLiteral("http://127.0.0.1:%1/flogin.aspx").arg(port);
  qdl::setMakerContact(contact);
  QList<QUrl> opened;
  // Stands in for the browser: it records the address and reports success. It holds a reference to
  // the local list, so it must be taken out again before the test returns.
  office::setShellOpenHandler([&opened](const QUrl& url) {
    opened << url;
    return true;
  });

  EXPECT_FALSE(IsUpdateToolInstalled());
  DownloadUpdate();

  // Handler and contact are global to the process and are reset before the checks. The local
  // contact keeps the address for the comparison. stop() has to precede join(), since it is what
  // ends the listening thread.
  office::setShellOpenHandler({});
  qdl::setMakerContact({});
  server.stop();
  serving.join();
  EXPECT_EQ(opened, (QList<QUrl>{QUrl(contact.UpdatePageUrl)}));
  EXPECT_EQ(requests.load(), 0);
}

TEST(BackupAbout, MemoryTextAndLabelsFromMeminfo) {
  // 536870912 bytes are exactly 512 * 1048576, yet the expected text is 513: the whole megabytes
  // plus one. The support request's body shows the same figure.
  EXPECT_EQ(qdl::memoryText(536870912), QStringLiteral("513 MB"));
  const qdl::MemoryStatus status = qdl::parseMeminfo(
      "MemTotal:        8000000 kB\n"
      "MemFree:          100000 kB\n"
      "MemAvailable:    2000000 kB\n"
      "SwapTotal:       1000000 kB\n"
      "SwapFree:         250000 kB\n");
  // The figures follow from the input: 8000000 - 2000000 = 6000000 KB and 2000000 / 8000000 = 25
  // %. For swap, 1000000 - 250000 = 750000 KB and 250000 / 1000000 = 25 %. MemFree does not enter;
  // with it the second label would read 7900000 KB.
  const qdl::MemoryLabels labels = qdl::memoryLabels(status);
  EXPECT_EQ(labels.MemTotal, QStringLiteral("8000000 KB"));
  EXPECT_EQ(labels.MemAvailable, QStringLiteral("6000000 KB"));
  EXPECT_EQ(labels.MemUsage, QStringLiteral("25 %"));
  EXPECT_EQ(labels.SwapFileSetting, QStringLiteral("1000000 KB"));
  EXPECT_EQ(labels.SwapFileSize, QStringLiteral("750000 KB"));
  EXPECT_EQ(labels.SwapFileUsage, QStringLiteral("25 %"));
  // Without swap lines the total is zero, and the share must come out as 0 % instead of a division
  // by zero.
  EXPECT_EQ(qdl::memoryLabels(qdl::parseMeminfo("MemTotal: 1024 kB\n")).SwapFileUsage,
            QStringLiteral("0 %"));
}

// The dialogs without data entry close on Escape, pressed as the user does; not while their work
// runs under the wait cursor.
TEST_F(BackupEnvironment, EscapeClosesTheDialogsWithoutDataEntryButNotWhileTheyWork) {
  // Factories instead of ready objects, so that a dialog exists only during its own turn and
  // cannot take the focus from another.
  const struct {
    const char* name;
    std::function<TfmBase*()> make;
  } cases[] = {
      {"about box", [] { return new TfmAbout; }},
      {"backup and restore", [] { return new TfmBackupRestore; }},
      {"support request", [] { return new TfmSendDatabase; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TfmBase* window = c.make();
    const QPointer<TfmBase> form(window);  // the window frees itself once closed
    window->show();
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    {
      // Lives until the end of this block. The first Escape falls within its lifetime and must be
      // ignored; the second comes after its destructor and must close the window.
      const qdl::WaitCursor working;
      QTest::keyClick(window, Qt::Key_Escape);
      EXPECT_TRUE(window->isVisible());
    }
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());  // closed; freed only by the deferred delete below
    // No event loop runs here, so the deferred delete has to be delivered by hand before the
    // pointer can be seen to turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    // Does nothing when the window has freed itself, as form is null then. After a failed check it
    // removes the leftover before the next case.
    delete form.data();
  }
}

TEST_F(BackupEnvironment, AboutBoxShowsVersionPathsAndMemory) {
  TfmAbout about;
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(about.PageControl->currentWidget(), about.tsProdukt);
  EXPECT_EQ(about.laFileVersion->text(), qdl::programVersion());
  // Without this the comparison above would also pass with both texts empty.
  EXPECT_FALSE(qdl::programVersion().isEmpty());
  EXPECT_EQ(about.edIniDatei->text(), GlobalIniFileName());
  EXPECT_EQ(about.edWorkingDir->text(), QDir::currentPath());
  EXPECT_TRUE(about.laMemTotal->text().endsWith(QLatin1String(" KB")));
  EXPECT_EQ(about.SysTimer->interval(), 2000);

  // Another file than the program has no version of its own: only its date and time.
  const TSystemInformation info;
  const QString file = temp.filePath(QStringLiteral("plain.txt"));
  WriteTestFile(file, "x");
  EXPECT_EQ(info.GetFileVersionText(file),
            qdl::formatDisplayValue(QFileInfo(file).lastModified(), QString()));
  EXPECT_TRUE(info.GetProgramVersion().startsWith(qdl::programVersion() + QStringLiteral(" - ")));
  EXPECT_EQ(info.GetFileVersionText(temp.filePath(QStringLiteral("missing"))), QString());
  EXPECT_EQ(info.GetBdeVersion(), QString());
}

TEST_F(BackupEnvironment, RequestBacksUpTheOpenConnectionsDatabaseFromAnyFolder) {
  // A list entry names the database relative to the data folder.
  const QString data = temp.filePath(QStringLiteral("data"));
  ASSERT_TRUE(QDir().mkpath(data));
  qdl::setDataFolder(data);
  db::ConnectionParams params = testsupport::TestDatabase().params();
  // The full path that the relative entry "kasse.fdb" has to resolve to through the data folder
  // set above.
  params.database = data + QStringLiteral("/kasse.fdb");
  db::createFirebirdDatabase(params);
  std::unique_ptr<db::Connection> connection;
  ASSERT_TRUE(ConnectDatabaseEntry(connection, QStringLiteral(".ib"),
                                   QStringLiteral("kasse.fdb;SYSDBA"), QStringLiteral("qoj"),
                                   qdl::ConnectMode::Open));
  EXPECT_EQ(GetCurrentDatabase(), QStringLiteral("kasse.fdb"));

  // GetCurrentDatabase() keeps the entry as listed, which a backup could find only from the right
  // folder. With a connection the function returns the connection's own full path; without one it
  // hands the text back unchanged, login part included.
  const QString named = qdl::supportDatabaseText(connection.get(), GetCurrentDatabase());
  EXPECT_EQ(named, params.database);
  EXPECT_EQ(qdl::supportDatabaseText(nullptr, QStringLiteral("orcl;ANNA")),
            QStringLiteral("orcl;ANNA"));
  const QString previous = QDir::currentPath();
  // The database lies in the subfolder data, so a relative name would not be found from here.
  ASSERT_TRUE(QDir::setCurrent(temp.path()));
  const QString backup = temp.filePath(QStringLiteral("kasse.bak"));
  const int code =
      RunGbak(named, backup, qdl::GbakMode::Backup, {}, qdl::gbakLoginOf(connection->params()));
  // The working folder belongs to the whole process, so it is put back before the results are
  // checked.
  QDir::setCurrent(previous);
  EXPECT_EQ(code, 0) << GbakErrorText.toStdString();
  EXPECT_TRUE(QFileInfo(backup).size() > 0);
  connection->close();
  qdl::clearCurrentDatabase();
  qdl::setDataFolder({});
}

// --- the whole request through a stand-in mail program ---

class BackupSupportMail : public BackupEnvironment {
 protected:
  // The password here must not turn up in the attached copy, and the contact data under
  // [Supportanfrage] must appear in the form.
  QByteArray settingIni() const override {
    return "[Datenbanken]\nHaupt=/data/db.fdb;SYSDBA;plumtreex\n[Supportanfrage]\n"
           "Bezugsperson=Eva\nTelefonMail=0473 1\nErreichbarkeit=vormittags\n";
  }
  QByteArray installationIni() const override { return "[SMS]\nPasswort=#065066067\n"; }

  // The arguments the stand-in xdg-email received.
  QStringList mailArguments() const {
    QByteArray raw = ReadTestFile(temp.filePath(QStringLiteral("mail-arguments")));
    if (raw.endsWith('\0')) raw.chop(1);
    QStringList arguments;
    for (const QByteArray& part : raw.split('\0')) arguments << QString::fromUtf8(part);
    return arguments;
  }
};

TEST_F(BackupSupportMail, AttachmentsInOrderWithRedactedCopies) {
  const QString bin = temp.filePath(QStringLiteral("bin"));
  QDir().mkpath(bin);
  const QString record = temp.filePath(QStringLiteral("mail-arguments"));
  // Keeps copies of the attachments, which the program removes after the hand-over.
  WriteTestFile(bin + QStringLiteral("/xdg-email"),
                "#!/bin/sh\nmkdir -p '" + QFile::encodeName(temp.filePath("kept")) +
                    "'\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> '" +
                    QFile::encodeName(record) + "'; [ -f \"$a\" ] && cp \"$a\" '" +
                    QFile::encodeName(temp.filePath("kept")) + "/'; done\nexit 0\n",
                true);
  ScopedVariable path("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
  const QString extra = temp.filePath(QStringLiteral("Protokoll.txt"));
  WriteTestFile(extra, "extra");

  testsupport::TestDatabase database;
  database.execute(QStringLiteral("create table T (ID integer)"));
  TfmSendDatabase form;
  form.InitDialog(
      database.path(), QStringLiteral("EVA\nMAX"), QStringLiteral("Sozialkreis"),
      QStringLiteral("Meran"), [&extra](QStringList& files) { files << extra; },
      QStringLiteral("Protokoll"), QStringLiteral("hilfe@example.org"), true,
      QStringLiteral("DEU"));
  // InitDialog receives just the database path, so the login for the backup is handed over
  // separately, before the request starts.
  form.Login = qdl::gbakLoginOf(database.params());
  form.FormShow();
  EXPECT_EQ(form.edBezugsperson->text(), QStringLiteral("Eva"));
  // Ends the test here if no backup is offered, since the first attachment expected below is that
  // backup.
  ASSERT_TRUE(form.cbDatabase->isEnabled());
  form.meProblemBeschreibung->setPlainText(QStringLiteral("Absturz beim Drucken"));
  // Index 1 is the urgent entry: the subject checked below begins with "Dringend!".
  form.cbPrioritaet->setCurrentIndex(1);

  form.sbStartClick();

  EXPECT_TRUE(form.meInfo->toPlainText().endsWith(
      QStringLiteral("Die E-Mail wurde an das Mailprogramm übergeben.")))
      << form.meInfo->toPlainText().toStdString();
  const QStringList arguments = mailArguments();
  QStringList attached;
  // Takes the argument after each --attach; the bound i + 1 keeps a trailing --attach from reading
  // past the end. Folders are cut off because they differ from run to run.
  for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i] == QLatin1String("--attach"))
      attached << QFileInfo(arguments[i + 1]).fileName();
  // The backup, two settings files, the user list and the caller's extra file. It must hold before
  // attached[0] is read.
  ASSERT_EQ(attached.size(), 5) << arguments.join(u'|').toStdString();
  EXPECT_TRUE(attached[0].endsWith(QLatin1String(".zip")));
  EXPECT_EQ(attached.mid(1),
            (QStringList{"Setting.Ini", "Quendorlast.ini", "UserList.txt", "Protokoll.txt"}));
  EXPECT_EQ(arguments.last(), QStringLiteral("hilfe@example.org"));
  EXPECT_TRUE(arguments.contains(QStringLiteral("Dringend!  Quendorlast - Sozialkreis - Meran")));

  const QString kept = temp.filePath(QStringLiteral("kept"));
  const QByteArray setting = ReadTestFile(kept + QStringLiteral("/Setting.Ini"));
  EXPECT_TRUE(setting.contains("Haupt=/data/db.fdb;SYSDBA;\n")) << setting.toStdString();
  EXPECT_FALSE(setting.contains("plumtreex"));
  const QByteArray installation = ReadTestFile(kept + QStringLiteral("/Quendorlast.ini"));
  EXPECT_TRUE(installation.startsWith("[SMS]\nPasswort=\n")) << installation.toStdString();
  // The customer line and a blank line come first, then the user list exactly as given to
  // InitDialog.
  EXPECT_EQ(ReadTestFile(kept + QStringLiteral("/UserList.txt")),
            "Kunde: Sozialkreis - Meran\n\nEVA\nMAX");
  // Nothing of the request stays in the private folder but the mail program's copies.
  const QStringList left = QDir(privateFolder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
  EXPECT_EQ(left, (QStringList{"Mail"}));
}

TEST_F(BackupSupportMail, FailedHandOverIsReportedAndItsCopiesGo) {
  const QString bin = temp.filePath(QStringLiteral("bin"));
  QDir().mkpath(bin);
  // As xdg-email without any mail program: it tries for a moment, then fails.
  WriteTestFile(bin + QStringLiteral("/xdg-email"), "#!/bin/sh\nsleep 1\nexit 3\n", true);
  ScopedVariable path("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));

  TfmSendDatabase form;
  form.InitDialog(QStringLiteral("/data/db.fdb"), QStringLiteral("EVA"),
                  QStringLiteral("Sozialkreis"), QStringLiteral("Meran"), {}, QString(),
                  QStringLiteral("hilfe@example.org"), true, QStringLiteral("DEU"));
  form.FormShow();
  // Leaves the backup out, so /data/db.fdb need not exist and the mail hand-over is what fails.
  form.cbDatabase->setChecked(false);
  form.meProblemBeschreibung->setPlainText(QStringLiteral("Absturz"));
  form.sbStartClick();

  const QString info = form.meInfo->toPlainText();
  EXPECT_TRUE(info.endsWith(
      QStringLiteral("Die E-Mail konnte nicht an das Mailprogramm übergeben werden.")))
      << info.toStdString();
  // The check above looks at the end of the text alone; this one rules out a success message
  // written earlier, before the mail program's exit code was known.
  EXPECT_FALSE(info.contains(QStringLiteral("wurde an das Mailprogramm übergeben")));
  const QString mailRoot = privateFolder + QStringLiteral("/Mail");
  EXPECT_TRUE(QDir(mailRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
  const QStringList left = QDir(privateFolder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
  // The Mail folder itself may remain, but empty, as checked above; no other leftover is accepted.
  EXPECT_TRUE(left.isEmpty() || left == QStringList{"Mail"}) << left.join(u' ').toStdString();
}

TEST(BackupSupport, UpdatePageWithoutABrowserSaysSo) {
  BackupTestApplication();
  // Collects the message texts, so no real box opens and waits for a click.
  auto dialogs = std::make_shared<ScriptedDialogs>();
  qdl::setMessageDialogService(dialogs);
  qdl::MakerContact contact;
  contact.UpdatePageUrl = QStringLiteral("https://update.example/flogin.aspx");
  qdl::setMakerContact(contact);
  // Returning false reports that nothing could be started, which has to lead to the message
  // instead of silence.
  office::setShellOpenHandler([](const QUrl&) { return false; });
  DownloadUpdate();
  // The global settings are restored before the ASSERT, which would leave the test at once on
  // failure and pass them on to later tests.
  office::setShellOpenHandler({});
  qdl::setMakerContact({});
  qdl::setMessageDialogService(nullptr);
  ASSERT_EQ(dialogs->texts.size(), 1);
  EXPECT_TRUE(dialogs->texts[0].startsWith(QStringLiteral("Es konnte kein Browser gestartet")));
  EXPECT_TRUE(dialogs->texts[0].contains(contact.UpdatePageUrl));
}

}  // namespace test_support_request
