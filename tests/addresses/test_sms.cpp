// SMS sending against a real HTTP server on loopback (and https with a certificate made for the
// test): the exact request, the answers the service gives and the ways it fails, the log rows
// written only for a message the service took, the numbers of the lists, the account options.

#include "addresses/AddressesService.h"
#include "addresses/SmsSending.h"
#include "base/uDebugLog.h"
#include "framework/config/uIniDaten.h"
#include "framework/ui/uEnhEdit.h"
#include "tests/addresses/MailMergeTestSupport.h"

#include <QtCore/QProcess>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableWidget>

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace test_sms {

TEST(SmsNumbers, ListNumbersAreMadePlainOrRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"+39 333-123 4567", "3331234567"},
      {"333 1234567 (Büro)", "3331234567"},
      {"  0039 333_1234567", "3331234567"},
      {"0039/333 1234567", ""},  // the slash comes first: no digit is kept
      {"0471 123456", ""},       // leading 0
      {"1234567", ""},           // seven digits
      {"12345678", "12345678"},
      {"3400391234", "3400391234"},          // 0039 in the middle stays
      {"33300391234567", "33300391234567"},  // and so does +39 further on
      {"333+39123456", ""},                  // the digits before the "+" are too few
  };
  for (const auto& [number, expected] : cases)
    EXPECT_EQ(qdl::normalizeSmsNumber(QString::fromUtf8(number)), QString::fromUtf8(expected))
        << number;
}

// The service as a loopback server: records each request and answers as the test says.
class SmsService {
 public:
  struct Request {
    std::string body, contentType, acceptCharset, version, path;
  };
  explicit SmsService(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : server_(std::move(server)) {
    server_->Post("/QuendorSMS",
                  [this](const httplib::Request& request, httplib::Response& response) {
                    {
                      std::lock_guard<std::mutex> guard(mutex_);
                      requests_.push_back({request.body, request.get_header_value("Content-Type"),
                                           request.get_header_value("Accept-Charset"),
                                           request.version, request.path});
                    }
                    if (hang_) {
                      // A service that does not answer until the test lets it (after the client
                      // gave up).
                      std::unique_lock<std::mutex> lock(mutex_);
                      released_.wait_for(lock, std::chrono::seconds(30), [this] { return !hang_; });
                    }
                    response.status = status_;
                    response.set_content(answer_, "application/json");
                  });
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
  }
  ~SmsService() {
    Release();
    server_->stop();
    thread_.join();
  }
  void Answer(int status, const std::string& body, bool hang = false) {
    std::lock_guard<std::mutex> guard(mutex_);
    status_ = status;
    answer_ = body;
    hang_ = hang;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      hang_ = false;
    }
    released_.notify_all();
  }
  QString Url(const char* scheme = "http") const {
    return QStringLiteral("%1://127.0.0.1:%2/QuendorSMS").arg(QLatin1String(scheme)).arg(port_);
  }
  std::vector<Request> Requests() {
    std::lock_guard<std::mutex> guard(mutex_);
    return requests_;
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Request> requests_;
  int status_ = 200;
  std::string answer_;
  bool hang_ = false;
  std::condition_variable released_;
};

class SmsWindow : public mergetest::MergeFixture {
 protected:
  void SetUp() override {
    MergeFixture::SetUp();
    writeSettings("", "[SMS]\nUser=verein\nPassword=geheim\nSendername=Quendorlast\n");
    qdl::setDebugLogSink([this](const QString& label, const QString& text) {
      debugLog << label + QStringLiteral(": ") + text;
    });
    form = std::make_unique<TfmSendSMS>();
    form->SendTimeoutMs = 60000;  // the bound of a hang, not a wait for the clock
    IniDaten.Allgemein.WebserviceUrlSMS = service.Url();
  }
  void TearDown() override {
    form.reset();
    IniDaten.Allgemein.WebserviceUrlSMS.clear();
    qdl::setDebugLogSink({});
    MergeFixture::TearDown();
  }
  void Fill() {
    form->AddNumber(QStringLiteral("+39 333-123 4567"), QStringLiteral("Müller Anna"));
    form->AddNumber(QStringLiteral("3401111111"), QStringLiteral("Groß Eva"));
    form->meText->setPlainText(QStringLiteral("Treffen am Montag\num 9 Uhr \"pünktlich\""));
  }
  QStringList Lines() const {
    return form->meMeldung->toPlainText().split(u'\n', Qt::SkipEmptyParts);
  }

  SmsService service;
  std::unique_ptr<TfmSendSMS> form;
  QStringList debugLog;
};

TEST_F(SmsWindow, SentMessageIsTheExactRequestAndEachRecipientIsLogged) {
  service.Answer(200, R"({"blockId":"B-4711","message":""})");
  Fill();
  form->AddNumber(QStringLiteral("333 1234567"), QStringLiteral("Andere"));  // listed already
  form->cbTestmodus->setChecked(true);
  form->sbSendenClick();

  const auto requests = service.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].body,
            "{\"user\":\"verein\",\"passwort\":\"geheim\",\"accountingUid\":\"Quendorlast\","
            "\"absendernummer\":\"\",\"absendername\":\"Quendorlast\",\"text\":\"Treffen am "
            "Montag\\r\\num 9 Uhr \\\"pünktlich\\\"\\r\\n\",\"testmode\":true,\"empfaenger\":["
            "\"3331234567\",\"3401111111\"]}");
  EXPECT_EQ(requests[0].contentType, "application/json");
  EXPECT_EQ(requests[0].acceptCharset, "utf-8");
  EXPECT_EQ(requests[0].version, "HTTP/1.1");

  EXPECT_EQ(Lines(), (QStringList{QStringLiteral("Nicht in die Liste übernommen:"),
                                  QStringLiteral("Andere: Nummer 3331234567 ist schon in der "
                                                 "Liste (Müller Anna)"),
                                  QStringLiteral("SMS gesendet an 3331234567: B-4711"),
                                  QStringLiteral("SMS gesendet an 3401111111: B-4711")}));
  EXPECT_EQ(dialogs->texts,
            QStringList{QStringLiteral("SMS gesendet. Bitte die Meldungen kontrollieren.")});
  EXPECT_EQ(
      rows(QStringLiteral("select NUMMER, TEXT, RESULTTEXT, INSERTUSER, char_length(SENDE_ZEIT) "
                          "from SENDSMS order by NUMMER")),
      (QStringList{
          QStringLiteral("3331234567|Treffen am Montag\num 9 Uhr \"pünktlich\"|B-4711|TESTER|5"),
          QStringLiteral("3401111111|Treffen am Montag\num 9 Uhr \"pünktlich\"|B-4711|TESTER|5")}));
  // The answer goes to the debug log, the request with its password does not.
  EXPECT_THAT(debugLog, testing::Contains(
                            QStringLiteral("Response: {\"blockId\":\"B-4711\",\"message\":\"\"}")));
  EXPECT_FALSE(debugLog.join(u'\n').contains(QStringLiteral("geheim")));

  // The protocol's columns show their values whole, the window widening for them (it stayed as
  // wide as the message page, the text cut to its first words).
  form->show();
  QCoreApplication::sendPostedEvents();
  const int openedWidth = form->width();
  form->pc->setCurrentWidget(form->tsProtokoll);
  QCoreApplication::sendPostedEvents();
  QTableWidget* log = form->cxGridSendsms;
  ASSERT_EQ(log->rowCount(), 2);
  EXPECT_EQ(log->item(0, 6)->text(), QStringLiteral("B-4711"));
  EXPECT_EQ(log->item(1, 4)->text(), QStringLiteral("TESTER"));
  for (int column = 0; column < log->columnCount(); ++column)
    EXPECT_GE(log->columnWidth(column),
              log->fontMetrics().horizontalAdvance(log->item(0, column)->text().section(u'\n', 0, 0)))
        << column;
  EXPECT_GT(form->width(), openedWidth);
  EXPECT_LE(log->horizontalHeader()->length(), log->viewport()->width()) << "no sideways scrolling";
}

TEST_F(SmsWindow, EveryFailedAnswerIsReportedPerRecipientAndNothingIsLogged) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool hang;
    const char* error;  // part of the result line
  };
  const Case cases[] = {
      {"empty blockId with message", 200, R"({"blockId":"","message":"Guthaben aufgebraucht"})",
       false, ": Guthaben aufgebraucht"},
      {"missing blockId", 200, R"({"message":"Benutzer unbekannt"})", false, "blockId"},
      {"bad JSON", 200, "{blockId: 5", false, ": "},
      {"empty body", 200, "", false, ": "},
      {"server error", 500, R"({"blockId":"B-1"})", false, "HTTP-Status 500"},
      {"time-out", 200, R"({"blockId":"B-2"})", true, ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form = std::make_unique<TfmSendSMS>();
    // A service that answers gets a deadline no busy machine reaches; the hanging one a short one.
    form->SendTimeoutMs = c.hang ? 400 : 60000;
    dialogs->texts.clear();
    service.Answer(c.status, c.body, c.hang);
    Fill();
    form->sbSendenClick();
    service.Release();
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("SMS NICHT gesendet an 3331234567")));
    EXPECT_THAT(lines[1].toStdString(), testing::HasSubstr(c.error));
    EXPECT_EQ(
        dialogs->texts,
        QStringList{QStringLiteral("SMS NICHT gesendet. Bitte die Meldungen kontrollieren.")});
    EXPECT_TRUE(rows(QStringLiteral("select ID from SENDSMS")).isEmpty());
  }
}

// A loopback server that answers every POST with handler; counts what it sent through
// content providers, and lets a handler that holds back wait until the test is done.
class HostileService {
 public:
  using Handler = std::function<void(HostileService&, const httplib::Request&, httplib::Response&)>;
  explicit HostileService(Handler handler) : handler_(std::move(handler)) {
    server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
      ++requests;
      handler_(*this, request, response);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~HostileService() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      done_ = true;
    }
    finished_.notify_all();
    server_.stop();
    thread_.join();
  }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/QuendorSMS").arg(port_); }
  // Waits for the pace of a trickling answer; false once the test is done.
  bool Pause(std::chrono::milliseconds pace) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !finished_.wait_for(lock, pace, [this] { return done_; });
  }

  std::atomic<int> requests{0};
  std::atomic<long long> sent{0};

 private:
  Handler handler_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
};

// A service that trickles, floods, echoes or sends elsewhere: the window gives up within its
// time, reads no more than a small answer, logs a prefix without the password and follows no
// redirect; nothing is logged as sent.
TEST_F(SmsWindow, HostileServicesEndInAFailureWithinTimeAndBounds) {
  constexpr long long kFlood = 400LL << 20;
  // As over a real line: the blocks come a little apart. (On loopback without pause, Qt's reader
  // of chunked answers reads on as long as the socket holds data, before the reply sees any; its
  // network thread also reads on while a loaded machine keeps the window's thread waiting, so the
  // pace leaves the bound below far out of reach of a wait of seconds.)
  auto flood = [](HostileService& self, httplib::DataSink& sink) {
    const std::string block(64 * 1024, 'x');
    while (self.sent < kFlood) {
      if (!self.Pause(std::chrono::milliseconds(10)) || !sink.write(block.data(), block.size()))
        return false;
      self.sent += static_cast<long long>(block.size());
    }
    if (sink.done) sink.done();  // a chunked answer ends so
    return true;
  };
  HostileService elsewhere([](HostileService&, const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"blockId":"X-1"})", "application/json");
  });
  struct Case {
    const char* name;
    HostileService::Handler handler;
    const char* error;  // part of the result line
    int timeoutMs = 20000;  // far beyond what reading the first megabytes takes
  };
  const Case cases[] = {
      {"one byte now and then",
       [](HostileService& self, const httplib::Request&, httplib::Response& response) {
         response.set_chunked_content_provider(
             "application/json", [&self](size_t, httplib::DataSink& sink) {
               while (self.Pause(std::chrono::milliseconds(200)))
                 if (!sink.write(" ", 1)) return false;
               return false;
             });
       },
       "nicht innerhalb der Frist von 1 s", 1000},
      {"400 MB announced",
       [&](HostileService& self, const httplib::Request&, httplib::Response& response) {
         response.set_content_provider(
             kFlood, "application/json",
             [&self, &flood](size_t, size_t, httplib::DataSink& sink) { return flood(self, sink); });
       },
       "größer als 64 KB"},
      {"400 MB in chunks",
       [&](HostileService& self, const httplib::Request&, httplib::Response& response) {
         response.set_chunked_content_provider(
             "application/json",
             [&self, &flood](size_t, httplib::DataSink& sink) { return flood(self, sink); });
       },
       "größer als 64 KB"},
      {"the request echoed",
       [](HostileService&, const httplib::Request& request, httplib::Response& response) {
         response.set_content(request.body, "application/json");
       },
       "blockId"},
      {"sent on elsewhere",
       [&](HostileService&, const httplib::Request&, httplib::Response& response) {
         response.set_redirect(elsewhere.Url().toStdString(), 308);
       },
       "HTTP-Status 308"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostileService hostile(c.handler);
    IniDaten.Allgemein.WebserviceUrlSMS = hostile.Url();
    form = std::make_unique<TfmSendSMS>();
    form->SendTimeoutMs = c.timeoutMs;
    form->edPassword->setText(QStringLiteral("ge\"heim\\"));
    dialogs->texts.clear();
    debugLog.clear();
    Fill();
    form->sbSendenClick();

    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("SMS NICHT gesendet an 3331234567")));
    EXPECT_THAT(lines[1].toStdString(), testing::HasSubstr(c.error));
    EXPECT_TRUE(rows(QStringLiteral("select ID from SENDSMS")).isEmpty());
    EXPECT_EQ(hostile.requests, 1);
    EXPECT_EQ(elsewhere.requests, 0);
    EXPECT_LT(hostile.sent, 64LL << 20) << "the answer was read on";
    ASSERT_EQ(debugLog.size(), 1);
    EXPECT_TRUE(debugLog[0].startsWith(QStringLiteral("Response: ")));
    EXPECT_LE(debugLog[0].size(), qdl::kSmsLoggedAnswerChars + 40);
    EXPECT_FALSE(debugLog[0].contains(QStringLiteral("heim"))) << debugLog[0].toStdString();
  }
}

TEST_F(SmsWindow, HttpsIsSentOnlyToATrustedCertificate) {
  QTemporaryDir certs;
  const QString key = certs.filePath(QStringLiteral("key.pem"));
  const QString cert = certs.filePath(QStringLiteral("cert.pem"));
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                 key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
                 QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                 QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
  if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
    GTEST_SKIP() << "openssl could not make a test certificate";
  SmsService secure(std::make_unique<httplib::SSLServer>(QFile::encodeName(cert).constData(),
                                                         QFile::encodeName(key).constData()));
  secure.Answer(200, R"({"blockId":"S-1"})");
  IniDaten.Allgemein.WebserviceUrlSMS = secure.Url("https");

  Fill();
  form->sbSendenClick();
  EXPECT_TRUE(Lines().value(0).startsWith(QStringLiteral("SMS NICHT gesendet an")))
      << "unknown issuer";
  EXPECT_TRUE(rows(QStringLiteral("select ID from SENDSMS")).isEmpty());

  const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
  QSslConfiguration trusted = before;
  trusted.addCaCertificates(QSslCertificate::fromPath(cert));
  QSslConfiguration::setDefaultConfiguration(trusted);
  form->sbSendenClick();
  QSslConfiguration::setDefaultConfiguration(before);
  EXPECT_EQ(Lines().value(0), QStringLiteral("SMS gesendet an 3331234567: S-1"));
  EXPECT_EQ(rows(QStringLiteral("select count(*) from SENDSMS")), QStringList{QStringLiteral("2")});
}

// Nothing is sent while something is missing, and the message names each missing part: numbers,
// text, the account's fields (their page comes up with the first one focused), the service.
TEST_F(SmsWindow, NothingIsSentWithoutNumbersChecksOrServiceAddressAndTheMessageSaysWhy) {
  const QString cannot = QStringLiteral("Die SMS kann nicht gesendet werden:\n");
  form->meText->setPlainText(QStringLiteral("Text"));
  form->sbSendenClick();
  EXPECT_EQ(dialogs->texts, QStringList{cannot + QStringLiteral("Es ist keine Nummer angegeben.")});

  dialogs->texts.clear();
  Fill();
  form->edAccountingUid->clear();
  form->sbSendenClick();
  EXPECT_EQ(dialogs->texts,
            QStringList{cannot + QStringLiteral("Abrechnungskennung muss angegeben werden.")});
  EXPECT_EQ(form->pc->currentWidget(), form->tsOptionen);

  // No account at all.
  dialogs->texts.clear();
  for (TEnhEdit* edit : {form->edUser, form->edPassword, form->edSendername}) edit->clear();
  form->meText->clear();
  form->sbSendenClick();
  EXPECT_EQ(dialogs->texts,
            QStringList{cannot + QStringLiteral("Text muss angegeben werden.\nBenutzer muss "
                                                "angegeben werden.\nPasswort muss angegeben "
                                                "werden.\nSendername muss angegeben werden.\n"
                                                "Abrechnungskennung muss angegeben werden.")});
  EXPECT_TRUE(service.Requests().empty());

  Fill();
  form->edUser->setText(QStringLiteral("verein"));
  form->edPassword->setText(QStringLiteral("geheim"));
  form->edSendername->setText(QStringLiteral("Quendorlast"));
  form->edAccountingUid->setText(QStringLiteral("Quendorlast"));
  IniDaten.Allgemein.WebserviceUrlSMS.clear();
  dialogs->texts.clear();
  form->sbSendenClick();
  ASSERT_EQ(dialogs->texts.size(), 1);
  EXPECT_TRUE(dialogs->texts[0].startsWith(QStringLiteral("SMS Programm nicht konfiguriert\n")))
      << dialogs->texts[0].toStdString();
  EXPECT_TRUE(
      dialogs->texts[0].contains(QStringLiteral("\"WebserviceUrlSMS\" im Abschnitt "
                                                "[Allgemein]")));
  EXPECT_TRUE(service.Requests().empty());
}

// Any page can be left with fields empty, so that the account is set up before the text is
// written; "Speichern" names what the account lacks and writes nothing until it is complete, then
// says that it saved.
TEST_F(SmsWindow, PagesAreLeftWithFieldsEmptyAndSavingTheAccountNamesWhatIsMissing) {
  form->show();
  QApplication::setActiveWindow(form.get());
  for (QWidget* page : {form->tsOptionen, form->tsProtokoll, form->tsMaster, form->tsOptionen}) {
    form->pc->setCurrentWidget(page);
    EXPECT_EQ(form->pc->currentWidget(), page) << page->objectName().toStdString();
  }
  form->edUser->clear();
  form->edUser->setFocus();
  form->pc->setCurrentWidget(form->tsMaster);
  EXPECT_EQ(form->pc->currentWidget(), form->tsMaster);
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();

  form->edSendername->clear();
  form->btnSpeichernClick();
  EXPECT_EQ(dialogs->texts,
            QStringList{QStringLiteral("Die Einstellungen können nicht gespeichert werden:\n"
                                       "Benutzer muss angegeben werden.\nSendername muss "
                                       "angegeben werden.")});
  EXPECT_EQ(form->pc->currentWidget(), form->tsOptionen);
  EXPECT_EQ(QApplication::focusWidget(), form->edUser);
  EXPECT_EQ(TfmSendSMS().edUser->text(), QStringLiteral("verein")) << "nothing written";

  dialogs->texts.clear();
  form->edUser->setText(QStringLiteral("neu"));
  form->edSendername->setText(QStringLiteral("Verein"));
  form->btnSpeichernClick();
  EXPECT_EQ(dialogs->texts, QStringList{QStringLiteral("Die SMS-Zugangsdaten wurden gespeichert.")});
  EXPECT_EQ(TfmSendSMS().edUser->text(), QStringLiteral("neu"));
}

// An account no longer used is removed by saving it emptied, which says so; a partly emptied one is
// still refused, and the sender number alone is no account.
TEST_F(SmsWindow, AnEmptiedAccountSavedLeavesTheSettingsAndAPartlyFilledOneIsRefused) {
  const QString cannot = QStringLiteral("Die Einstellungen können nicht gespeichert werden:\n");
  const QString all = QStringLiteral(
      "Benutzer muss angegeben werden.\nPasswort muss angegeben werden.\nSendername muss "
      "angegeben werden.\nAbrechnungskennung muss angegeben werden.");
  const auto iniText = [&] {
    QFile ini(QDir(config).filePath(GlobalIniFileName()));
    return ini.open(QIODevice::ReadOnly) ? QString::fromUtf8(ini.readAll()) : QString();
  };
  form->edUser->setText(QStringLiteral("verein"));
  form->edPassword->setText(QStringLiteral("geheim"));
  form->edSendername->setText(QStringLiteral("Verein"));
  form->btnSpeichernClick();
  ASSERT_TRUE(iniText().contains(QStringLiteral("[SMS]")));

  const std::initializer_list<TEnhEdit*> account{form->edUser, form->edPassword, form->edSendername,
                                                 form->edSendernummer, form->edAccountingUid};
  for (TEnhEdit* edit : account) edit->clear();
  form->edSendernummer->setText(QStringLiteral("3330000000"));
  dialogs->texts.clear();
  form->btnSpeichernClick();
  EXPECT_EQ(dialogs->texts, QStringList{cannot + all});
  EXPECT_EQ(TfmSendSMS().edUser->text(), QStringLiteral("verein")) << "nothing written";

  form->edSendernummer->clear();
  dialogs->texts.clear();
  form->btnSpeichernClick();
  EXPECT_EQ(dialogs->texts,
            QStringList{QStringLiteral("Die SMS-Zugangsdaten wurden entfernt, da alle Felder leer "
                                       "sind. Ohne sie kann keine SMS gesendet werden.")});
  const QString text = iniText();
  EXPECT_FALSE(text.contains(QStringLiteral("[SMS]"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("verein"))) << text.toStdString();
  TfmSendSMS again;
  EXPECT_TRUE(again.edUser->text().isEmpty());
  EXPECT_TRUE(again.edPassword->text().isEmpty());
}

TEST_F(SmsWindow, OptionsAreSavedWithThePasswordScrambled) {
  EXPECT_EQ(form->edPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(form->edAccountingUid->text(), QStringLiteral("Quendorlast")) << "its default";
  form->edPassword->setText(QStringLiteral("neu geheim"));
  form->edSendernummer->setText(QStringLiteral("3330000000"));
  form->cbTestmodus->setChecked(true);
  form->btnSpeichernClick();
  QFile ini(QDir(config).filePath(GlobalIniFileName()));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(ini.readAll());
  EXPECT_FALSE(text.contains(QStringLiteral("neu geheim")));
  EXPECT_TRUE(text.contains(QStringLiteral("Password=#"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Sendernummer=3330000000")));
  EXPECT_FALSE(text.contains(QStringLiteral("Testmod"), Qt::CaseInsensitive));
  EXPECT_FALSE(text.contains(QStringLiteral("Test Mod"), Qt::CaseInsensitive));

  TfmSendSMS again;
  EXPECT_EQ(again.edPassword->text(), QStringLiteral("neu geheim"));
  EXPECT_FALSE(again.cbTestmodus->isChecked());
}

TEST_F(SmsWindow, SameNumberTwiceKeepsTheFirstName) {
  form->AddNumber(QStringLiteral("3331234567"), QStringLiteral("Erste"));
  form->AddNumber(QStringLiteral("+39 333 1234567"), QStringLiteral("Zweite"));
  form->AddNumber(QStringLiteral("0471 123456"), QStringLiteral("Festnetz"));
  EXPECT_EQ(form->Numbers(), QStringList{QStringLiteral("3331234567")});
  EXPECT_EQ(form->cxGridNummern->item(0, 1)->text(), QStringLiteral("Erste"));
  EXPECT_EQ(form->cxGridNummern->rowCount(), 2) << "and the row for new entries";
  // Those left out are named, and shown in the messages when the window opens.
  form->AddNumber(QString(), QStringLiteral("Öttl Jürgen"));
  EXPECT_EQ(form->Dropped,
            (QStringList{QStringLiteral("Zweite: Nummer 3331234567 ist schon in der Liste (Erste)"),
                         QStringLiteral("Festnetz: 0471 123456 ist keine Mobilnummer"),
                         QStringLiteral("Öttl Jürgen: keine Mobilnummer")}));
  form->show();
  EXPECT_EQ(Lines(), QStringList{QStringLiteral("Nicht in die Liste übernommen:")} + form->Dropped);
  form->ClearNumbers();
  EXPECT_TRUE(form->Dropped.isEmpty());
}

}  // namespace test_sms
