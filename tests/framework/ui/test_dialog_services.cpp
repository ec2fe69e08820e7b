// The Qt dialogs behind the framework's message and reconnect services, answered by a timer that
// clicks a button of the open dialog; and the component texts with Qt's own translation.

#include "base/uClock.h"
#include "base/uComponentTexts.h"
#include "base/uMessageDialogs.h"
#include "framework/data/MarkPrintedRows.h"
#include "framework/sql/uConnectionGuard.h"
#include "framework/ui/DialogOwner.h"
#include "framework/ui/uMessageDialogService.h"
#include "framework/ui/uTypedDate.h"
#include "tests/framework/ui/test_translate_support.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <functional>
#include <set>
#include <vector>

namespace test_dialog_services {
// Drives the real Qt boxes behind the message and reconnect services, and checks the component
// texts per operator language and the conversion of typed dates. A message box blocks its caller
// in a nested event loop, so a test that opens one queues a 10 ms timer first and then makes the
// blocking call. The timer's callback runs inside that loop, finds the box through
// activeModalWidget() and ends it by a click, a key or the deletion of its owner. What it noted is
// compared once the call has returned. Services, prompt and texts are set globally, so the fixture
// resets them after each test.
struct SeenBox {
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  std::set<QMessageBox::StandardButton> buttons;
};

// Waits for the modal box, notes what it shows and clicks `answer`.
void ClickWhenShown(QMessageBox::StandardButton answer, SeenBox& seen) {
  // Until a message box is the active modal widget, each tick queues the next one. `seen` is held
  // by reference and must outlive the click; the callers' blocking call sees to that.
  QTimer::singleShot(10, [answer, &seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return ClickWhenShown(answer, seen);
    seen.text = box->text();
    seen.icon = box->icon();
    // A set, because the order of the buttons depends on the platform's style.
    for (QAbstractButton* button : box->buttons()) seen.buttons.insert(box->standardButton(button));
    // Last, since the click ends the box. `answer` must be one of the buttons shown: button()
    // gives null for any other.
    box->button(answer)->click();
  });
}

class DialogServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { uitest::EnsureApplication(); }
  // Also runs after a failed ASSERT, so a service or language set by one test does not reach the
  // next.
  void TearDown() override {
    qdl::setMessageDialogService(nullptr);
    qdl::setReconnectPrompt(nullptr);
    qdl::resetComponentTexts();
  }
};

TEST_F(DialogServiceTest, MessageDialogAnswersWithTheClickedButton) {
  qdl::installQtDialogServices();
  // `type` decides the icon and `buttons` the set shown; `click` leads to `expected`. Yes and No
  // under mtConfirmation, with No clicked, must give mrNo and the Question icon.
  struct Case {
    qdl::MsgDlgType type;
    std::uint32_t buttons;
    QMessageBox::StandardButton click;
    int expected;
    QMessageBox::Icon icon;
    std::set<QMessageBox::StandardButton> shown;
  };
  const std::vector<Case> cases = {
      {qdl::MsgDlgType::mtConfirmation,
       qdl::mbYes | qdl::mbNo,
       QMessageBox::Yes,
       qdl::mrYes,
       QMessageBox::Question,
       {QMessageBox::Yes, QMessageBox::No}},
      {qdl::MsgDlgType::mtConfirmation,
       qdl::mbYes | qdl::mbNo,
       QMessageBox::No,
       qdl::mrNo,
       QMessageBox::Question,
       {QMessageBox::Yes, QMessageBox::No}},
      {qdl::MsgDlgType::mtWarning,
       qdl::mbOK | qdl::mbCancel,
       QMessageBox::Cancel,
       qdl::mrCancel,
       QMessageBox::Warning,
       {QMessageBox::Ok, QMessageBox::Cancel}},
      {qdl::MsgDlgType::mtError,
       qdl::mbOK,
       QMessageBox::Ok,
       qdl::mrOk,
       QMessageBox::Critical,
       {QMessageBox::Ok}},
  };
  for (const Case& c : cases) {
    // New for each case, as the set of buttons is only ever added to.
    SeenBox seen;
    ClickWhenShown(c.click, seen);
    EXPECT_EQ(qdl::messageDlg(QStringLiteral("Datensatz löschen?"), c.type, c.buttons), c.expected);
    EXPECT_EQ(seen.text, QStringLiteral("Datensatz löschen?"));
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.buttons, c.shown);
  }
}

// Enter presses the default button: the one the caller chose, else Qt's first one. The
// question after a bill's print marks a whole period on Yes, so Enter answers No there.
TEST_F(DialogServiceTest, EnterPressesTheChosenDefaultAndTheMarkingQuestionDefaultsToNo) {
  qdl::installQtDialogServices();
  struct Case {
    const char* title;
    std::function<int()> ask;
    // The default button set on the box explicitly, NoButton where none was. Enter still answers
    // in that case, so `answer` is checked separately.
    QMessageBox::StandardButton defaulted;
    int answer;
  };
  bool marked = false;
  const Case cases[] = {
      {"no choice",
       [] {
         return qdl::messageDlg(QStringLiteral("Speichern?"), qdl::MsgDlgType::mtConfirmation,
                                qdl::mbYes | qdl::mbNo);
       },
       // None named: Qt's own, the first button, which has the focus.
       QMessageBox::NoButton, qdl::mrYes},
      {"No chosen",
       [] {
         return qdl::messageDlg(QStringLiteral("Speichern?"), qdl::MsgDlgType::mtConfirmation,
                                qdl::mbYes | qdl::mbNo, qdl::mbNo);
       },
       QMessageBox::No, qdl::mrNo},
      {"the marking question",
       [&marked] {
         // The result is read from the callback's flag: had Enter meant Yes, `marked` would be
         // true and the case would give mrYes instead of mrNo.
         qdl::askAndMarkPrinted(
             QStringLiteral("Sollen die Anwesenheiten als abgerechnet gesetzt werden?"), [&marked] {
               marked = true;
               return qdl::MarkRowsResult{};
             });
         return marked ? qdl::mrYes : qdl::mrNo;
       },
       QMessageBox::No, qdl::mrNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    QMessageBox::StandardButton defaulted = QMessageBox::NoButton;
    // A std::function, because a lambda cannot name itself to queue the next try. The timer's copy
    // still refers to this variable, which therefore has to live until the box is closed.
    std::function<void()> press = [&defaulted, &press] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return QTimer::singleShot(10, press);
      // Read before the key press, which closes the box.
      defaulted =
          box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
      // Sent to the box itself: QDialog's key handling turns Return into a click on the default
      // button.
      QTest::keyClick(box, Qt::Key_Return);
    };
    QTimer::singleShot(10, press);
    EXPECT_EQ(c.ask(), c.answer);
    EXPECT_EQ(defaulted, c.defaulted);
  }
  EXPECT_FALSE(marked);
}

// A message opens over the window it belongs to, never where Qt's active window of the moment
// lies: a progress window just closed (the export's "Die Ausgabe wurde abgebrochen."), or none.
// The window in use stands away from the screen's centre, the closed one at its top-left.
TEST_F(DialogServiceTest, AMessageOpensOverTheWindowItBelongsTo) {
  qdl::installQtDialogServices();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* title;
    // Shows what stands open when the message comes; returns the window it belongs to.
    std::function<QWidget*(QWidget& window)> arrange;
  };
  // Both outlive the loop, as the lambdas below refer to them; the window in use is new for each
  // case.
  QWidget progress;
  QDialog login;
  const Case cases[] = {
      {"the window in use", [](QWidget& window) { return &window; }},
      {"after a progress window closed",
       [&progress](QWidget& window) {
         progress.setGeometry(0, 0, 200, 80);
         progress.show();
         // The progress window must really have been the active one before it is hidden, or the
         // case would not differ from the first.
         EXPECT_TRUE(QTest::qWaitForWindowActive(&progress));
         progress.hide();
         return &window;
       }},
      {"over a modal dialog",
       [&login, screen](QWidget&) {
         login.setGeometry(screen.left() + 20, screen.bottom() - 200, 260, 160);
         // The dialog is now the active modal widget itself; the cast to QMessageBox fails on it,
         // so closeBox goes on polling until the message stands above it.
         login.setModal(true);
         login.show();
         return static_cast<QWidget*>(&login);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    QWidget window;
    // On an available area of 1920x1080 at 0,0 the window starts at 1559,819 and ends at
    // 1898,1048, well clear of the centre near 959,539 and of the progress window's 200x80 corner.
    window.setGeometry(screen.right() - 360, screen.bottom() - 260, 340, 230);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* owner = c.arrange(window);
    QRect shownAt;
    QWidget* parent = nullptr;
    std::function<void()> closeBox = [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return QTimer::singleShot(10, closeBox);
      shownAt = box->frameGeometry();
      parent = box->parentWidget();
      box->button(QMessageBox::Ok)->click();
    };
    QTimer::singleShot(10, closeBox);
    qdl::messageDlg(QStringLiteral("Die Ausgabe wurde abgebrochen."),
                    qdl::MsgDlgType::mtInformation, qdl::mbOK);
    EXPECT_EQ(parent, owner);
    // Only the centre has to lie within the owner, since the box may be larger than the window it
    // belongs to.
    EXPECT_TRUE(owner->frameGeometry().contains(shownAt.center()))
        << shownAt.x() << "," << shownAt.y();
    // A modal dialog left visible would block the windows of any case after it. Where login was
    // not shown, this changes nothing.
    login.hide();
  }
}

// A window that goes while its message is open takes the message with it; the caller gets
// the cautious answer.
TEST_F(DialogServiceTest, AnOwnerThatGoesTakesItsOpenMessageWithIt) {
  qdl::installQtDialogServices();
  // On the heap, because the callback deletes it while messageDlg is still running.
  auto* window = new QWidget;
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  const QPointer<QWidget> guard(window);
  std::function<void()> closeOwner = [&] {
    if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
      return QTimer::singleShot(10, closeOwner);
    // The box is a child of this window, so it is destroyed inside its own event loop, without any
    // button having been clicked.
    delete window;
  };
  QTimer::singleShot(10, closeOwner);
  EXPECT_EQ(qdl::messageDlg(QStringLiteral("Speichern?"), qdl::MsgDlgType::mtConfirmation,
                            qdl::mbYes | qdl::mbNo),
            qdl::mrNo);
  EXPECT_TRUE(guard.isNull());
}

TEST_F(DialogServiceTest, ReconnectPromptRetriesOnlyOnRetry) {
  // Called directly, without being installed as the reconnect prompt.
  qdl::QtReconnectPrompt prompt;
  for (const auto& [click, retry] :
       {std::pair{QMessageBox::Retry, true}, std::pair{QMessageBox::Abort, false}}) {
    SeenBox seen;
    ClickWhenShown(click, seen);
    EXPECT_EQ(prompt.AskRetry(QString::fromUtf8(qdl::kConnectionLostMessage)), retry);
    EXPECT_EQ(seen.text, QString::fromUtf8(qdl::kConnectionLostMessage));
    EXPECT_EQ(seen.buttons, (std::set{QMessageBox::Abort, QMessageBox::Retry}));
  }
}

TEST_F(DialogServiceTest, WaitCursorCallsNestAndNoneIsLeftBehind) {
  {
    // The calls still open go 1, 2, 1, where the cursor must stay, then 0, where it must be gone.
    // The surplus call must change nothing.
    qdl::QtMessageDialogService service;
    service.SetWaitCursor(true);
    service.SetWaitCursor(true);
    service.SetWaitCursor(false);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    service.SetWaitCursor(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    service.SetWaitCursor(false);  // one too many does not undo someone else's cursor
    // Has no matching call: the service's destructor at the end of the block must take this cursor
    // away, which the check after it proves.
    service.SetWaitCursor(true);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// ITA has its own filter text but falls back to English for the group footers; STD gives German,
// and FRA, which has no texts here, English throughout.
TEST_F(DialogServiceTest, OperatorLanguageChoosesTheComponentTextsAndQtsOwn) {
  struct Case {
    const char* language;
    QString filterEquals;
    QString groupFooters;
    QString yesButton;
  };
  const std::vector<Case> cases = {
      {"ITA", "uguale", "Group Footers", QStringLiteral("Sì")},
      {"DEU", "gleich", QStringLiteral("Gruppenfußzeilen"), "Ja"},
      {"STD", "gleich", QStringLiteral("Gruppenfußzeilen"), "Ja"},
      {"ENG", "equals", "Group Footers", "Yes"},
      {"FRA", "equals", "Group Footers", "Yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Otherwise a text left from the case before could pass for this one's.
    qdl::resetComponentTexts();
    qdl::applyComponentTexts(QString::fromLatin1(c.language));
    EXPECT_EQ(qdl::componentText(qdl::ComponentText::foEqual), c.filterEquals);
    EXPECT_EQ(qdl::componentText(qdl::ComponentText::gmGroupFooters), c.groupFooters);
    // Created after the language is applied, because a standard button takes its text when it is
    // added.
    QMessageBox box;
    // The ampersand only marks the shortcut letter: "&Yes" is compared as "Yes".
    EXPECT_EQ(box.addButton(QMessageBox::Yes)->text().remove(u'&'), c.yesButton);
  }
}

TEST_F(DialogServiceTest, EveryComponentTextHasEnglishAndGerman) {
  for (const qdl::ComponentTextEntry& entry : qdl::componentTextTable()) {
    // Neither null nor empty. The entry's number is printed, as the text itself may be what is
    // lacking.
    EXPECT_TRUE(entry.english && *entry.english) << static_cast<int>(entry.id);
    EXPECT_TRUE(entry.german && *entry.german) << static_cast<int>(entry.id);
  }
}
TEST(TypedDateTest, TheGridsDateEditorsCompleteShortInputLikeTheProgramsFields) {
  qdl::setFormatSettings(qdl::germanFormatSettings());
  // Missing parts come from this fixed day, 14 March 2024: "5" becomes 5 March 2024 and "1503" 15
  // March 2024.
  qdl::setClock([] { return QDateTime(QDate(2024, 3, 14), QTime(10, 0)); });
  struct Case {
    const char* text;
    bool converts;
    QDate expected;
  };
  const std::vector<Case> cases = {
      {"5", true, QDate(2024, 3, 5)},
      {"1503", true, QDate(2024, 3, 15)},
      {"24.12.2023", true, QDate(2023, 12, 24)},
      {"1.1.10000", false, QDate(2000, 1, 1)},
      {"Ostern", false, QDate(2000, 1, 1)},
      {"", false, QDate(2000, 1, 1)},
  };
  for (const Case& c : cases) {
    // A recognisable start value: text that does not convert, the empty one included, must leave
    // it as it is, so those rows expect 1 January 2000.
    QDate date(2000, 1, 1);
    EXPECT_EQ(ConvertTypedDate(QString::fromLatin1(c.text), date), c.converts) << c.text;
    EXPECT_EQ(date, c.expected) << c.text;
  }
  // Takes the fixed day out again, so that later tests do not run on it.
  qdl::setClock({});
}
}  // namespace test_dialog_services
