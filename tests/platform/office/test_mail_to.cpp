// mailto links and what the desktop is asked to open.

#include "platform/office/uMailTo.h"
#include "platform/office/uShellOpen.h"
#include "tests/platform/office/OfficeTestSupport.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

namespace test_mail_to {
// Checks how mail links are built and what is handed to the desktop to open. The first test
// compares finished links byte by byte. The next ones put a handler in place of the desktop, which
// records each address and reports success, so nothing really opens. The last test goes all the
// way to a started process, with a small script in the role of xdg-open, and follows its exit code
// back to the return value, the log or a later dialog.
struct MailToCase {
  const char* name;
  QString to, cc, bcc, subject, body;
  const char* link;
};

TEST(MailToUrl, EncodesEveryPartAsUtf8WithoutPlusForSpaces) {
  // Empty parts are left out, and the others follow in the order cc, bcc, subject, body.
  // Semicolons between addresses become commas and a trailing separator is dropped. Spaces become
  // %20 because a mail program may show a plus sign as it stands, and a real plus becomes %2B. A
  // lone line feed and an existing CR LF both end up as a single %0D%0A.
  const MailToCase cases[] = {
      {"address alone", "max@example.de", {}, {}, {}, {}, "mailto:max@example.de"},
      {"blind copy",
       "max@example.de",
       {},
       "chef@example.de",
       {},
       {},
       "mailto:max@example.de?bcc=chef@example.de"},
      {"several addresses",
       "max@example.de; eva@example.de,",
       "a@x.de;b@x.de",
       {},
       {},
       {},
       "mailto:max@example.de,eva@example.de?cc=a@x.de,b@x.de"},
      {"space and umlauts",
       "max@example.de",
       {},
       {},
       "Grüße aus Köln",
       {},
       "mailto:max@example.de?subject=Gr%C3%BC%C3%9Fe%20aus%20K%C3%B6ln"},
      {"delimiters in values",
       "max@example.de",
       {},
       {},
       "a+b & c=d #1?",
       {},
       "mailto:max@example.de?subject=a%2Bb%20%26%20c%3Dd%20%231%3F"},
      {"line breaks become CR LF",
       "max@example.de",
       {},
       {},
       {},
       "Zeile 1\nZeile 2\r\nEnde",
       "mailto:max@example.de?body=Zeile%201%0D%0AZeile%202%0D%0AEnde"},
      {"a query smuggled in the address stays part of it",
       "max@example.de?attach=/etc/passwd",
       {},
       {},
       {},
       {},
       "mailto:max@example.de%3Fattach%3D%2Fetc%2Fpasswd"},
      {"every part in order", "max@example.de", "cc@x.de", "bcc@x.de", "S", "B",
       "mailto:max@example.de?cc=cc@x.de&bcc=bcc@x.de&subject=S&body=B"},
  };
  for (const MailToCase& c : cases) {
    const QUrl url = office::mailToUrl(c.to, c.cc, c.bcc, c.subject, c.body);
    EXPECT_TRUE(url.isValid()) << c.name;
    // The encoded bytes are compared, since the readable form of a QUrl can hide whether a
    // character was escaped.
    EXPECT_EQ(url.toEncoded(), QByteArray(c.link)) << c.name;
  }
}

class ShellOpenTest : public testing::Test {
 protected:
  void SetUp() override {
    // The handler holds a pointer to this fixture, so TearDown has to remove it before the object
    // and its list are gone.
    office::setShellOpenHandler([this](const QUrl& url) {
      opened << url;
      return true;
    });
  }
  void TearDown() override { office::setShellOpenHandler({}); }
  QList<QUrl> opened;
};

TEST_F(ShellOpenTest, OpensMailtoLinksAndTargetsThroughTheDesktop) {
  OpenMailTo(QStringLiteral("max@example.de"), QString());
  OpenMailTo(QStringLiteral("max@example.de"), QStringLiteral("chef@example.de"));
  // An empty target opens nothing, which is why four calls leave only three addresses.
  ShellOpen(QString());
  ShellOpen(QStringLiteral("https://example.de/hilfe?x=1"));
  ASSERT_EQ(opened.size(), 3);
  EXPECT_EQ(opened[0].toEncoded(), "mailto:max@example.de");
  EXPECT_EQ(opened[1].toEncoded(), "mailto:max@example.de?bcc=chef@example.de");
  EXPECT_EQ(opened[2].toEncoded(), "https://example.de/hilfe?x=1");
}

TEST(ShellTargetUrl, TellsPathsFromWebAddresses) {
  const QString here = QDir::currentPath();
  // A relative path is taken from the current folder, and a bare www address gets http in front.
  // The Windows path could be read as an address with the scheme c, but counts as a file name
  // here, with its backslashes kept.
  const struct {
    QString target;
    QUrl url;
  } cases[] = {
      {"/home/user/Brief 1.pdf", QUrl::fromLocalFile("/home/user/Brief 1.pdf")},
      {"Brief.pdf", QUrl::fromLocalFile(here + "/Brief.pdf")},
      {"https://example.de/x", QUrl("https://example.de/x")},
      {"mailto:max@example.de", QUrl("mailto:max@example.de")},
      {"www.example.de/support", QUrl("http://www.example.de/support")},
      {"c:\\daten\\brief.pdf", QUrl::fromLocalFile(here + "/c:\\daten\\brief.pdf")},
  };
  for (const auto& c : cases) EXPECT_EQ(office::shellTargetUrl(c.target), c.url) << c.target;
}
// A local file goes to xdg-open (here a fake one first on PATH), whose answer tells whether a
// program took it: at once, or later when it was still running after the wait.
TEST(ShellOpenFile, SaysWhetherAProgramTookTheFile) {
  // QCoreApplication keeps a reference to argc and uses argv as long as it lives, so both are
  // locals declared ahead of it.
  int argc = 1;
  char name[] = "test_platform_office";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString bin = temp.filePath(QStringLiteral("bin"));
  ASSERT_TRUE(QDir().mkpath(bin));
  // The script appends its argument to a file, sleeps if told to and ends with the wanted exit
  // code, 0 by default. The test steers it through the environment alone.
  WriteFile(bin + QStringLiteral("/xdg-open"),
            "#!/bin/sh\n"
            "printf '%s\\n' \"$1\" >> \"$QDL_FAKE_OPEN_OUT\"\n"
            "[ -n \"$QDL_FAKE_OPEN_SLEEP\" ] && sleep \"$QDL_FAKE_OPEN_SLEEP\"\n"
            "exit \"${QDL_FAKE_OPEN_EXIT:-0}\"\n");
  // Without the owner's execute bit the search along PATH would pass over the script.
  QFile::setPermissions(bin + QStringLiteral("/xdg-open"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The old PATH stays behind the new folder, because the script itself still has to find sleep.
  const ScopedEnv searchPath("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
  const QString recorded = temp.filePath(QStringLiteral("opened"));
  const ScopedEnv recordTo("QDL_FAKE_OPEN_OUT", QFile::encodeName(recorded));
  const QString file = temp.filePath(QStringLiteral("Brief 1.docx"));
  WriteFile(file, "x");
  RecordedOutput output;
  // The stand-in ends at once: its outcome must not depend on how busy the machine is.
  office::setOpenHandOverWait(60000);

  EXPECT_TRUE(office::shellOpenDocument(QUrl::fromLocalFile(file)));
  // The name contains a space, so this also shows that the path arrives as one argument and not as
  // two.
  EXPECT_EQ(ReadFile(recorded), QFile::encodeName(file) + '\n');
  {
    // Limited to this block, so that the call after it gets exit code 0 again.
    const ScopedEnv noProgram("QDL_FAKE_OPEN_EXIT", "3");
    EXPECT_FALSE(office::shellOpenDocument(QUrl::fromLocalFile(file)));
    EXPECT_TRUE(output.log.join(u'\n').contains(QStringLiteral("xdg-open Fehler 3")));
    // A web address without a browser fails alike, rather than coming to nothing unseen.
    const QUrl page(QStringLiteral("https://download.example/flogin.aspx"));
    EXPECT_FALSE(office::shellOpenDocument(page));
    // Every call appends a line, so only the end of the file belongs to this one.
    EXPECT_TRUE(ReadFile(recorded).endsWith("https://download.example/flogin.aspx\n"));
  }
  EXPECT_TRUE(office::shellOpenDocument(QUrl(QStringLiteral("https://download.example/"))));
  // A failure known at once is told by the return value and the log; no dialog appears for it.
  EXPECT_TRUE(output.dialogs->texts.isEmpty());

  // Still running after the wait: the program may be in the foreground; its failure comes later.
  office::setOpenHandOverWait(50);
  // The script now sleeps for a second, far beyond the short wait, and then ends with 4. The call
  // therefore returns true before the failure is known, and only a dialog can still report it.
  const ScopedEnv failsLate("QDL_FAKE_OPEN_EXIT", "4");
  const ScopedEnv slow("QDL_FAKE_OPEN_SLEEP", "1");
  EXPECT_TRUE(office::shellOpenDocument(QUrl::fromLocalFile(file)));
  // The late exit is noticed only while events are processed, so the test runs a loop of its own.
  // The timer looks for a dialog every 20 milliseconds, and the loop ends once one has been
  // recorded.
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!output.dialogs->texts.isEmpty()) loop.quit();
  });
  poll.start(20);
  loop.exec();
  // The wait is a setting that outlives this test, so the short value must not stay behind for
  // others.
  office::setOpenHandOverWait(3000);
  // Exactly one dialog is expected, and it names the file that was to be opened.
  EXPECT_EQ(output.dialogs->texts, QStringList{office::noProgramText(file)});
}

}  // namespace test_mail_to
