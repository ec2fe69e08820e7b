// Edit windows on a real embedded database: a person with two detail lists opened through its
// record object in every edit mode, saved with its rows in one transaction, closed through the
// close question, paged by key in view mode, and every registered form class checked for the
// component names the program relies on.

#include "base/uProgress.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uConnectionGuard.h"
#include "framework/ui/BoundEditWindow.h"
#include "framework/ui/ColorComboBox.h"
#include "framework/ui/FrameworkTableForms.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/fProgress.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "platform/sql/CallLadder.h"
#include "tests/framework/ui/EditTestRecords.h"
#include "tests/framework/ui/TfmTestPersonEdit.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/CountedStops.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/ResumingPrompt.h"
#include "tests/support/SilentProxy.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <optional>

using edittest::TEPerson;

namespace test_edit_forms {

// Answers the dialogs from a script (mrOk once it is used up) and keeps what they said.
using ScriptedDialogs = testsupport::RecordingMessages;

// A tree of rows, held in memory only.
class TEKnoten : public TBaseDetail {
  QDL_RECORD_CLASS(TEKnoten)
 public:
  using TBaseDetail::TBaseDetail;

 protected:
  void InitSettings() override {
    TBaseDetail::InitSettings();
    Recursive = true;
  }
};

void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class BaseFormsEditTest : public ::testing::Test {
 protected:
  // The window's records, dialogs and forms on `connection`.
  void useConnection() {
    testsupport::UseForRecords(connection.get());
    dialogs = std::make_shared<ScriptedDialogs>();
    qdl::setMessageDialogService(dialogs);
    qdl::registerBaseForms();
    qdl::FormRegistry::Instance().Register(QStringLiteral("TfmTestPersonEdit"),
                                           qdl::createForm<TfmTestPersonEdit>);
    person = qdl::createRecord<TEPerson>();
  }
  void SetUp() override {
    TestApplication();
    for (const QString& sql : edittest::schema()) database.execute(sql);
    connection = database.connect();
    useConnection();
  }
  void TearDown() override {
    person.reset();
    ProcessDeletes();
    qdl::setMessageDialogService(nullptr);
    BaseConfig.Connection = nullptr;  // the case's connection goes with it
  }

  int addPerson(const QString& vkey, const QString& name, const QStringList& telefone = {},
                const QStringList& notizen = {}) {
    auto record = qdl::createRecord<TEPerson>();
    record->Clear();
    record->VKey = vkey;
    record->Name = name;
    for (const QString& nummer : telefone) {
      record->Telefone->NewRow();
      record->Telefone->Nummer = nummer;
      record->Telefone->PostRow();
    }
    for (const QString& text : notizen) {
      record->Notizen->NewRow();
      record->Notizen->Text = text;
      record->Notizen->PostRow();
    }
    record->SetModified(true);
    EXPECT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    return record->ID;
  }

  QStringList values(const QString& sql) const {
    auto statement = connection->prepare(sql);
    statement->open();
    QStringList result;
    while (statement->next()) result << statement->value(0).toString();
    statement->close();
    return result;
  }
  QStringList telefone(const QString& vkey) const {
    return values(QStringLiteral("select t.NUMMER from ETELEFON t join EPERSON p on p.ID = "
                                 "t.EPERSON_ID where p.VKEY = '%1' order by t.SORTKEY")
                      .arg(vkey));
  }
  QStringList notizen(const QString& vkey) const {
    return values(QStringLiteral("select n.TEXT from ENOTIZ n join EPERSON p on p.ID = "
                                 "n.EPERSON_ID where p.VKEY = '%1' order by n.ID")
                      .arg(vkey));
  }
  QString nameOf(const QString& vkey) const {
    const QStringList names =
        values(QStringLiteral("select NAME from EPERSON where VKEY = '%1'").arg(vkey));
    return names.value(0, QStringLiteral("(none)"));
  }

  // Opens the person's window the way the program does.
  TfmTestPersonEdit* open(TEditMode mode, int id = 0) {
    if (id) {
      EXPECT_TRUE(person->FindByID(id));
    }
    person->ShowEditForm(mode, false);
    auto* form = dynamic_cast<TfmTestPersonEdit*>(person->fmEditForm());
    EXPECT_NE(form, nullptr);
    return form;
  }
  // Typing into a control and leaving it.
  static void type(TfmTestPersonEdit* form, QLineEdit* edit, const QString& text) {
    edit->setText(text);
    edit->setModified(true);
    form->ControlExit(edit);
  }
  static QStringList nodes(const QTreeWidget* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(0);
    return texts;
  }
  static QStringList rows(const TBaseDetail& detail, const char* column) {
    QStringList texts;
    for (const auto& row : detail.Rows())
      texts << row->Value(QString::fromLatin1(column)).toString();
    return texts;
  }
  static void focusNode(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    tree->setCurrentItem(found.front());
  }
  // Confirms a phone number as a new row (New, type, Save of the page).
  static void addTelefon(TfmTestPersonEdit* form, const QString& nummer) {
    form->sbTelefonNew->click();
    type(form, form->edNummer, nummer);
    form->sbTelefonSave->click();
  }
  // Closes the window; true when it went (and freed itself).
  bool close(TfmTestPersonEdit* form) {
    const QPointer<TfmTestPersonEdit> guard(form);
    form->close();
    ProcessDeletes();
    return guard.isNull();
  }

  testsupport::TestDatabase database;
  std::unique_ptr<db::Connection> connection;
  std::shared_ptr<ScriptedDialogs> dialogs;
  std::unique_ptr<TEPerson> person;
};

TEST_F(BaseFormsEditTest, ChangedAddedAndDeletedRowsAreSavedWithTheRecord) {
  const int id = addPerson("P1", "Anna", {"111", "222", "333"}, {"alt"});
  TfmTestPersonEdit* form = open(TEditMode::emChange, id);
  EXPECT_EQ(nodes(form->tvTelefon), (QStringList{"111", "222", "333"}));
  EXPECT_EQ(form->edvKey->text(), "P1");
  EXPECT_EQ(form->windowTitle(), "Person - P1") << "the key stands in the caption";

  focusNode(form->tvTelefon, "222");
  EXPECT_EQ(form->edNummer->text(), "222");
  type(form, form->edNummer, "2222");
  form->sbTelefonSave->click();
  focusNode(form->tvTelefon, "333");
  dialogs->answers = {qdl::mrYes};
  form->sbTelefonDelete->click();
  addTelefon(form, "444");
  form->sbNotizNew->click();
  type(form, form->edNotiz, "neu");
  form->sbNotizSave->click();
  type(form, form->edName, "Anna B.");

  form->sbSave->click();
  EXPECT_TRUE(dialogs->texts.size() == 1 && dialogs->texts[0].contains("löschen"))
      << dialogs->texts.join(" | ").toStdString();
  ProcessDeletes();
  EXPECT_EQ(person->fmEditForm(), nullptr) << "the saved window closed and handed its record back";
  EXPECT_EQ(nameOf("P1"), "Anna B.");
  EXPECT_EQ(telefone("P1"), (QStringList{"111", "2222", "444"}));
  EXPECT_EQ(notizen("P1"), (QStringList{"alt", "neu"}));
}

// The lists are filled while their pages are hidden; a page opened later lays its tree out
// then, with the row numbers in their hidden column.
TEST_F(BaseFormsEditTest, ListOnAPageOpenedLaterShowsItsRowsWithTheRowNumbersHidden) {
  const int id = addPerson(QStringLiteral("P1"), QStringLiteral("Anna"),
                           {QStringLiteral("0421 1"), QStringLiteral("0421 2")});
  TfmTestPersonEdit* form = open(TEditMode::emChange, id);
  ASSERT_NE(form, nullptr);
  QCoreApplication::processEvents();
  QTreeWidget* tree = form->tvTelefon;
  ASSERT_FALSE(tree->isVisible()) << "the list's page is not the first";

  form->pc->setCurrentWidget(tree->parentWidget());
  QCoreApplication::processEvents();
  ASSERT_TRUE(tree->isVisible());
  EXPECT_TRUE(tree->isColumnHidden(1));
  EXPECT_GT(tree->columnWidth(0), 0);
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(1)->text(1),
            QString::number(form->Person->Telefone->Rows()[1]->RecordNr()));
  const QRect first = tree->visualItemRect(tree->topLevelItem(0));
  const QRect second = tree->visualItemRect(tree->topLevelItem(1));
  EXPECT_FALSE(first.isEmpty());
  EXPECT_EQ(second.top(), first.bottom() + 1);
  EXPECT_EQ(tree->itemAt(second.center()), tree->topLevelItem(1));

  focusNode(tree, QStringLiteral("0421 2"));
  EXPECT_EQ(form->edNummer->text(), QStringLiteral("0421 2")) << "the node finds its row";
  form->AskOnClose = false;
  EXPECT_TRUE(close(form));
}

TEST_F(BaseFormsEditTest, FailingDetailWriteSavesNothingAndKeepsTheWindow) {
  const int id = addPerson("P1", "Anna", {"111"}, {"alt"});
  TfmTestPersonEdit* form = open(TEditMode::emChange, id);
  type(form, form->edName, "Berta");
  addTelefon(form, "222");
  form->sbNotizNew->click();
  type(form, form->edNotiz, "verboten");
  form->sbNotizSave->click();

  form->sbSave->click();
  ProcessDeletes();
  ASSERT_EQ(person->fmEditForm(), form) << "the window stays";
  ASSERT_EQ(dialogs->texts.size(), 1);
  EXPECT_TRUE(dialogs->texts[0].startsWith("Folgender interner Fehler ist aufgetreten:"));
  EXPECT_EQ(form->edName->text(), "Berta");
  EXPECT_EQ(nodes(form->tvTelefon).mid(0, 2), (QStringList{"111", "222"}));
  EXPECT_EQ(nameOf("P1"), "Anna");
  EXPECT_EQ(telefone("P1"), QStringList{"111"});
  EXPECT_EQ(notizen("P1"), QStringList{"alt"});
}

TEST_F(BaseFormsEditTest, CloseQuestionSavesDiscardsOrKeepsTheWindow) {
  struct Case {
    const char* name;
    int answer;
    bool failingRow;
    bool closes;
    const char* savedName;
  };
  const Case cases[] = {
      {"yes", qdl::mrYes, false, true, "Neu"},
      {"no", qdl::mrNo, false, true, "Alt"},
      {"cancel", qdl::mrCancel, false, false, "Alt"},
      // A failed save keeps the window with what was typed; its message has been shown.
      {"yes, save fails", qdl::mrYes, true, false, "Alt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString key = QString::fromLatin1(c.name).left(10);
    const int id = addPerson(key, "Alt");
    TfmTestPersonEdit* form = open(TEditMode::emChange, id);
    type(form, form->edName, "Neu");
    if (c.failingRow) {
      form->sbNotizNew->click();
      type(form, form->edNotiz, "verboten");
      form->sbNotizSave->click();
    }
    dialogs->texts.clear();
    dialogs->answers = {c.answer};
    EXPECT_EQ(close(form), c.closes);
    ASSERT_GE(dialogs->texts.size(), 1U);
    EXPECT_EQ(dialogs->texts[0], "Möchten Sie die Änderungen speichern?");
    EXPECT_EQ(dialogs->texts.size(), c.failingRow ? 2U : 1U);
    EXPECT_EQ(nameOf(key), QString::fromLatin1(c.savedName));
    if (c.closes) continue;
    EXPECT_EQ(form->edName->text(), "Neu");
    EXPECT_TRUE(form->AskOnClose);
    dialogs->answers = {qdl::mrNo};
    EXPECT_TRUE(close(form));
  }
}

// The same window on a database on a server, reached through a link the test can silence.
class BaseFormsEditOnAServerTest : public BaseFormsEditTest {
 protected:
  void SetUp() override {
    server = testsupport::TestServerDatabase::create();
    if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
    TestApplication();
    for (const QString& sql : edittest::schema()) server->execute(sql);
    proxy = std::make_unique<testsupport::SilentProxy>(server->params().database);
    db::ConnectionParams through = server->params();
    through.database = proxy->database();
    through.lockTimeoutSeconds = 1;
    through.connectTimeoutSeconds = 2;
    connection = db::createConnection(through);
    connection->open();
    useConnection();
  }
  void TearDown() override {
    if (proxy) proxy->resume();
    BaseFormsEditTest::TearDown();
  }
  // A connection anew whose lock time-out outlasts the wait window's two seconds, each call
  // bounded as the program's are.
  void usePatientConnection() {
    person.reset();
    db::ConnectionParams patient = connection->params();
    patient.lockTimeoutSeconds = 30;
    connection = db::createConnection(patient);
    connection->open();
    connection->boundEachCall(std::chrono::seconds(60));
    useConnection();
  }

  std::optional<testsupport::TestServerDatabase> server;
  std::unique_ptr<testsupport::SilentProxy> proxy;
};

// While the program ends, a save the operator asked for does not wait without end for a server
// that stopped answering: after the lock time-out and a margin the write is cancelled, and its
// link ended from the client's side when the server answers that neither. The save fails, its
// message is shown, and the window stays with what was typed.
TEST_F(BaseFormsEditOnAServerTest,
       ASaveWhileTheProgramEndsEndsWithinItsBoundWhenTheServerIsSilent) {
  const int id = addPerson("P1", "Alt");
  TfmTestPersonEdit* form = open(TEditMode::emChange, id);
  type(form, form->edName, "Neu");
  form->ClosingForExit = true;
  dialogs->texts.clear();
  dialogs->answers = {qdl::mrYes};
  proxy->silence();
  const QDeadlineTimer hang(std::chrono::seconds(45));  // the bound of a hang
  EXPECT_FALSE(close(form)) << "the failed save keeps the window";
  EXPECT_FALSE(hang.hasExpired()) << "the save waited for the silent server";
  proxy->resume();
  ASSERT_EQ(person->fmEditForm(), form);
  EXPECT_EQ(form->edName->text(), "Neu");
  ASSERT_EQ(dialogs->texts.size(), 2U) << dialogs->texts.join(" | ").toStdString();
  EXPECT_EQ(dialogs->texts[0], "Person - P1\n\nMöchten Sie die Änderungen speichern?");
  form->ClosingForExit = false;
  dialogs->answers = {qdl::mrNo};
  EXPECT_TRUE(close(form));
  const auto fresh = server->connect();
  auto name = fresh->prepare("select NAME from EPERSON where VKEY = 'P1'");
  name->open();
  ASSERT_TRUE(name->next());
  EXPECT_EQ(name->value(0).toString(), "Alt") << "nothing of the failed save was committed";
}

// An operator who reads each message for an hour: its time passes for the bounds of the calls.
class SlowReader : public ScriptedDialogs {
 public:
  int Show(const QString& text, qdl::MsgDlgType type, std::uint32_t buttons) override {
    // Twice: the cancel and then the end of the link would be due.
    db::CallLadder::PassTime(std::chrono::hours(1));
    db::CallLadder::PassTime(std::chrono::hours(1));
    return ScriptedDialogs::Show(text, type, buttons);
  }
};

// Only time on the server counts: a save at the end whose refusal the operator reads for longer
// than any bound cancels nothing, and the connection serves on.
TEST_F(BaseFormsEditOnAServerTest, AMessageReadDuringASaveAtTheEndCutsNoCall) {
  const int id = addPerson("P1", "Alt");
  TfmTestPersonEdit* form = open(TEditMode::emChange, id);
  type(form, form->edName, "Neu");
  form->sbNotizNew->click();
  type(form, form->edNotiz, "verboten");
  form->sbNotizSave->click();
  auto reader = std::make_shared<SlowReader>();
  dialogs = reader;
  qdl::setMessageDialogService(dialogs);
  form->ClosingForExit = true;
  dialogs->answers = {qdl::mrYes};
  EXPECT_FALSE(close(form)) << "the refused save keeps the window";
  EXPECT_EQ(dialogs->texts.size(), 2U) << dialogs->texts.join(" | ").toStdString();
  EXPECT_TRUE(connection->isOpen());
  EXPECT_EQ(nameOf("P1"), "Alt");
  addPerson("P2", "Zweite");
  EXPECT_EQ(nameOf("P2"), "Zweite");
  form->ClosingForExit = false;
  dialogs->answers = {qdl::mrNo};
  EXPECT_TRUE(close(form));
}

// Every call on the program's connection is bounded: a look-up that meets a silent server ends
// at its bound as after a lost connection, the operator is asked at once, told in German which
// bound the server let pass (the call's where the link was open, else the connect's, with the
// server's words), and once the server is back the look-up is repeated and gives its row.
TEST_F(BaseFormsEditOnAServerTest, ALookUpAtASilentServerEndsAtItsBoundAsAfterALostConnection) {
  const int id = addPerson("P1", "Alt");
  connection->boundEachCall(std::chrono::seconds(1));
  const QString lost = QStringLiteral("Die Datenbankverbindung ging verloren.\n\n");
  for (const bool linkOpen : {true, false}) {
    SCOPED_TRACE(linkOpen ? "link open" : "link closed");
    if (!linkOpen) connection->close();
    auto prompt = std::make_shared<testsupport::ResumingPrompt>(*proxy);
    qdl::setReconnectPrompt(prompt);
    const auto noPrompt = qScopeGuard([] { qdl::setReconnectPrompt(nullptr); });
    proxy->silence();
    const QDeadlineTimer hang(std::chrono::seconds(45));  // the bound of a hang
    auto found = qdl::createRecord<TEPerson>();
    ASSERT_TRUE(found->FindByID(id));
    EXPECT_FALSE(hang.hasExpired()) << "the look-up waited for the silent server";
    EXPECT_EQ(found->Name, "Alt");
    ASSERT_EQ(prompt->messages.size(), 1);
    if (linkOpen) {
      EXPECT_EQ(prompt->messages[0],
                lost + QStringLiteral("Der Datenbankserver hat nicht innerhalb von 1 Sekunde "
                                      "geantwortet; die Verbindung wurde getrennt."));
    } else {
      EXPECT_TRUE(prompt->messages[0].startsWith(
          lost + QStringLiteral("Der Datenbankserver hat nicht innerhalb von 2 Sekunden "
                                "geantwortet.\n\nMeldung des Servers:\n")))
          << prompt->messages[0].toStdString();
    }
  }
}

// Presses "Abbrechen" in the server's wait window once it shows, and keeps what it said.
struct WaitWindowPress {
  WaitWindowPress() {
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [this] {
      QDialog* wait = qdl::serverWaitWindow();
      if (!wait) {
        if (shown.isEmpty()) ++ticksBeforeTheWindow;
        return;
      }
      auto* cancel = wait->findChild<QPushButton*>(QStringLiteral("btCancel"));
      if (!shown.isEmpty() || !cancel) return;
      shown = wait->findChild<QLabel*>(QStringLiteral("laMSG"))->text();
      cancel->click();
      EXPECT_FALSE(cancel->isEnabled());
      EXPECT_EQ(wait->findChild<QLabel*>(QStringLiteral("laMSG"))->text(), "Wird abgebrochen …");
      if (pressed) pressed();
    });
    driver.start();
  }
  QTimer driver;
  int ticksBeforeTheWindow = 0;
  QString shown;
  std::function<void()> pressed;
};

// A look-up of a window that meets a silent server keeps the program painting: its timers run
// from the start of the wait, after about two seconds a window names the server the call waits
// for, and its "Abbrechen" steps the call's bound down at once: the cancel, and where the
// server leaves that unanswered, the end of the link five seconds later. The look-up ends as
// stopped, in German, and is not repeated; the next read connects anew.
TEST_F(BaseFormsEditOnAServerTest, ALookUpWaitingOnASilentServerShowsTheWaitAndStopsOnAbbrechen) {
  const int id = addPerson("P1", "Alt");
  connection->boundEachCall(std::chrono::seconds(30));
  qdl::installProgressWindows();
  const auto noWindows = qScopeGuard([] { qdl::uninstallProgressWindows(); });
  auto prompt = std::make_shared<testsupport::ResumingPrompt>(*proxy);
  qdl::setReconnectPrompt(prompt);
  const auto noPrompt = qScopeGuard([] { qdl::setReconnectPrompt(nullptr); });
  std::future<void> timePassed;
  WaitWindowPress press;
  press.pressed = [&] {
    // The five seconds the bound gives the unanswered cancel, off this thread, which the
    // steps' end would otherwise keep.
    timePassed = std::async(std::launch::async, [] {
      db::CallLadder::PassTime(std::chrono::seconds(5));
      db::CallLadder::PassTime(std::chrono::seconds(5));
    });
  };
  proxy->silence();
  const QDeadlineTimer hang(std::chrono::seconds(25));  // the bound of a hang, inside the bound
  auto found = qdl::createRecord<TEPerson>();
  std::optional<db::SqlError> stopped;
  try {
    found->FindByID(id);
  } catch (const db::SqlError& error) {
    stopped = error;
  }
  press.driver.stop();
  if (timePassed.valid()) timePassed.get();
  EXPECT_FALSE(hang.hasExpired()) << "\"Abbrechen\" did not end the wait";
  EXPECT_GE(press.ticksBeforeTheWindow, 5) << "the window's timers stood still";
  EXPECT_EQ(press.shown, QStringLiteral("Der Datenbankserver „127.0.0.1“ hat noch nicht "
                                        "geantwortet. Es wird auf ihn gewartet …"));
  EXPECT_EQ(qdl::serverWaitWindow(), nullptr);
  ASSERT_TRUE(stopped.has_value()) << "the look-up went on after \"Abbrechen\"";
  EXPECT_TRUE(stopped->isCancelled());
  EXPECT_EQ(stopped->message(), QStringLiteral("Der Vorgang wurde abgebrochen."));
  EXPECT_TRUE(prompt->messages.isEmpty());
  EXPECT_FALSE(connection->isOpen()) << "the link the stop ended is closed";
  proxy->resume();
  ASSERT_TRUE(found->FindByID(id));
  EXPECT_EQ(found->Name, "Alt");
}

// A save that waits for another seat's lock on its row, stopped with the wait window's
// "Abbrechen": the server answers the cancel, the save is told as stopped (not as an internal
// error), the window keeps what was typed, nothing is written, and the link goes on.
TEST_F(BaseFormsEditOnAServerTest, ASaveWaitingOnAnotherSeatsLockStopsOnAbbrechen) {
  const int id = addPerson("P1", "Alt");
  usePatientConnection();
  qdl::installProgressWindows();
  const auto noWindows = qScopeGuard([] { qdl::uninstallProgressWindows(); });
  auto otherSeat = server->connect();
  otherSeat->startTransaction();
  otherSeat->prepare("update EPERSON set NAME = 'Anderswo' where VKEY = 'P1'")->execute();
  TfmTestPersonEdit* form = open(TEditMode::emChange, id);
  type(form, form->edName, "Neu");
  dialogs->texts.clear();
  WaitWindowPress press;
  const QDeadlineTimer hang(std::chrono::seconds(25));  // the bound of a hang
  form->sbSave->click();
  press.driver.stop();
  EXPECT_FALSE(hang.hasExpired()) << "\"Abbrechen\" did not end the wait";
  EXPECT_FALSE(press.shown.isEmpty()) << "no wait window";
  EXPECT_EQ(dialogs->texts, QStringList{QStringLiteral("Der Vorgang wurde abgebrochen.")});
  EXPECT_EQ(form->edName->text(), "Neu");
  EXPECT_TRUE(connection->isOpen());
  otherSeat->rollback();
  EXPECT_EQ(nameOf("P1"), "Alt");
  form->AskOnClose = false;
  EXPECT_TRUE(close(form));
}

// The link gone (as after a stop that ended it) and the server silent: each later call attaches
// anew, and the attach waits as any call does. The window's timers run, after about two seconds
// the waiting window names the server, and its "Abbrechen" leaves the attach at once: the call
// is told as the operator's stop, nobody is asked to reconnect, and the attach's own time-out
// (a minute here) is waited for neither at the first call nor at any later one. Once the server
// answers again the next call attaches and the save goes through.
TEST_F(BaseFormsEditOnAServerTest, AnAttachToASilentServerWaitsInTheWaitingWindowAtEachCall) {
  const int id = addPerson("P1", "Alt");
  person.reset();
  db::ConnectionParams patient = connection->params();
  patient.connectTimeoutSeconds = 60;
  connection = db::createConnection(patient);
  connection->open();
  useConnection();
  qdl::installProgressWindows();
  const auto noWindows = qScopeGuard([] { qdl::uninstallProgressWindows(); });
  auto prompt = std::make_shared<testsupport::ResumingPrompt>(*proxy);
  qdl::setReconnectPrompt(prompt);
  const auto noPrompt = qScopeGuard([] { qdl::setReconnectPrompt(nullptr); });
  TfmTestPersonEdit* form = open(TEditMode::emChange, id);
  type(form, form->edName, "Neu");
  connection->close();
  proxy->silence();
  const auto lookUp = [&] {
    try {
      qdl::createRecord<TEPerson>()->FindByID(id);
      return QStringLiteral("(found)");
    } catch (const db::SqlError& error) {
      return error.message();
    }
  };
  const auto save = [&] {
    dialogs->texts.clear();
    form->sbSave->click();
    return dialogs->texts.join(u'|');
  };
  const struct {
    const char* name;
    std::function<QString()> call;
  } calls[] = {{"a look-up", lookUp}, {"a save", save}, {"the save again", save}};
  for (const auto& c : calls) {
    SCOPED_TRACE(c.name);
    WaitWindowPress press;
    // The bound of a hang, well inside the attach's time-out.
    const QDeadlineTimer hang(std::chrono::seconds(30));
    const QString told = c.call();
    press.driver.stop();
    EXPECT_FALSE(hang.hasExpired()) << "the call waited for the attach's time-out";
    EXPECT_GE(press.ticksBeforeTheWindow, 5) << "the window's timers stood still";
    EXPECT_EQ(press.shown, QStringLiteral("Der Datenbankserver „127.0.0.1“ hat noch nicht "
                                          "geantwortet. Es wird auf ihn gewartet …"));
    EXPECT_EQ(qdl::serverWaitWindow(), nullptr);
    EXPECT_EQ(told, QStringLiteral("Der Vorgang wurde abgebrochen."));
    EXPECT_FALSE(connection->isOpen());
  }
  EXPECT_TRUE(prompt->messages.isEmpty()) << prompt->messages.join(u'|').toStdString();
  proxy->resume();
  dialogs->texts.clear();
  form->sbSave->click();
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'|').toStdString();
  EXPECT_EQ(nameOf("P1"), "Neu");
  form->AskOnClose = false;
  EXPECT_TRUE(close(form));
}

// Which window's "Abbrechen" the operator presses.
enum class StopIn { ProgressWindow, WaitWindow };

// Presses "Abbrechen" once: in the progress window once the job has waited there a moment, or
// in the server's wait window once it shows. After a press in the progress window it keeps what
// a wait window that shows later says and offers.
struct OneStopPress {
  explicit OneStopPress(StopIn where) {
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [this, where] {
      if (!waiting) return;
      QDialog* wait = qdl::serverWaitWindow();
      if (pressed) {
        if (where != StopIn::ProgressWindow || !wait || !laterWait.isEmpty()) return;
        laterWait = wait->findChild<QLabel*>(QStringLiteral("laMSG"))->text();
        laterWaitOffersAbbrechen =
            wait->findChild<QPushButton*>(QStringLiteral("btCancel"))->isEnabled();
        if (onLaterWait) onLaterWait();
        return;
      }
      QDialog* window = where == StopIn::ProgressWindow ? qdl::progressWindow() : wait;
      auto* cancel = window ? window->findChild<QPushButton*>(QStringLiteral("btCancel")) : nullptr;
      if (!cancel || !cancel->isVisible() || ++ticks < 5) return;
      cancel->click();
      pressed = true;
      if (onPress) onPress();
    });
    driver.start();
  }
  QTimer driver;
  bool waiting = false;  // the job runs
  int ticks = 0;
  bool pressed = false;
  std::function<void()> onPress;
  // A wait window that showed after the press in the progress window.
  QString laterWait;
  bool laterWaitOffersAbbrechen = false;
  std::function<void()> onLaterWait;
};

// One press, one stop, one cancel: a look-up that meets a silent server and a save that waits on
// another seat's lock on its row, each run by a window's handler on its own or under a progress
// window, stopped with the progress window's or the server's wait window's "Abbrechen": the job
// stops, its one attachment is cancelled once, the operator reads the stop once as a stop (not
// as an internal error), and the window serves on.
TEST_F(BaseFormsEditOnAServerTest, OneAbbrechenIsOneStopAndOneCancelOfTheJobsAttachment) {
  enum class Job { LookUp, Save };
  const struct {
    Job job;
    StopIn where;
    const char* title;
  } cases[] = {
      {Job::LookUp, StopIn::ProgressWindow, "look-up, progress window"},
      {Job::LookUp, StopIn::WaitWindow, "look-up, wait window"},
      {Job::Save, StopIn::ProgressWindow, "save, progress window"},
      {Job::Save, StopIn::WaitWindow, "save, wait window"},
  };
  const int id = addPerson("P1", "Alt");
  qdl::installProgressWindows();
  const auto noWindows = qScopeGuard([] { qdl::uninstallProgressWindows(); });
  auto prompt = std::make_shared<testsupport::ResumingPrompt>(*proxy);
  qdl::setReconnectPrompt(prompt);
  const auto noPrompt = qScopeGuard([] { qdl::setReconnectPrompt(nullptr); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    usePatientConnection();
    TfmTestPersonEdit* form = open(TEditMode::emChange, id);
    type(form, form->edName, "Neu");
    std::unique_ptr<db::Connection> otherSeat;
    if (c.job == Job::Save) {
      otherSeat = server->connect();
      otherSeat->startTransaction();
      otherSeat->prepare("update EPERSON set NAME = 'Anderswo' where VKEY = 'P1'")->execute();
    }
    dialogs->texts.clear();
    dialogs->types.clear();
    testsupport::CountedStops stops;
    OneStopPress press(c.where);
    std::future<void> timePassed;
    // The five seconds the bound gives a cancel the silent server leaves unanswered pass off
    // this thread, which the steps' end would otherwise keep: at the press in the wait window,
    // or once a press in the progress window has been waited for long enough for the wait
    // window to show.
    const auto passTime = [&] {
      if (c.job == Job::LookUp)
        timePassed = std::async(std::launch::async, [] {
          db::CallLadder::PassTime(std::chrono::seconds(5));
          db::CallLadder::PassTime(std::chrono::seconds(5));
        });
    };
    (c.where == StopIn::WaitWindow ? press.onPress : press.onLaterWait) = passTime;
    auto found = qdl::createRecord<TEPerson>();
    bool over = false;
    // The job runs where the program runs it: in a handler of the window.
    QMetaObject::invokeMethod(
        form,
        [&] {
          const auto done = qScopeGuard([&] { over = true; });
          std::optional<qdl::ProgressScope> progress;
          if (c.where == StopIn::ProgressWindow)
            progress.emplace(QStringLiteral("Wird bearbeitet …"), true);
          press.waiting = true;
          if (c.job == Job::LookUp) {
            proxy->silence();
            found->FindByID(id);
          } else {
            form->sbSave->click();
          }
        },
        Qt::QueuedConnection);
    const QDeadlineTimer hang(std::chrono::seconds(25));  // the bound of a hang
    QEventLoop loop;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
      if ((over && !dialogs->texts.isEmpty()) || hang.hasExpired()) loop.quit();
    });
    look.start();
    loop.exec();
    press.driver.stop();
    if (timePassed.valid()) timePassed.get();
    proxy->resume();
    if (otherSeat) otherSeat->rollback();

    EXPECT_FALSE(hang.hasExpired()) << "\"Abbrechen\" did not end the job";
    EXPECT_TRUE(press.pressed) << "no window to press";
    if (c.job == Job::LookUp && c.where == StopIn::ProgressWindow) {
      // Stopped already: the wait window says so and offers no second "Abbrechen".
      EXPECT_EQ(press.laterWait, QStringLiteral("Wird abgebrochen …"));
      EXPECT_FALSE(press.laterWaitOffersAbbrechen);
    }
    const std::map<std::uintptr_t, int> cancels = stops.Cancels();
    ASSERT_EQ(cancels.size(), 1U) << "the attachments cancelled";
    EXPECT_EQ(cancels.begin()->second, 1) << "cancels of the job's attachment";
    EXPECT_EQ(dialogs->texts, QStringList{QStringLiteral("Der Vorgang wurde abgebrochen.")});
    EXPECT_EQ(dialogs->types, std::vector{qdl::MsgDlgType::mtInformation});
    EXPECT_TRUE(prompt->messages.isEmpty());
    EXPECT_EQ(qdl::serverWaitWindow(), nullptr);
    EXPECT_EQ(qdl::progressWindow(), nullptr);
    // The window serves on: its look-up and its save go through.
    ASSERT_TRUE(found->FindByID(id));
    EXPECT_EQ(found->Name, "Alt");
    EXPECT_EQ(form->edName->text(), "Neu");
    dialogs->texts.clear();
    form->sbSave->click();
    EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(" | ").toStdString();
    EXPECT_EQ(nameOf("P1"), "Neu");
    otherSeat.reset();
    found.reset();
    EXPECT_TRUE(close(form));
    auto undo = connection->prepare("update EPERSON set NAME = 'Alt' where VKEY = 'P1'");
    undo->execute();
  }
}

TEST_F(BaseFormsEditTest, NewSeriesStartsTheNextRecordAfterEachSave) {
  TfmTestPersonEdit* form = open(TEditMode::emNewSeries);
  for (const char* key : {"S1", "S2"}) {
    type(form, form->edvKey, QString::fromLatin1(key));
    type(form, form->edName, QStringLiteral("Name ") + key);
    addTelefon(form, QStringLiteral("0%1").arg(key));
    form->sbSave->click();
    ProcessDeletes();
    ASSERT_EQ(person->fmEditForm(), form) << "the series goes on in the same window";
    EXPECT_TRUE(form->edvKey->text().isEmpty());
    EXPECT_TRUE(form->edName->text().isEmpty());
    EXPECT_EQ(nodes(form->tvTelefon), QStringList{""}) << "an empty row to type into";
  }
  EXPECT_EQ(nameOf("S1"), "Name S1");
  EXPECT_EQ(telefone("S2"), QStringList{"0S2"});
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(" | ").toStdString();
  EXPECT_TRUE(close(form));
  EXPECT_TRUE(dialogs->texts.isEmpty()) << "nothing typed since the last save: no question";
}

TEST_F(BaseFormsEditTest, CopyIsSavedAsANewRecordWithItsRows) {
  const int id = addPerson("P1", "Anna", {"111", "222"}, {"alt"});
  TfmTestPersonEdit* form = open(TEditMode::emCopy, id);
  EXPECT_EQ(nodes(form->tvTelefon), (QStringList{"111", "222"}));
  type(form, form->edvKey, "P2");
  form->sbSave->click();
  ProcessDeletes();
  EXPECT_EQ(person->fmEditForm(), nullptr);
  EXPECT_EQ(nameOf("P2"), "Anna");
  EXPECT_EQ(telefone("P2"), (QStringList{"111", "222"}));
  EXPECT_EQ(notizen("P2"), QStringList{"alt"});
  EXPECT_EQ(telefone("P1"), (QStringList{"111", "222"})) << "the original keeps its rows";
}

TEST_F(BaseFormsEditTest, InsertedRowKeepsItsPlaceAndDeletingTheLastRowLeavesAnEmptyOne) {
  const int id = addPerson("P1", "Anna", {"111", "222", "333"});
  TfmTestPersonEdit* form = open(TEditMode::emChange, id);
  QTreeWidget* tree = form->tvTelefon;
  edittest::TETelefon& list = *form->Person->Telefone;

  focusNode(tree, "222");
  form->InsertDetailRow(&list, tree, qdl::InsertAt::BeforeFocused);
  type(form, form->edNummer, "150");
  form->sbTelefonSave->click();
  EXPECT_EQ(rows(list, "NUMMER"), (QStringList{"111", "150", "222", "333"}));
  EXPECT_EQ(nodes(tree), (QStringList{"111", "150", "", "222", "333"}))
      << "the next new row comes right after the confirmed one";

  BaseConfig.AskDeleteDetail = false;
  focusNode(tree, "333");
  EXPECT_EQ(nodes(tree), (QStringList{"111", "150", "222", "333"}))
      << "leaving the empty node discards it";
  form->sbTelefonDelete->click();
  EXPECT_EQ(rows(list, "NUMMER"), (QStringList{"111", "150", "222"}));
  EXPECT_EQ(tree->currentItem()->text(0), "222") << "the previous row gets the focus";
  EXPECT_EQ(form->edNummer->text(), "222");

  form->sbSave->click();
  ProcessDeletes();
  EXPECT_EQ(telefone("P1"), (QStringList{"111", "150", "222"}));

  // The last remaining row: an empty new row takes its place, New and Delete wait for it.
  const int single = addPerson("P2", "Berta", {"999"});
  form = open(TEditMode::emChange, single);
  form->sbTelefonDelete->click();
  EXPECT_EQ(nodes(form->tvTelefon), QStringList{""});
  EXPECT_EQ(form->Person->Telefone->RowIndex(), -1);
  EXPECT_FALSE(form->sbTelefonNew->isEnabled());
  EXPECT_FALSE(form->sbTelefonDelete->isEnabled());
  EXPECT_TRUE(form->sbTelefonSave->isEnabled());
}

TEST_F(BaseFormsEditTest, ViewModeDisablesEditingAndEnterInTheKeyPagesToAnotherRecord) {
  const int id = addPerson("P1", "Anna", {"111"});
  addPerson("P2", "Berta", {"221", "222"});
  TfmTestPersonEdit* form = open(TEditMode::emView, id);
  EXPECT_TRUE(form->edName->isVisible()) << "the window opens on the record's own page";
  EXPECT_TRUE(form->edName->isReadOnly());
  EXPECT_TRUE(form->edNummer->isReadOnly());
  EXPECT_FALSE(form->edvKey->isReadOnly());
  EXPECT_FALSE(form->sbSave->isEnabled());
  for (QToolButton* button : {form->sbTelefonNew, form->sbTelefonSave, form->sbTelefonCancel,
                              form->sbTelefonDelete, form->sbTelefonCopy, form->sbNotizNew})
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
  EXPECT_TRUE(form->ControlMessages.empty());
  // The window says that it only shows: in its title and by the read-only colour of its fields;
  // the key, open for paging, keeps the normal one.
  EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("(schreibgeschützt)")))
      << form->windowTitle().toStdString();
  const QColor readOnly = qdl::colorFromStored(BaseConfig.ReadOnlyColor);
  const QColor normal = QApplication::palette().color(QPalette::Base);
  ASSERT_NE(readOnly, normal);
  EXPECT_EQ(form->edName->palette().color(QPalette::Base), readOnly);
  EXPECT_EQ(form->edNummer->palette().color(QPalette::Base), readOnly);
  EXPECT_EQ(form->edvKey->palette().color(QPalette::Base), normal);

  form->activateWindow();
  form->edvKey->setFocus();
  form->edvKey->setText("P2");
  PressKey(form->edvKey, Qt::Key_Return);
  EXPECT_EQ(form->edName->text(), "Berta");
  EXPECT_EQ(nodes(form->tvTelefon), (QStringList{"221", "222"}));
  EXPECT_TRUE(dialogs->texts.isEmpty());

  form->edvKey->setText("P9");
  PressKey(form->edvKey, Qt::Key_Return);
  EXPECT_EQ(dialogs->texts, QStringList{"Der eingegebene Schlüssel existiert nicht!"});
  EXPECT_TRUE(close(form)) << "nothing is asked in view mode";

  // A window that edits shows neither.
  form = open(TEditMode::emChange, id);
  EXPECT_FALSE(form->windowTitle().contains(QStringLiteral("schreibgeschützt")));
  EXPECT_FALSE(form->edName->isReadOnly());
  EXPECT_EQ(form->edName->palette().color(QPalette::Base), normal);
  dialogs->answers = {qdl::mrNo};
  EXPECT_TRUE(close(form));
}

TEST_F(BaseFormsEditTest, ChecksAreCachedAndMarkedInEveryEditMode) {
  const int id = addPerson("P1", "", {"111"});
  struct Case {
    TEditMode mode;
    bool checked;
  };
  const Case cases[] = {{TEditMode::emNew, true},
                        {TEditMode::emNewSeries, true},
                        {TEditMode::emChange, true},
                        {TEditMode::emCopy, true},
                        {TEditMode::emView, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    TfmTestPersonEdit* form = open(c.mode, id);
    const auto cached = [&] {
      return form->GetCachedCheckResult(form->edName, qdl::CheckKind::Master);
    };
    EXPECT_EQ(cached(), c.checked ? "0" : "") << "the empty name is checked as the window opens";
    EXPECT_EQ(form->ControlMessages.count("edName"), c.checked ? 1U : 0U);
    type(form, form->edName, "Anna");
    EXPECT_EQ(cached(), c.checked ? "1" : "");
    EXPECT_EQ(form->ControlMessages.count("edName"), 0U);
    form->edName->clear();
    EXPECT_EQ(cached(), c.checked ? "1" : "") << "a cached result stands until rechecked";
    dialogs->answers = {qdl::mrNo};
    EXPECT_TRUE(close(form));
  }
}

TEST_F(BaseFormsEditTest, LookupTextIsMatchedAsPlainText) {
  const int id = addPerson("P1", "Anna");
  for (const char* key : {"O'Brien", "x' or '1'='1", "Maurer"}) {
    auto beruf = qdl::createRecord<edittest::TEBeruf>();
    beruf->Clear();
    beruf->VKey = QString::fromUtf8(key);
    beruf->SetModified(true);
    ASSERT_EQ(beruf->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  }
  TfmTestPersonEdit* form = open(TEditMode::emChange, id);
  for (const char* key : {"O'Brien", "x' or '1'='1"}) {
    SCOPED_TRACE(key);
    type(form, form->edBeruf, QString::fromUtf8(key));
    EXPECT_EQ(form->edBeruf->text(), QString::fromUtf8(key));
    EXPECT_EQ(
        values(
            QStringLiteral("select VKEY from EBERUF where ID = %1").arg(form->edBeruf->LookupID)),
        QStringList{QString::fromUtf8(key)});
  }
  type(form, form->edBeruf, "D'Arcy");
  EXPECT_EQ(form->edBeruf->LookupID, 0);
  EXPECT_EQ(form->ControlMessages.count("edBeruf"), 1U);
  dialogs->answers = {qdl::mrNo};
  EXPECT_TRUE(close(form));
}

// Lookup edits checked by rule, on the professions; an edit bound to no record stands for a
// lookup whose connection is not open.
class TfmRuledLookups : public qdl::BoundEditWindow {
 public:
  using Rule = LookupRule;
  TEnhEdit* AddLookup(TBaseVKey* record, Rule rule) {
    auto* edit = new TEnhEdit(this);
    edit->setObjectName(QStringLiteral("edLookup%1").arg(++count_));
    BindLookup(edit, record);
    BindLookupRule(edit, rule, QStringLiteral("Beruf fehlt"));
    return edit;
  }

 private:
  int count_ = 0;
};

TEST_F(BaseFormsEditTest, LookupRulesRefuseKeepOrEmptyWhatNamesNothing) {
  auto beruf = qdl::createRecord<edittest::TEBeruf>();
  beruf->Clear();
  beruf->VKey = QStringLiteral("Maurer");
  beruf->SetModified(true);
  ASSERT_EQ(beruf->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  using Rule = TfmRuledLookups::Rule;
  struct Case {
    const char* name;
    Rule rule;
    bool withRecord;
    const char* typed;
    bool passes;
    const char* textAfter;
  };
  const Case cases[] = {
      {"required, empty", Rule::Required, true, "", false, ""},
      {"required, found", Rule::Required, true, "Maurer", true, "Maurer"},
      {"required, names nothing", Rule::Required, true, "Koch", false, "Koch"},
      {"required, nothing to look up", Rule::Required, false, "Maurer", false, "Maurer"},
      {"optional, empty", Rule::Optional, true, "", true, ""},
      {"optional, found", Rule::Optional, true, "Maurer", true, "Maurer"},
      {"optional, names nothing", Rule::Optional, true, "Koch", false, "Koch"},
      {"optional, nothing to look up", Rule::Optional, false, "Koch", true, "Koch"},
      {"dropped, found", Rule::Dropped, true, "Maurer", true, "Maurer"},
      {"dropped, names nothing", Rule::Dropped, true, "Koch", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfmRuledLookups form;
    form.EditMode = TEditMode::emChange;
    TEnhEdit* edit = form.AddLookup(c.withRecord ? beruf.get() : nullptr, c.rule);
    edit->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(form.CheckControl(edit, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                                qdl::CheckKind::Master),
              c.passes);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.textAfter));
    if (c.rule != Rule::Dropped) {
      EXPECT_EQ(form.ControlMessages.count(edit->objectName()), c.passes ? 0U : 1U);
    }
  }
}

TEST_F(BaseFormsEditTest, RowWithoutItsParentRowCannotBeShown) {
  TfmTestPersonEdit* form = open(TEditMode::emNew);
  auto list = qdl::createRecord<TEKnoten>();
  list->NewRow(-1);
  list->PostRow();
  list->NewRow(list->RecordNr() + 1);  // names a row that is not in the list
  list->PostRow();
  qdl::guarded([&] { form->LoadDetailTree(list.get(), form->tvNotiz); });
  EXPECT_EQ(dialogs->texts, QStringList{"Der Parrent Node konnte nicht ermittelt werden"});
  EXPECT_TRUE(form->tvNotiz->updatesEnabled());
}

TEST_F(BaseFormsEditTest, ModalWindowEndsWithCancelAndKeepsItsRecord) {
  const int id = addPerson("P1", "Anna");
  ASSERT_TRUE(person->FindByID(id));
  QTimer::singleShot(0, [this] {
    auto* form = dynamic_cast<TfmTestPersonEdit*>(person->fmEditForm());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isModal());
    form->sbAbort->click();
  });
  EXPECT_EQ(person->ShowEditForm(TEditMode::emChange, true), qdl::mrCancel);
  ProcessDeletes();
  EXPECT_EQ(person->fmEditForm(), nullptr);
  EXPECT_EQ(person->Name, "Anna");
}

TEST_F(BaseFormsEditTest, UnconfirmedRowIsLeftOutOnlyWhenTheOperatorAgrees) {
  const int id = addPerson("P1", "Anna", {"111"});
  TfmTestPersonEdit* form = open(TEditMode::emChange, id);
  type(form, form->edName, "Berta");
  form->edNummer->setText("999");  // typed, not confirmed
  dialogs->answers = {qdl::mrNo};
  form->sbSave->click();
  ProcessDeletes();
  ASSERT_EQ(person->fmEditForm(), form);
  EXPECT_EQ(dialogs->texts.value(0).left(40),
            QStringLiteral("Daten der Position wurden verändert und "));
  EXPECT_EQ(form->edNummer->text(), "999");
  EXPECT_EQ(nameOf("P1"), "Anna");

  dialogs->answers = {qdl::mrYes};
  form->sbSave->click();
  ProcessDeletes();
  EXPECT_EQ(person->fmEditForm(), nullptr);
  EXPECT_EQ(nameOf("P1"), "Berta");
  EXPECT_EQ(telefone("P1"), QStringList{"111"}) << "the unconfirmed row is not saved";
}

TEST_F(BaseFormsEditTest, RecordChangedElsewhereIsNotSavedAndTheWindowKeepsTheTyping) {
  const int id = addPerson("P1", "Anna");
  TfmTestPersonEdit* form = open(TEditMode::emChange, id);
  database.execute(
      QStringLiteral("update EPERSON set RVS = RVS + 1, NAME = 'Other' where ID = %1").arg(id));
  type(form, form->edName, "Berta");
  form->sbSave->click();
  ProcessDeletes();
  ASSERT_EQ(dialogs->texts.size(), 1);
  EXPECT_TRUE(dialogs->texts[0].startsWith(
      "Der Datensatz wurde inzwischen von einem anderen Benutzer geändert und kann deshalb nicht "
      "gespeichert werden.\r\n"));
  ASSERT_EQ(person->fmEditForm(), form) << "the window stays open";
  EXPECT_EQ(form->edName->text(), "Berta");
  EXPECT_EQ(nameOf("P1"), "Other");

  dialogs->answers = {qdl::mrNo};
  form->close();
  ProcessDeletes();
  EXPECT_EQ(person->fmEditForm(), nullptr);
  EXPECT_EQ(nameOf("P1"), "Other");
}

TEST_F(BaseFormsEditTest, ModalEditObjectTakesTheControlsAndWritesNothing) {
  const int id = addPerson("P1", "Anna");
  ASSERT_TRUE(person->FindByID(id));
  person->ModalEdit = true;
  QTimer::singleShot(0, [this] {
    auto* form = dynamic_cast<TfmTestPersonEdit*>(person->fmEditForm());
    ASSERT_NE(form, nullptr);
    type(form, form->edName, "Berta");
    form->sbSave->click();
  });
  EXPECT_EQ(person->ShowEditForm(TEditMode::emChange, false), qdl::mrOk);
  ProcessDeletes();
  EXPECT_EQ(person->fmEditForm(), nullptr);
  EXPECT_EQ(person->Name, "Berta");
  EXPECT_EQ(nameOf("P1"), "Anna") << "the object's owner writes it";
}

// A window whose whole-record rule refuses every save.
class TfmRefusingEdit : public TfmTestPersonEdit {
 public:
  TBaseResult BeforeSave() override { return TBaseResult::bcNoPosition; }
};

TEST_F(BaseFormsEditTest, RefusedSaveStillTakesTheControlsAndWritesNothing) {
  const int id = addPerson("P1", "Anna");
  qdl::FormRegistry::Instance().Register(QStringLiteral("TfmRefusingEdit"),
                                         qdl::createForm<TfmRefusingEdit>);
  person->EditFormClass = QStringLiteral("TfmRefusingEdit");
  TfmTestPersonEdit* form = open(TEditMode::emChange, id);
  type(form, form->edName, "Berta");
  form->sbSave->click();
  ProcessDeletes();
  qdl::FormRegistry::Instance().Unregister(QStringLiteral("TfmRefusingEdit"));
  EXPECT_EQ(dialogs->texts, QStringList{"Es muss mindestens eine Position vorhanden sein!"});
  EXPECT_EQ(person->fmEditForm(), form) << "the window stays";
  EXPECT_EQ(person->Name, "Berta") << "the controls were copied into the record";
  EXPECT_EQ(nameOf("P1"), "Anna");
}

// Every form class the program registers, with the component names its code and stored data
// rely on. A new form class adds its row.
TEST_F(BaseFormsEditTest, EveryRegisteredFormHasItsComponents) {
  const QStringList base{"paButton", "laErrorMessage", "sbAbort", "pc",
                         "tsMaster", "sbSave",         "laBez",   "edvKey"};
  qdl::registerSearchForms();
  qdl::registerFrameworkTableForms();
  const std::map<QString, QStringList> components{
      {"TfmBaseSearch",
       {"pc", "tsGrid", "paButton", "sbNew", "sbChange", "sbDelete", "sbCancel", "sbOK", "sbView",
        "sbStartFilter"}},
      {"TfmBaseEdit", base},
      {"TfmBaseEditMaster", base},
      {"TfmTestPersonEdit",
       base + QStringList{"edName", "edBeruf", "tvTelefon", "edNummer", "sbTelefonNew",
                          "sbTelefonSave", "sbTelefonCancel", "sbTelefonDelete", "sbTelefonCopy",
                          "tvNotiz", "edNotiz", "sbNotizNew", "sbNotizSave", "sbNotizCancel",
                          "sbNotizDelete"}},
      {"TfmSpracheSearch",
       {"pc", "tsGrid", "paButton", "sbNew", "sbChange", "sbDelete", "sbCancel", "sbOK", "sbView",
        "sbStartFilter", "edVkey"}},
      {"TfmSpracheEdit", base + QStringList{"mlBeschreibung", "cbNummer", "cbDokumentSprache"}},
      {"TfmProgrammhilfeSearch",
       {"pc", "tsGrid", "paButton", "sbNew", "sbChange", "sbDelete", "sbCancel", "sbOK", "sbView",
        "sbStartFilter", "edVKey"}},
      {"TfmProgrammhilfeEdit",
       base + QStringList{"edForm", "edComponent", "Splitter1", "laFeldhilfe", "meText",
                          "laFormularhilfe", "meTextFormular", "pmRichEdit"}},
      {"TfmVorbelegungSearch",
       {"pc", "tsGrid", "paButton", "sbNew", "sbChange", "sbDelete", "sbCancel", "sbOK", "sbView",
        "sbStartFilter", "edVKey"}},
      {"TfmVorbelegungEdit", base + QStringList{"laOperatorCap", "cbOperator", "cbStandard",
                                                "edOperator", "edContainer"}},
  };
  for (const QString& formClass : qdl::FormRegistry::Instance().RegisteredClasses()) {
    SCOPED_TRACE(formClass.toStdString());
    const auto expected = components.find(formClass);
    ASSERT_NE(expected, components.end()) << "no row for this form class";
    qdl::BaseForm* form = qdl::FormRegistry::Instance().Create(formClass);
    EXPECT_EQ(form->FormClassName(), formClass);
    auto* widget = dynamic_cast<QWidget*>(form);
    ASSERT_NE(widget, nullptr);
    ProcessDeletes();
    for (const QString& name : expected->second)
      EXPECT_NE(widget->findChild<QWidget*>(name), nullptr) << name.toStdString();
    if (!formClass.endsWith("Search")) {
      EXPECT_EQ(widget->findChild<QTabWidget*>("pcDesigned"), nullptr)
          << "designed pages move into the page control";
    }
    delete widget;
  }
}

}  // namespace test_edit_forms
