// The hand-over to the mail program, through a fake xdg-email first on PATH that writes its
// arguments one per line.

#include "base/uMessageDialogs.h"
#include "platform/office/uPrivateFolders.h"
#include "platform/office/uSendMail.h"
#include "tests/platform/office/OfficeTestSupport.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordingMessages.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <gtest/gtest.h>
#include <sys/time.h>

namespace test_send_mail {
// Runs the mail hand-over functions against a shell script that takes the place of xdg-email and
// judges them by the arguments it wrote down, by the returned value and by the copies of
// attachments left in the private folder. Before each test the fixture puts the script into a
// temporary bin folder, which stands first on PATH, and points the office code at a private folder
// beside it. Single tests steer the script through two more environment variables, one for its
// exit code and one for a pause before it exits. The last test also needs a running event loop,
// because there the failure comes only after the call has returned.
class SendMailTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    bin = temp.filePath(QStringLiteral("bin"));
    privateFolder = temp.filePath(QStringLiteral("private"));
    argumentsFile = temp.filePath(QStringLiteral("arguments"));
    ASSERT_TRUE(QDir().mkpath(bin));
    // The arguments are recorded before the pause and the exit, so a run that fails or lingers
    // leaves its record too. They are appended: a second run in the same test adds to the lines of
    // the first.
    WriteFile(bin + QStringLiteral("/xdg-email"),
              "#!/bin/sh\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$QDL_FAKE_MAIL_OUT\"; done\n"
              "[ -n \"$QDL_FAKE_MAIL_SLEEP\" ] && sleep \"$QDL_FAKE_MAIL_SLEEP\"\n"
              "exit \"${QDL_FAKE_MAIL_EXIT:-0}\"\n");
    // Without the execute bit the search along PATH would pass over the script and could start a
    // real xdg-email further on.
    QFile::setPermissions(bin + QStringLiteral("/xdg-email"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    office::setPrivateTempFolder(privateFolder);
  }
  // The setting outlives the fixture, while the folder it names is deleted together with temp.
  void TearDown() override { office::setPrivateTempFolder(QString()); }

  QStringList recordedArguments() const {
    // The last line break is cut off, or split would add an empty argument at the end. An empty
    // text still gives a list of one empty string, so tests that expect no run look for the file
    // instead.
    QString text = QString::fromUtf8(ReadFile(argumentsFile));
    if (text.endsWith(u'\n')) text.chop(1);
    return text.split(u'\n');
  }
  // Creates the folders on the way as well, so that two sources can bear the same file name in
  // different folders.
  QString source(const QString& relative, const QByteArray& content) const {
    const QString path = temp.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteFile(path, content);
    return path;
  }

  // Must stay ahead of the two ScopedEnv members: members are built in the order of declaration,
  // and their initializers ask temp for paths.
  QTemporaryDir temp;
  QString bin, privateFolder, argumentsFile;
  RecordedOutput output;
  // The old PATH stays behind the fake folder because the script itself needs sleep from there.
  ScopedEnv searchPath{
      "PATH", QFile::encodeName(temp.filePath(QStringLiteral("bin"))) + ':' + qgetenv("PATH")};
  ScopedEnv recordTo{"QDL_FAKE_MAIL_OUT",
                     QFile::encodeName(temp.filePath(QStringLiteral("arguments")))};
};

TEST_F(SendMailTest, HandsEveryPartOverAsItsOwnArgumentWithoutAShell) {
  const QString planted = temp.filePath(QStringLiteral("planted"));
  // arg() replaces each %1, so any of the three touch commands would create the planted file if a
  // shell evaluated the subject.
  const QString subject =
      QStringLiteral("Rechnung \"März\" 'x' $(touch %1); touch %1; `touch %1`").arg(planted);
  const QString first = source(QStringLiteral("a/Rechnung.pdf"), "pdf");
  const QString second = source(QStringLiteral("b/Rechnung.pdf"), "second");

  // The empty string between the two files must not produce an --attach of its own.
  ASSERT_TRUE(SendMailBcc(QStringLiteral("max@example.de; eva@example.de"),
                          QStringLiteral("chef@example.de"), subject,
                          QStringLiteral("Guten Tag & $HOME"), {first, QString(), second}, true))
      << output.log.join(u'\n');

  const QStringList arguments = recordedArguments();
  // 1 for --utf8, 2 each for Bcc, subject and body, 4 for two attachments and 2 for the recipients
  // make 13. It has to be an ASSERT, since the next line indexes into the list.
  ASSERT_EQ(arguments.size(), 13) << arguments.join(u'\n');
  const QString firstCopy = arguments[8], secondCopy = arguments[10];
  EXPECT_EQ(arguments, (QStringList{"--utf8", "--bcc", "chef@example.de", "--subject", subject,
                                    "--body", "Guten Tag & $HOME", "--attach", firstCopy,
                                    "--attach", secondCopy, "max@example.de", "eva@example.de"}));
  EXPECT_FALSE(QFileInfo::exists(planted));

  // The mail program reads copies in the private folder; they stay after the hand-over.
  EXPECT_TRUE(office::isInsideFolder(privateFolder, firstCopy)) << firstCopy;
  EXPECT_EQ(QFileInfo(firstCopy).fileName(), QStringLiteral("Rechnung.pdf"));
  // Both sources are called Rechnung.pdf; the second copy gets a number so that it does not
  // replace the first.
  EXPECT_EQ(QFileInfo(secondCopy).fileName(), QStringLiteral("Rechnung (2).pdf"));
  EXPECT_EQ(ReadFile(firstCopy), "pdf");
  EXPECT_EQ(ReadFile(secondCopy), "second");
  // In QFile's permission bits 0x0070 is the group and 0x0007 the others, so the folder of the
  // copies is open to its owner alone.
  EXPECT_EQ(QFileInfo(QFileInfo(firstCopy).absolutePath()).permissions() & 0x0077, 0);
  EXPECT_TRUE(QFileInfo::exists(first));
}

TEST_F(SendMailTest, HtmlBodyGoesOverAsPlainTextAndMissingAttachmentsAreSkipped) {
  // The empty parts bring no option at all, and neither does the .msg path. The missing attachment
  // does not stop this mail, whereas SendMail refuses one in FailuresAreReportedAsNotHandedOver.
  ASSERT_TRUE(SendOutlookMail(QStringLiteral("max@example.de"), QStringLiteral("eva@example.de"),
                              QString(), QString(), QStringLiteral("<p>Hallo <b>Welt</b></p>"),
                              {temp.filePath(QStringLiteral("missing.pdf"))}, true, true,
                              QStringLiteral("/somewhere.msg")));
  EXPECT_EQ(recordedArguments(), (QStringList{"--utf8", "--cc", "eva@example.de", "--body",
                                              "Hallo Welt", "max@example.de"}));
}

TEST_F(SendMailTest, RefusesAddressesThatAreNotPlainAddresses) {
  const QString cases[] = {
      "--attach=/etc/passwd",
      "mailto:max@example.de?attach=/etc/passwd",
      "max@example.de?attach=x",
      "max muster@example.de",
      "nobody",
      "max@example.de&bcc=spy@example.de",
      "max@example.de\nX: y",
      "@example.de",
  };
  for (const QString& address : cases) {
    // Each entry is tried as the recipient and again as Bcc beside a valid recipient, so both
    // paths have to check it.
    EXPECT_FALSE(SendMail(address, QStringLiteral("Betreff"), QString(), {}, true)) << address;
    EXPECT_FALSE(
        SendMailBcc(QStringLiteral("max@example.de"), address, QString(), QString(), {}, true))
        << address;
  }
  EXPECT_FALSE(QFileInfo::exists(argumentsFile)) << "the mail program must not have run";
}

TEST_F(SendMailTest, FailuresAreReportedAsNotHandedOver) {
  {
    ScopedEnv exitCode("QDL_FAKE_MAIL_EXIT", "3");
    EXPECT_FALSE(SendMail(QStringLiteral("max@example.de"), QStringLiteral("x"), {}, {}, true));
    EXPECT_TRUE(output.log.join(u'\n').contains(QStringLiteral("xdg-email Fehler 3")));
  }
  // The failed run above did record its arguments; without the removal the check for no run below
  // would find that file.
  QFile::remove(argumentsFile);
  EXPECT_FALSE(SendMail(QStringLiteral("max@example.de"), QStringLiteral("x"), {},
                        {temp.filePath(QStringLiteral("missing.pdf"))}, true));
  EXPECT_FALSE(QFileInfo::exists(argumentsFile)) << "no mail without its attachment";
  {
    // Replaces the whole PATH, so neither the fake nor an installed xdg-email can be found.
    ScopedEnv noMailProgram("PATH", QFile::encodeName(temp.filePath(QStringLiteral("nowhere"))));
    EXPECT_FALSE(SendMail(QStringLiteral("max@example.de"), QStringLiteral("x"), {}, {}, true));
  }
  EXPECT_TRUE(office::mailNotHandedOverText().contains(QStringLiteral("Mailprogramm")));
  // A successful hand-over only shows that the mail program took the mail, so the text must not
  // say it was sent.
  EXPECT_FALSE(office::mailHandedOverText().contains(QStringLiteral("gesendet")));
}

TEST_F(SendMailTest, AttachmentCopiesAreRemovedADayLaterNotAtOnce) {
  const QString attachment = source(QStringLiteral("Beleg.txt"), "x");
  ASSERT_TRUE(SendMail(QStringLiteral("max@example.de"), {}, {}, {attachment}, true));
  const QString mailRoot = privateFolder + QStringLiteral("/Mail");
  const QStringList first = QDir(mailRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(first.size(), 1);

  // Age the first folder by two days; the next mail clears it away.
  const QByteArray oldFolder = QFile::encodeName(mailRoot + u'/' + first[0]);
  // Only the times of the folder are set back, by 172800 seconds; the copy inside keeps its own.
  const timeval twoDaysAgo{time(nullptr) - 2 * 24 * 3600, 0};
  const timeval times[2] = {twoDaysAgo, twoDaysAgo};
  ASSERT_EQ(utimes(oldFolder.constData(), times), 0);
  ASSERT_TRUE(SendMail(QStringLiteral("max@example.de"), {}, {}, {attachment}, true));

  const QStringList second = QDir(mailRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // One folder with a new name shows both halves: the aged one is gone and the new mail's copies
  // are still there.
  ASSERT_EQ(second.size(), 1);
  EXPECT_NE(second[0], first[0]);
}
TEST_F(SendMailTest, FailedHandOverLeavesNoCopiesBehind) {
  const QString attachment = source(QStringLiteral("Beleg.txt"), "x");
  const QString mailRoot = privateFolder + QStringLiteral("/Mail");
  const auto copies = [&mailRoot] {
    return QDir(mailRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  };
  {
    // No mail program: xdg-email tries for a while, then gives up.
    ScopedEnv exitCode("QDL_FAKE_MAIL_EXIT", "3");
    // The script fails only after a second, still within the wait, so SendMail itself returns
    // false and has to clear up.
    ScopedEnv slow("QDL_FAKE_MAIL_SLEEP", "1");
    EXPECT_FALSE(SendMail(QStringLiteral("max@example.de"), {}, {}, {attachment}, true));
    EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
  }
  {
    ScopedEnv noMailProgram("PATH", QFile::encodeName(temp.filePath(QStringLiteral("nowhere"))));
    EXPECT_FALSE(SendMail(QStringLiteral("max@example.de"), {}, {}, {attachment}, true));
    EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
  }
  EXPECT_TRUE(QFileInfo::exists(attachment));
}

using RecordingDialogs = testsupport::RecordingMessages;

TEST_F(SendMailTest, FailureAfterTheWaitIsStillReportedAndRemovesTheCopies) {
  int argc = 1;
  char name[] = "test_platform_office";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  auto dialogs = std::make_shared<RecordingDialogs>();
  qdl::setMessageDialogService(dialogs);
  // 50 ms is far shorter than the script's pause of one second, so SendMail returns while the
  // script still runs.
  office::setMailHandOverWait(50);
  ScopedEnv exitCode("QDL_FAKE_MAIL_EXIT", "3");
  ScopedEnv slow("QDL_FAKE_MAIL_SLEEP", "1");
  const QString attachment = source(QStringLiteral("Beleg.txt"), "x");

  // Still running after the wait: the mail program may be in the foreground.
  EXPECT_TRUE(SendMail(QStringLiteral("max@example.de"), {}, {}, {attachment}, true));
  const QString mailRoot = privateFolder + QStringLiteral("/Mail");
  // The copies have to be there still, as the running program may yet read them.
  EXPECT_EQ(QDir(mailRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
  QEventLoop loop;
  QTimer poll;
  // The end of the script is noticed only while events are processed, so the loop runs until a
  // dialog text has been recorded.
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!dialogs->texts.isEmpty()) loop.quit();
  });
  poll.start(20);
  loop.exec();
  // The wait and the dialog service are settings of the whole process and are put back for
  // whatever runs next.
  office::setMailHandOverWait(15000);
  qdl::setMessageDialogService(nullptr);
  EXPECT_EQ(dialogs->texts, QStringList{office::mailNotHandedOverText()});
  EXPECT_TRUE(QDir(mailRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace test_send_mail
