// The typed input control as a widget: keys, checks on leaving, accessors, button and settings.
// German formats, today fixed at 10.05.2024; beeps are recorded instead of sounded.

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "framework/ui/uEnhEdit.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/QtPrinting.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace test_enh_edit {

// Drives real typed input controls and compares what they show, report and beep. A test makes a
// field in one check mode, feeds it keys, set text or focus events, and reads back its text,
// validity and values. Completion depends on the clock and the format settings, so SetUp pins both
// before a field exists. The beep list is shared by the fields of one test, so tests that count
// per step empty it themselves.
class EnhEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because Qt cannot construct a widget without an application object.
    TestApplication();
    qdl::setFormatSettings(qdl::germanFormatSettings());
    qdl::setClock([] { return QDateTime(QDate(2024, 5, 10), QTime(14, 30, 15)); });
    // The handler captures this fixture and must not outlive it, so TearDown puts an empty handler
    // in its place.
    qdl::setBeepHandler([this](qdl::BeepKind kind) { beeps.push_back(kind); });
  }
  void TearDown() override {
    qdl::setBeepHandler({});
    qdl::setClock({});
  }
  // The field gets no parent widget, so the returned pointer is its sole owner. The mode is set
  // while the field is still empty, because changing it later can empty a text that does not fit.
  std::unique_ptr<TEnhEdit> makeEdit(tCheckMode mode) {
    auto edit = std::make_unique<TEnhEdit>();
    edit->SetCheckMode(mode);
    return edit;
  }
  std::vector<qdl::BeepKind> beeps;
};

TEST_F(EnhEdit, TypedTextIsFilteredAndCompletedWhenLeavingTheField) {
  struct Case {
    tCheckMode mode;
    const char* typed;
    const char* shown;
    bool valid;
    int beeps;
  };
  // A refused key costs one beep and is left out: "1a2/" loses the a and the slash, leaves "12"
  // and completes to the 12th of the current month. A text that cannot be completed stays as typed
  // and is invalid without a beep, like the five digits "12345". Completed does not mean valid:
  // "2400" becomes "24:00" and still fails in the cHHMM mode.
  const Case cases[] = {
      {TEnhEdit::cDate, "7", "07.05.2024", true, 0},
      {TEnhEdit::cDate, "0703", "07.03.2024", true, 0},
      {TEnhEdit::cDate, "070385", "07.03.1985", true, 0},
      {TEnhEdit::cDate, "31.2", "29.02.2024", true, 0},
      {TEnhEdit::cDate, "1a2/", "12.05.2024", true, 2},
      {TEnhEdit::cDate, "12345", "12345", false, 0},
      {TEnhEdit::cDate, "1.1.10000", "1.1.10000", false, 0},
      {TEnhEdit::cDate, "31.12.99999", "31.12.99999", false, 0},
      {TEnhEdit::cHHMM, "930", "09:30", true, 0},
      {TEnhEdit::cHHMM, "-0930", "09:30", true, 1},
      {TEnhEdit::cHHMM, "2400", "24:00", false, 0},
      {TEnhEdit::cHHMMDuration, "-130", "-01:30", true, 0},
      {TEnhEdit::cTime, "1305", "13:05:00", true, 0},
      {TEnhEdit::cInteger, "-12-3", "-123", true, 1},
      {TEnhEdit::cReal, "1,5,2", "1,52", true, 1},
  };
  for (const auto& c : cases) {
    // The list belongs to the fixture, so without this a row would also count the beeps of the
    // rows before it.
    beeps.clear();
    auto edit = makeEdit(c.mode);
    TypeText(edit.get(), QString::fromUtf8(c.typed));
    // The event goes straight to the field, so completion on leaving is tested without showing a
    // window or moving the real focus.
    SendFocus(edit.get(), QEvent::FocusOut);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << "typed " << c.typed;
    EXPECT_EQ(edit->IsValid(), c.valid) << "typed " << c.typed;
    EXPECT_EQ(static_cast<int>(beeps.size()), c.beeps) << "typed " << c.typed;
  }
}

// The sign steps the date by one day and does not appear in the text. 2023 is no leap year, so one
// day after 28.02. is 01.03., and two minus keys then lead back over 28.02. to 27.02.
TEST_F(EnhEdit, PlusStepsADateAndBeepsOnAnEmptyOrTheLastStorableOne) {
  auto edit = makeEdit(TEnhEdit::cDate);
  edit->setText(QStringLiteral("28.02.2023"));
  TypeText(edit.get(), QStringLiteral("+"));
  EXPECT_EQ(edit->text(), QStringLiteral("01.03.2023"));
  TypeText(edit.get(), QStringLiteral("--"));
  EXPECT_EQ(edit->text(), QStringLiteral("27.02.2023"));
  EXPECT_TRUE(beeps.empty());
  edit->setText(QString());
  TypeText(edit.get(), QStringLiteral("+"));
  EXPECT_EQ(edit->text(), QString());
  EXPECT_EQ(beeps, std::vector<qdl::BeepKind>{qdl::BeepKind::Default});
  edit->setText(QStringLiteral("31.12.9999"));
  TypeText(edit.get(), QStringLiteral("+"));
  EXPECT_EQ(edit->text(), QStringLiteral("31.12.9999"));
  // The list is not cleared in between: one beep comes from the empty field and the second from
  // 31.12.9999, which stays unchanged.
  EXPECT_EQ(beeps, std::vector<qdl::BeepKind>(2, qdl::BeepKind::Default));
}

TEST_F(EnhEdit, GroupedDecimalIsEditedAsPlainDigits) {
  auto edit = makeEdit(TEnhEdit::cReal);
  edit->SetSeparator(true);
  // Leaving the field adds the group dots and entering it takes them out again, so the user edits
  // "1234,5". The value read is 1234.5 in both forms.
  TypeText(edit.get(), QStringLiteral("1234,5"));
  SendFocus(edit.get(), QEvent::FocusOut);
  EXPECT_EQ(edit->text(), QStringLiteral("1.234,5"));
  EXPECT_DOUBLE_EQ(edit->GetFloatValue(), 1234.5);
  SendFocus(edit.get(), QEvent::FocusIn);
  EXPECT_EQ(edit->text(), QStringLiteral("1234,5"));
  EXPECT_DOUBLE_EQ(edit->GetFloatValue(), 1234.5);
  // Separators on and off at once.
  edit->SetSeparator(false);
  EXPECT_EQ(edit->text(), QStringLiteral("1234,5"));
  // The text is regrouped by the setting itself, even though the last focus event was a FocusIn,
  // which had removed the dots.
  edit->SetSeparator(true);
  EXPECT_EQ(edit->text(), QStringLiteral("1.234,5"));
}

TEST_F(EnhEdit, MoneyFieldShowsTwoDecimalsSetOrTyped) {
  struct Case {
    double value;       // set through SetFloatValue
    const char* typed;  // typed instead when not empty
    bool separator;
    const char* shown;
    double read;
  };
  // Money pads to two decimals, so 12.5 shows as "12,50" and a typed "50" as "50,00". Grouping is
  // independent of it and follows the separator column. The last column is the number that must be
  // read back from the shown text.
  const Case cases[] = {
      {12.5, "", false, "12,50", 12.5},
      {50, "", false, "50,00", 50},
      {0, "", false, "0,00", 0},
      {-0.5, "", false, "-0,50", -0.5},
      {1234.5, "", true, "1.234,50", 1234.5},
      {1234567.1, "", true, "1.234.567,10", 1234567.1},
      // More decimals than two stay: showing must not round what is saved back.
      {0.125, "", false, "0,125", 0.125},
      {0, "12,5", false, "12,50", 12.5},
      {0, "50", true, "50,00", 50},
      {0, "1234", true, "1.234,00", 1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " / " + std::to_string(c.value));
    auto edit = makeEdit(TEnhEdit::cReal);
    edit->SetSeparator(c.separator);
    edit->SetMoney(true);
    // An empty typed text selects the setter path, where the value column counts. Otherwise the
    // text is typed and the field left, because typed input gets its decimals on leaving.
    if (*c.typed == 0) {
      edit->SetFloatValue(c.value);
    } else {
      TypeText(edit.get(), QString::fromLatin1(c.typed));
      SendFocus(edit.get(), QEvent::FocusOut);
    }
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
    EXPECT_DOUBLE_EQ(edit->GetFloatValue(), c.read);
    // The same comparison again, now after GetFloatValue: reading the number must not change what
    // is shown.
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
  }
  // An empty money field stays empty, and a decimal field that is no money keeps its form.
  auto empty = makeEdit(TEnhEdit::cReal);
  empty->SetMoney(true);
  SendFocus(empty.get(), QEvent::FocusOut);
  EXPECT_EQ(empty->text(), QString());
  auto kilometres = makeEdit(TEnhEdit::cReal);
  kilometres->SetFloatValue(12.5);
  EXPECT_EQ(kilometres->text(), QStringLiteral("12,5"));
}

TEST_F(EnhEdit, PastedTextIsTakenButFailsTheCheck) {
  auto edit = makeEdit(TEnhEdit::cReal);
  edit->setText(QStringLiteral("12a"));  // what a paste does: no key filter
  // For a text that fails the check the getters return an empty string and 0.0, while text() still
  // holds "12a". A caller must ask IsValid to tell this zero from an entered one.
  EXPECT_EQ(edit->GetStringValue(), QString());
  EXPECT_FALSE(edit->IsValid());
  EXPECT_EQ(edit->GetFloatValue(), 0.0);
  EXPECT_EQ(edit->text(), QStringLiteral("12a"));

  // The two actions are combined as flags, and CheckValue carries out both: it empties the field
  // and gives the Error beep, not the Default beep of a refused date step.
  edit->SetErrorAction(TEnhEdit::eClearField | TEnhEdit::eBeep);
  EXPECT_FALSE(edit->CheckValue());
  EXPECT_EQ(edit->text(), QString());
  EXPECT_EQ(beeps, std::vector<qdl::BeepKind>{qdl::BeepKind::Error});
}

TEST_F(EnhEdit, AccessorsKeepToTheirKindOfField) {
  auto date = makeEdit(TEnhEdit::cDate);
  date->SetDateValue(QDate(2024, 3, 7));
  EXPECT_EQ(date->text(), QStringLiteral("07.03.2024"));
  // Setters of another kind are ignored without an error, so the date survives both calls. The
  // getter of another kind returns 0 in the same way.
  date->SetIntValue(5);
  date->SetFloatValue(5.5);
  EXPECT_EQ(date->text(), QStringLiteral("07.03.2024"));
  EXPECT_EQ(date->GetIntValue(), 0);
  EXPECT_EQ(date->GetDateValue(), QDate(2024, 3, 7));
  // An invalid QDate stands for no date. It empties the field, and the empty field gives an
  // invalid QDate back, so the value survives the round trip.
  date->SetDateValue(QDate());
  EXPECT_EQ(date->text(), QString());
  EXPECT_TRUE(date->IsEmpty());
  EXPECT_EQ(date->GetDateValue(), QDate());

  auto number = makeEdit(TEnhEdit::cInteger);
  number->SetSeparator(true);
  number->SetIntValue(1234567);
  EXPECT_EQ(number->text(), QStringLiteral("1.234.567"));
  EXPECT_EQ(number->GetIntValue(), 1234567);
  // Integer and decimal are not strict opposites: an integer field can be read as a floating
  // value, with its group dots ignored.
  EXPECT_DOUBLE_EQ(number->GetFloatValue(), 1234567.0);
  number->SetDateValue(QDate(2024, 1, 1));
  EXPECT_EQ(number->text(), QStringLiteral("1.234.567"));

  auto real = makeEdit(TEnhEdit::cReal);
  real->SetFloatValue(0.125);
  EXPECT_EQ(real->text(), QStringLiteral("0,125"));

  auto plain = makeEdit(TEnhEdit::cNone);
  plain->SetStringValue(QStringLiteral("frei"));
  plain->LookupID = 7;
  plain->LookupIDAlpha = QStringLiteral("K7");
  EXPECT_EQ(plain->GetStringValue(), QStringLiteral("frei"));
  // Clear resets both lookup members along with the text, so an old id cannot stay behind in an
  // emptied field.
  plain->Clear();
  EXPECT_EQ(plain->text(), QString());
  EXPECT_EQ(plain->LookupID, 0);
  EXPECT_EQ(plain->LookupIDAlpha, QString());
  EXPECT_TRUE(plain->IsEmpty());
}

TEST_F(EnhEdit, StringValueCompletesButCountsAsValid) {
  auto edit = makeEdit(TEnhEdit::cDate);
  edit->SetStringValue(QStringLiteral("0703"));
  EXPECT_EQ(edit->text(), QStringLiteral("07.03.2024"));
  // The same "12345" fails when typed, but a text set through SetStringValue counts as valid even
  // where it cannot be completed. GetStringValue still returns an empty string for it, so IsValid
  // alone does not prove a usable date here.
  edit->SetStringValue(QStringLiteral("12345"));
  EXPECT_TRUE(edit->IsValid());
  EXPECT_EQ(edit->GetStringValue(), QString());
}

TEST_F(EnhEdit, SettingsFromFormFilesByName) {
  TEnhEdit edit;
  // Qt's setProperty returns true for a declared property whose value it could convert. Enum
  // values are accepted by key name or by number, where 3 is cDate, and flags by names joined with
  // a bar.
  EXPECT_TRUE(edit.setProperty("CheckMode", QStringLiteral("cHHMM")));
  EXPECT_EQ(edit.CheckMode(), TEnhEdit::cHHMM);
  EXPECT_TRUE(edit.setProperty("CheckMode", 3));
  EXPECT_EQ(edit.CheckMode(), TEnhEdit::cDate);
  edit.SetEmptyIsValid(false);
  // The order matters: empty was just forbidden, and setting eDoNotExit allows it again. A later
  // attempt to forbid it has no effect while that flag is set.
  EXPECT_TRUE(edit.setProperty("ErrorAction", QStringLiteral("eDoNotExit|eBeep")));
  EXPECT_EQ(edit.ErrorAction(), TEnhEdit::eDoNotExit | TEnhEdit::eBeep);
  EXPECT_TRUE(edit.EmptyIsValid()) << "a field that keeps the focus must be leavable empty";
  edit.SetEmptyIsValid(false);
  EXPECT_TRUE(edit.EmptyIsValid());
  // The mode is still cDate from the numeric setting above, so "15" is completed to the 15th of
  // the current month.
  EXPECT_TRUE(edit.setProperty("StringValue", QStringLiteral("15")));
  EXPECT_EQ(edit.text(), QStringLiteral("15.05.2024"));
  EXPECT_EQ(edit.ButtonCaption(), QStringLiteral("..."));

  // Changing the kind of field empties a text that does not fit it.
  edit.setText(QStringLiteral("1.5"));
  edit.SetCheckMode(TEnhEdit::cHHMM);
  EXPECT_EQ(edit.text(), QString());
}

TEST_F(EnhEdit, CtrlInsertPutsInTheCurrentValue) {
  struct Case {
    tCheckMode mode;
    int key;
    const char* shown;
  };
  // The current value replaces the "12" in the field and is not inserted into it. Ctrl with Insert
  // and Ctrl with the period key both do this. An integer field has no current value, so its text
  // stays.
  const Case cases[] = {
      {TEnhEdit::cDate, Qt::Key_Insert, "10.05.2024"},
      {TEnhEdit::cTime, Qt::Key_Period, "14:30:15"},
      {TEnhEdit::cHHMMDuration, Qt::Key_Insert, "14:30"},
      {TEnhEdit::cInteger, Qt::Key_Insert, "12"},
  };
  for (const auto& c : cases) {
    auto edit = makeEdit(c.mode);
    edit->setText(QStringLiteral("12"));
    PressKey(edit.get(), c.key, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
  }
}

TEST_F(EnhEdit, SpecialKeysAreReportedAndNotTyped) {
  // The cNone mode filters no characters, so an empty text at the end shows that the control
  // characters were held back as special keys. Ctrl+Return is reported as a line feed, plain
  // Return as a carriage return.
  auto edit = makeEdit(TEnhEdit::cNone);
  std::vector<QChar> keys;
  QObject::connect(edit.get(), &TEnhEdit::OnSpecialKey, [&](QChar key) { keys.push_back(key); });
  PressKey(edit.get(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  PressKey(edit.get(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  PressKey(edit.get(), Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\n"));
  EXPECT_EQ(keys, (std::vector<QChar>{u'\r', u'\x1b', u'\n'}));
  EXPECT_EQ(edit->text(), QString());
}

TEST_F(EnhEdit, EmptyChangeFiresOnlyWhenEmptinessFlips) {
  auto edit = makeEdit(TEnhEdit::cNone);
  int changes = 0;
  QObject::connect(edit.get(), &TEnhEdit::OnEmptyChange, [&] { ++changes; });
  // Two keys give one signal: the a turns empty into filled, and the b changes nothing about that.
  // Emptying the field flips it back and gives the second.
  TypeText(edit.get(), QStringLiteral("ab"));
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(edit->IsEmpty());
  edit->setText(QString());
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(edit->IsEmpty());
}

TEST_F(EnhEdit, CtrlEnterClicksTheButtonOnlyForAPassingText) {
  auto edit = makeEdit(TEnhEdit::cInteger);
  edit->SetButtonVisible(true);
  int clicks = 0;
  QObject::connect(edit.get(), &TEnhEdit::OnButtonClick, [&] { ++clicks; });
  edit->setText(QStringLiteral("12a"));
  PressKey(edit.get(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(clicks, 0);
  edit->setText(QStringLiteral("12"));
  PressKey(edit.get(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(clicks, 1);
  // The state is a sum: 4 for Ctrl and 1 for Shift, so both together give the 5 expected below.
  EXPECT_EQ(edit->ButtonShiftState, 4);
  // With the check on Enter switched off, even "12a" lets the click through.
  edit->SetCheckOnEnter(false);
  edit->setText(QStringLiteral("12a"));
  PressKey(edit.get(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(edit->ButtonShiftState, 5);

  // Without a button Ctrl+Enter clicks the form's button and leaves plain digits for editing.
  auto amount = makeEdit(TEnhEdit::cReal);
  // Separators are on so that the test can tell the difference: had the key press left the field
  // formatted, the text would read "1.234,5".
  amount->SetSeparator(true);
  QPushButton search;
  int searches = 0;
  QObject::connect(&search, &QPushButton::clicked, [&] { ++searches; });
  amount->CheckProperties()->SetEnterButton(&search);
  amount->setText(QStringLiteral("1234,5"));
  PressKey(amount.get(), Qt::Key_Enter, Qt::ControlModifier);
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(amount->text(), QStringLiteral("1234,5"));
}

TEST_F(EnhEdit, ReadOnlyFieldIgnoresTheButtonUnlessNeverReadOnly) {
  auto edit = makeEdit(TEnhEdit::cNone);
  edit->SetButtonVisible(true);
  edit->setReadOnly(true);
  int clicks = 0;
  QObject::connect(edit.get(), &TEnhEdit::OnButtonClick, [&] { ++clicks; });
  // Both ways to the button are tried, the direct call and Ctrl+Enter, and the read-only field
  // must block both. With SetButtonNeverReadOnly the same two ways give the two clicks counted
  // below.
  edit->ButtonClick(Qt::NoModifier);
  PressKey(edit.get(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(clicks, 0);
  edit->SetButtonNeverReadOnly(true);
  edit->ButtonClick(Qt::ShiftModifier);
  EXPECT_EQ(edit->ButtonShiftState, 1);
  PressKey(edit.get(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(clicks, 2);

  auto date = makeEdit(TEnhEdit::cDate);
  date->SetButtonVisible(true);
  date->setReadOnly(true);
  date->ButtonClick(Qt::NoModifier);
  EXPECT_EQ(date->CalendarPopUp(), nullptr);
}

TEST_F(EnhEdit, ButtonSitsAtTheRightEdgeAndKeepsTextClear) {
  auto edit = makeEdit(TEnhEdit::cNone);
  edit->resize(200, 24);
  edit->show();
  edit->SetButtonVisible(true);
  edit->SetButtonCaption(QStringLiteral("?"));
  auto* button = edit->findChild<QToolButton*>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(edit->ButtonCaption(), QStringLiteral("?"));
  // QRect's right() is the last pixel inside, hence the 1 taken off the width. The gap at the
  // right equals the gap above and below: a button 18 high in a field of 24 leaves 3 and ends at
  // 196.
  EXPECT_EQ(button->geometry().right(), 200 - 1 - (24 - button->height()) / 2);
  EXPECT_EQ(edit->textMargins().right(), button->height() + 1);
  edit->resize(300, 24);
  EXPECT_GT(button->geometry().left(), 250);
  edit->SetButtonVisible(false);
  // findChild also finds hidden children, so a null result means the button is gone from the field
  // and not just invisible.
  EXPECT_EQ(edit->findChild<QToolButton*>(), nullptr);
  EXPECT_EQ(edit->textMargins().right(), 0);
}

TEST_F(EnhEdit, InvalidFieldWithDoNotExitTakesTheFocusBack) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  // Adding it to the layout makes the window its parent, so the window deletes it and no smart
  // pointer may own it.
  auto* edit = new TEnhEdit;
  auto* other = new QLineEdit;
  layout->addWidget(edit);
  layout->addWidget(other);
  edit->SetCheckMode(TEnhEdit::cInteger);
  edit->SetErrorAction(TEnhEdit::eDoNotExit | TEnhEdit::eBeep);
  int exits = 0;
  bool askedWith = false;
  // The hook receives the field's own verdict in ok and may overrule it. It refuses "13", which is
  // a proper integer, to show a veto that comes from the hook alone.
  edit->OnBeforeExitCheck = [&](TEnhEdit*, bool& ok) {
    askedWith = ok;
    ok = edit->text() != QStringLiteral("13");
  };
  window.show();
  QApplication::setActiveWindow(&window);
  edit->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(edit->hasFocus()) << "the offscreen window did not take the focus";
  struct Exits : QObject {
    int* count;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::FocusOut) ++*count;
      // Returning false passes the event on. Returning true would swallow the FocusOut, and the
      // field would not run its check.
      return false;
    }
  } filter;
  // The pointer has no initial value, so it must be set before the filter is installed and the
  // first event can arrive.
  filter.count = &exits;
  edit->installEventFilter(&filter);

  // "12a" fails the integer check and "13" the hook, so both keep the focus. The empty text may
  // leave because eDoNotExit makes empty valid.
  const struct {
    const char* text;
    bool staysInside;
  } cases[] = {{"12a", true}, {"13", true}, {"", false}, {"12", false}};
  for (const auto& c : cases) {
    // After a row that let the focus go, the other field has it, so it must be fetched back before
    // the next try.
    edit->setFocus();
    QApplication::processEvents();
    edit->setText(QString::fromUtf8(c.text));
    beeps.clear();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->hasFocus(), c.staysInside) << c.text;
    // A beep is expected for the failed check of "12a", but not for the hook's veto of "13".
    EXPECT_EQ(!beeps.empty(), c.staysInside && QString::fromUtf8(c.text) == "12a") << c.text;
  }
  EXPECT_TRUE(askedWith);
  // One FocusOut for each of the four rows is the minimum; taking the focus back may cause more.
  EXPECT_GE(exits, 4);
}

// A row of filter fields in a narrow window: no field is squeezed below a short value; a date
// field keeps a whole date besides its button.
TEST_F(EnhEdit, FieldsInASqueezedRowKeepRoomForAShortValue) {
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  std::vector<TEnhEdit*> edits;
  for (const tCheckMode mode : {CheckEdit::cNone, CheckEdit::cDate, CheckEdit::cInteger}) {
    for (int i = 0; i < 4; ++i) {
      auto* edit = new TEnhEdit(&window);
      edit->SetCheckMode(mode);
      edit->SetButtonVisible(mode == CheckEdit::cDate);
      row->addWidget(edit);
      edits.push_back(edit);
    }
  }
  // Far too narrow for twelve fields, so the row has to fall back on the minimum size that the
  // fields ask for.
  window.resize(200, 40);
  window.show();
  QApplication::processEvents();
  for (TEnhEdit* edit : edits) {
    const QString sample = edit->CheckMode() == CheckEdit::cDate ? "31.12.2000" : "00000000";
    // The right text margin contains the room kept for the button, so what remains is the width
    // free for text.
    const int textRoom = edit->width() - edit->textMargins().left() - edit->textMargins().right();
    EXPECT_GT(textRoom, edit->fontMetrics().horizontalAdvance(sample)) << edit->CheckMode();
  }
  auto* twoDigits = new TEnhEdit(&window);
  twoDigits->setMaxLength(2);
  EXPECT_LT(twoDigits->minimumSizeHint().width(), edits.front()->minimumSizeHint().width())
      << "a field for two digits asks for room for two";
}

}  // namespace test_enh_edit
