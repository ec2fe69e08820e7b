// mailto links and what the desktop is asked to open.

#include "platform/office/uMailTo.h"
#include "platform/office/uShellOpen.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace test_mail_to {
struct MailToCase {
  const char* name;
  QString to, cc, bcc, subject, body;
  const char* link;
};

TEST(MailToUrl, EncodesEveryPartAsUtf8WithoutPlusForSpaces) {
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
    EXPECT_EQ(url.toEncoded(), QByteArray(c.link)) << c.name;
  }
}

class ShellOpenTest : public testing::Test {
 protected:
  void SetUp() override {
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
  ShellOpen(QString());
  ShellOpen(QStringLiteral("https://example.de/hilfe?x=1"));
  ASSERT_EQ(opened.size(), 3);
  EXPECT_EQ(opened[0].toEncoded(), "mailto:max@example.de");
  EXPECT_EQ(opened[1].toEncoded(), "mailto:max@example.de?bcc=chef@example.de");
  EXPECT_EQ(opened[2].toEncoded(), "https://example.de/hilfe?x=1");
}

TEST(ShellTargetUrl, TellsPathsFromWebAddresses) {
  const QString here = QDir::currentPath();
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
}  // namespace test_mail_to
