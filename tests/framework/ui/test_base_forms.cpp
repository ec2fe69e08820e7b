/*
 * Tests the base data-entry window: the checks of its controls with their cache, marks and
 * messages, its pages, keys, focus, caption and stored bounds, and the search behind a lookup
 * button. A small window supplies the check rules and logs each check that really runs, so a test
 * can tell a fresh result from a cached one. The fixture records message boxes instead of showing
 * them and restores BaseConfig, so a test may change that freely; other global state is reset by
 * the test that sets it. Modeless windows free themselves when closed, which is why some tests
 * create them with new.
 */
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uBaseVKey.h"
#include "framework/ui/ColorComboBox.h"
#include "framework/ui/fBaseChecks.h"
#include "framework/ui/uEnhEdit.h"
#include "tests/framework/ui/WidgetTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace test_base_forms {

// Answers each message box with OK at once, so that no test waits for a user, and keeps its text
// and kind for the test to compare.
class RecordingDialogs : public qdl::MessageDialogService {
 public:
  int Show(const QString& text, qdl::MsgDlgType type, std::uint32_t) override {
    texts.push_back(text);
    types.push_back(type);
    return qdl::mrOk;
  }
  std::vector<QString> texts;
  std::vector<qdl::MsgDlgType> types;
};

// A small data-entry window: a required name, a check box, a radio button and a read-only edit.
class TfmTestChecks : public TfmBaseChecks {
 public:
  TfmTestChecks() {
    setObjectName(QStringLiteral("fmTestChecks"));
    setWindowTitle(QStringLiteral("Test"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    edName = new QLineEdit(content);
    // The object names are the keys under which the window keeps check results and messages, so
    // each control to be checked needs its own.
    edName->setObjectName(QStringLiteral("edName"));
    cbAktiv = new QCheckBox(content);
    cbAktiv->setObjectName(QStringLiteral("cbAktiv"));
    rbEins = new QRadioButton(content);
    rbEins->setObjectName(QStringLiteral("rbEins"));
    edFest = new QLineEdit(content);
    edFest->setObjectName(QStringLiteral("edFest"));
    edFest->setReadOnly(true);
    // The casts give the braced list a single element type; the pointer types differ.
    for (QWidget* w : {static_cast<QWidget*>(edName), static_cast<QWidget*>(cbAktiv),
                       static_cast<QWidget*>(rbEins), static_cast<QWidget*>(edFest)})
      layout->addWidget(w);
    SetMasterContent(content);
    // Runs once the title and the controls exist, because it works on both: it adds the company to
    // the title, for example.
    FormCreate();
  }

  bool CheckMasterControl(QWidget* control, qdl::Interaction) override {
    // Counted before any rule is applied, so passes and failures both show up. An answer from the
    // cache doesn't get here and leaves the counter and the list as they were.
    ++masterChecks;
    checked.push_back(control);
    if (control == edName)
      return CheckCondition(!edName->text().isEmpty(), edName, QStringLiteral("Name fehlt."));
    if (control == cbAktiv)
      return CheckCondition(cbAktiv->isChecked(), cbAktiv, QStringLiteral("Aktiv?"));
    if (control == rbEins)
      return CheckCondition(rbEins->isChecked(), rbEins, QStringLiteral("Eins?"));
    // edOrt is null until a test adds its page, and a null control must not match it.
    if (edOrt && control == edOrt)
      return CheckCondition(!edOrt->text().isEmpty(), edOrt, QStringLiteral("Ort?"));
    return true;
  }
  // Shares edName with the master check but follows a switch of its own, so a test can make one
  // kind fail while the other passes.
  bool CheckDetailControl(QWidget* control, qdl::Interaction) override {
    if (control == edName) return CheckCondition(detailOk, edName, QStringLiteral("Position?"));
    return true;
  }

  QLineEdit* edName;
  QCheckBox* cbAktiv;
  QRadioButton* rbEins;
  QLineEdit* edFest;
  QLineEdit* edOrt = nullptr;  // on a further page where a test adds one
  int masterChecks = 0;
  std::vector<QWidget*> checked;  // in the order of the checks
  bool detailOk = true;
};

class BaseFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    // BaseConfig is global; TearDown puts this copy back, so settings such as EnterNextField don't
    // reach the next test.
    saved_ = BaseConfig;
    // Stored colours hold red in the lowest byte, so this isn't blue as it would be in Qt's order.
    BaseConfig.ErrorColor = 0x0000FF;  // red
    BaseConfig.ReadOnlyColor = 0xC0C0C0;
    dialogs_ = std::make_shared<RecordingDialogs>();
    qdl::setMessageDialogService(dialogs_);
  }
  void TearDown() override {
    // Otherwise a later test would still report to this test's recorder.
    qdl::setMessageDialogService(nullptr);
    BaseConfig = saved_;
  }
  // The colour that marks a text edit. Check boxes and radio buttons are marked through other
  // palette roles, see the test of the fallback colour.
  static QColor Base(const QWidget* w) { return w->palette().color(QPalette::Base); }

  TBaseConfig saved_;
  std::shared_ptr<RecordingDialogs> dialogs_;
};

// A failed condition counts only where the edit mode and the flags agree; otherwise it is reported
// as passed and leaves no message. A series of new records counts as new, a copy is checked
// whatever the flags say, and view mode ignores even NewAndChange.
TEST_F(BaseFormsTest, CheckConditionAppliesPerEditModeAndFlags) {
  using enum TEditMode;
  using qdl::CheckIn;
  struct Case {
    TEditMode mode;
    CheckIn checkIn;
    bool applies;
  };
  const Case cases[] = {
      {emNew, CheckIn::NewAndChange, true},   {emNew, CheckIn::Change, false},
      {emNewSeries, CheckIn::New, true},      {emNewSeries, CheckIn::Change, false},
      {emChange, CheckIn::Change, true},      {emChange, CheckIn::New, false},
      {emCopy, CheckIn::Never, true},         {emCopy, CheckIn::New, true},
      {emView, CheckIn::NewAndChange, false}, {emNew, CheckIn::Never, false},
  };
  for (const Case& c : cases) {
    TfmTestChecks form;
    form.EditMode = c.mode;
    // Mode and flags in one number to name the failing case: mode 2 with flags 1 reads 21.
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + static_cast<int>(c.checkIn));
    EXPECT_EQ(form.CheckCondition(false, form.edName, QStringLiteral("leer"), c.checkIn),
              !c.applies);
    EXPECT_EQ(form.ControlMessages.count(QStringLiteral("edName")), c.applies ? 1U : 0U);
    // A met condition passes in each mode and takes away the message that the failure above may
    // have left.
    EXPECT_TRUE(form.CheckCondition(true, form.edName, QStringLiteral("leer"), c.checkIn));
    EXPECT_TRUE(form.ControlMessages.empty());
  }
}

// Follows the check counter. The first call finds nothing cached and runs the check (1); after
// typing, the cached failure still answers (1); Recheck runs it again (2); and once the result is
// cleared, even UseCached has to run it (3).
TEST_F(BaseFormsTest, CachedResultStandsUntilRechecked) {
  TfmTestChecks form;
  const auto check = [&](qdl::CheckCache cache) {
    return form.CheckControl(form.edName, cache, qdl::Interaction::Silent, qdl::CheckKind::Master);
  };
  EXPECT_FALSE(check(qdl::CheckCache::UseCached));
  EXPECT_EQ(form.FirstErrorControl, form.edName);
  form.edName->setText(QStringLiteral("Meier"));
  EXPECT_FALSE(check(qdl::CheckCache::UseCached)) << "the cached failure stands";
  EXPECT_EQ(form.masterChecks, 1);
  EXPECT_TRUE(check(qdl::CheckCache::Recheck));
  EXPECT_EQ(form.masterChecks, 2);
  // A pass is kept as the text "1", a failure as "0".
  EXPECT_EQ(form.CheckResults.at(QStringLiteral("edName")), QStringLiteral("1"));
  form.edName->clear();
  form.ClearCheckResult(form.edName);
  EXPECT_FALSE(check(qdl::CheckCache::UseCached));
  EXPECT_EQ(form.masterChecks, 3);
}

// Master and detail results of one control are kept apart. The detail check fails first, and the
// master pass after it must not wipe that message or the colour, or the user would lose sight of
// an error that still stands.
TEST_F(BaseFormsTest, FailedDetailCheckKeepsMarkAfterMasterPasses) {
  TfmTestChecks form;
  form.edName->setText(QStringLiteral("Meier"));
  form.detailOk = false;
  EXPECT_FALSE(form.CheckControl(form.edName, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                                 qdl::CheckKind::Detail));
  EXPECT_TRUE(form.CheckControl(form.edName, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                                qdl::CheckKind::Master));
  EXPECT_EQ(form.ControlMessages.at(QStringLiteral("edName")), QStringLiteral("Position?"));
  EXPECT_EQ(Base(form.edName), QColor(Qt::red));
  // Both: the cached master "1" leads on to the cached detail "0".
  EXPECT_EQ(form.GetCachedCheckResult(form.edName, qdl::CheckKind::Both), QStringLiteral("0"));
}

TEST_F(BaseFormsTest, ErrorColourFallsBackWhereItMatchesTheNormalColour) {
  TfmTestChecks form;
  const QColor fallback = QColor::fromRgba(qdl::kFallbackErrorColor);
  // The error colour is now the normal background of an edit, so a mark in it could not be seen.
  BaseConfig.ErrorColor = qdl::storedFromColor(QApplication::palette().color(QPalette::Base));
  form.SetErrorMark(form.edName, QStringLiteral("x"), false);
  EXPECT_EQ(Base(form.edName), fallback);

  // One per cent lighter than the normal text colour, which for black is black again: too close to
  // tell apart. The radio button is marked through its text and so needs the fallback.
  BaseConfig.ErrorColor =
      qdl::storedFromColor(QApplication::palette().color(QPalette::WindowText).lighter(101));
  form.SetErrorMark(form.rbEins, QStringLiteral("x"), false);
  EXPECT_EQ(form.rbEins->palette().color(QPalette::WindowText), fallback);
  // The check box is marked through its background, where the same colour stands out, so it is
  // used as configured.
  form.SetErrorMark(form.cbAktiv, QStringLiteral("x"), false);
  EXPECT_EQ(form.cbAktiv->palette().color(QPalette::Window),
            qdl::colorFromStored(BaseConfig.ErrorColor));

  // Passing removes both parts of the mark, the colour and the stored message.
  form.SetErrorMark(form.edName, QString(), true);
  EXPECT_EQ(Base(form.edName), QApplication::palette().color(QPalette::Base));
  EXPECT_EQ(form.ControlMessages.count(QStringLiteral("edName")), 0U);
}

TEST_F(BaseFormsTest, ReadOnlyEditsAndViewModeAreNeverChecked) {
  TfmTestChecks form;
  // Three of the four controls fail. The read-only edit can't be corrected by the user, so it gets
  // its own colour and no check result.
  EXPECT_TRUE(form.CheckMasterControls(form.tsMaster, qdl::Interaction::Silent) == false);
  EXPECT_EQ(form.CheckResults.count(QStringLiteral("edFest")), 0U);
  EXPECT_EQ(Base(form.edFest), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(form.ControlMessages.size(), 3U) << "name, check box and radio button failed";

  TfmTestChecks viewed;
  viewed.EditMode = TEditMode::emView;
  // The name is as empty as in the first window, but in view mode the page passes without a single
  // check being run.
  EXPECT_TRUE(viewed.CheckMasterControls(viewed.tsMaster, qdl::Interaction::Silent));
  EXPECT_TRUE(viewed.ControlMessages.empty());
  EXPECT_EQ(viewed.masterChecks, 0);
}

TEST_F(BaseFormsTest, MessageLineFollowsTheControlKey) {
  TfmTestChecks form;
  form.CheckControl(form.edName, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                    qdl::CheckKind::Master);
  form.ShowControlMessage(form.edName);
  EXPECT_EQ(form.laErrorMessage->text(), QStringLiteral("Name fehlt."));
  // The key is sought upwards through the parents until a named control is found, so the parts of
  // a compound control share its message.
  auto* inner = new QWidget(form.edName);  // unnamed part of a named control
  EXPECT_EQ(form.GetControlKey(inner), QStringLiteral("edName"));
  // A control without a message of its own: the line names the first one that has one.
  form.ShowControlMessage(form.cbAktiv);
  EXPECT_EQ(form.laErrorMessage->text(), QStringLiteral("Name fehlt."));
  // The search ends below the page: with only an unnamed frame in between, the key is empty and
  // not that of the page.
  auto* panel = new QFrame(form.tsMaster);
  panel->setObjectName(QString());
  EXPECT_EQ(form.GetControlKey(new QWidget(panel)), QString());
}

TEST_F(BaseFormsTest, LeavingABoundControlChecksItAndTheMessageLineFollowsTheFocus) {
  auto* form = new TfmTestChecks;
  // Without this, leaving the edit would not run its check.
  form->BindControlExit(form->edName);
  form->show();
  // Qt reports a focus widget only for the active window, so the window is activated before the
  // focus is set.
  QApplication::setActiveWindow(form);
  form->edName->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), form->edName);
  form->cbAktiv->setFocus();
  EXPECT_EQ(form->masterChecks, 1);
  // The check box has no message: the line names the field still empty, as long as it is.
  EXPECT_EQ(form->laErrorMessage->text(), QStringLiteral("Name fehlt."));
  form->edName->setFocus();
  EXPECT_EQ(form->laErrorMessage->text(), QStringLiteral("Name fehlt."));
  // Leaving the edit after typing has to check it afresh; the cached failure would keep the
  // message on the line.
  QTest::keyClicks(form->edName, QStringLiteral("Meier"));
  form->cbAktiv->setFocus();
  EXPECT_EQ(form->laErrorMessage->text(), QString()) << "nothing left to name";
  delete form;  // with the focus on a bound control
}

TEST_F(BaseFormsTest, PagesAreCheckedBeforeLeavingAndBeforeSaving) {
  TfmTestChecks form;
  auto* tsAdresse = new QWidget;
  tsAdresse->setObjectName(QStringLiteral("tsAdresse"));
  form.edOrt = new QLineEdit(tsAdresse);
  form.edOrt->setObjectName(QStringLiteral("edOrt"));
  form.AddPage(tsAdresse, QStringLiteral("Adresse"));

  // The switch is refused: the page being left is checked first, and its failure keeps it in
  // front.
  form.pc->setCurrentWidget(tsAdresse);
  EXPECT_EQ(form.pc->currentWidget(), form.tsMaster) << "the master page failed its checks";
  ASSERT_NE(form.FirstErrorControl, nullptr);
  EXPECT_FALSE(form.laErrorMessage->text().isEmpty()) << "the refusal says why";
  EXPECT_EQ(form.laErrorMessage->text(),
            form.ControlMessages[form.GetControlKey(form.FirstErrorControl)]);

  form.edName->setText(QStringLiteral("Meier"));
  form.cbAktiv->setChecked(true);
  form.rbEins->setChecked(true);
  // Setting the controls from code leaves the cached failures standing, so they are dropped before
  // the next check.
  form.ClearCheckResults();
  // The master page passes now. The failure lies on the page behind it, which CheckAll has to
  // visit as well.
  EXPECT_FALSE(form.CheckAll());
  EXPECT_EQ(form.pc->currentWidget(), tsAdresse) << "the failing page comes to the front";
  EXPECT_EQ(form.FirstErrorControl, form.edOrt);

  // A further page holds the user back in the same way until its own controls pass.
  form.pc->setCurrentWidget(form.tsMaster);
  EXPECT_EQ(form.pc->currentWidget(), tsAdresse);
  form.edOrt->setText(QStringLiteral("Bozen"));
  form.ClearCheckResults();
  form.pc->setCurrentWidget(form.tsMaster);
  EXPECT_EQ(form.pc->currentWidget(), form.tsMaster);
  EXPECT_TRUE(form.CheckAll());
}

// The focused control is checked first, so that it becomes the first error control, and only
// once: an interactive check may ask the operator (a lookup with several candidates).
TEST_F(BaseFormsTest, FocusedControlIsCheckedFirstAndOnce) {
  auto* form = new TfmTestChecks;
  form->show();
  QApplication::setActiveWindow(form);
  form->rbEins->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), form->rbEins);
  EXPECT_FALSE(form->CheckMasterControls(form->tsMaster, qdl::Interaction::Interactive));
  // By its place in the window rbEins would come third. It comes first and isn't repeated after
  // cbAktiv.
  const std::vector<QWidget*> order{form->rbEins, form->edName, form->cbAktiv};
  EXPECT_EQ(form->checked, order);
  EXPECT_EQ(form->FirstErrorControl, form->rbEins);

  // Passing now, the focused control is checked afresh; the others keep their cached failures.
  form->rbEins->setChecked(true);
  form->checked.clear();
  EXPECT_FALSE(form->CheckMasterControls(form->tsMaster, qdl::Interaction::Interactive));
  EXPECT_EQ(form->checked, std::vector<QWidget*>{form->rbEins});
  // With rbEins passed, the first failure is edName's, taken from the cache.
  EXPECT_EQ(form->FirstErrorControl, form->edName);
  delete form;
}

TEST_F(BaseFormsTest, EnterMovesOnWhereWantedAndEscapeAborts) {
  auto* form = new TfmTestChecks;
  // Escape closes the window, which may then free itself; the guard turns null in that case, and
  // deleting null does nothing.
  QPointer<QWidget> guard(form);
  form->show();
  QApplication::setActiveWindow(form);
  form->edName->setFocus();
  PressKey(form->edName, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), form->edName) << "EnterNextField is off";
  BaseConfig.EnterNextField = true;
  PressKey(form->edName, Qt::Key_Return);
  EXPECT_NE(QApplication::focusWidget(), form->edName) << "Enter moved on along the tab order";

  // Escape acts through the abort button, so while that is disabled the window must stay open.
  form->sbAbort->setEnabled(false);
  PressKey(form->edName, Qt::Key_Escape);
  EXPECT_TRUE(form->isVisible());
  form->sbAbort->setEnabled(true);
  PressKey(form->edName, Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  delete guard.data();
}

// ClearContent empties the edit when it goes from enabled to disabled, while KeepContent leaves
// the check box ticked. The last part shows that only the change clears: text set while the edit
// is already disabled survives a second call.
TEST_F(BaseFormsTest, DisablingAControlClearsItWhereAsked) {
  TfmTestChecks form;
  form.edName->setText(QStringLiteral("Meier"));
  form.cbAktiv->setChecked(true);
  form.EnableControl(form.rbEins, form.edName, qdl::WhenDisabled::ClearContent, false);
  form.EnableControl(form.rbEins, form.cbAktiv, qdl::WhenDisabled::KeepContent, false);
  EXPECT_FALSE(form.edName->isEnabled());
  EXPECT_TRUE(form.edName->text().isEmpty());
  EXPECT_TRUE(form.cbAktiv->isChecked());
  form.edName->setText(QStringLiteral("bleibt"));
  form.EnableControl(form.rbEins, form.edName, qdl::WhenDisabled::ClearContent, false);
  EXPECT_EQ(form.edName->text(), QStringLiteral("bleibt")) << "already disabled: nothing happens";
}

// The contents of the first designed page go into the existing master page, so tsMaster stays the
// page that the checks work with; further pages are added as they are. The designed object names
// and captions must not be lost on the way.
TEST_F(BaseFormsTest, DesignedPagesMoveIntoThePageControl) {
  TfmBaseChecks form;
  auto* designed = new QTabWidget(&form);
  auto* tsAllgemein = new QWidget;
  tsAllgemein->setObjectName(QStringLiteral("tsAllgemein"));
  auto* edName = new QLineEdit(tsAllgemein);
  auto* tsAdresse = new QWidget;
  designed->addTab(tsAllgemein, QStringLiteral("Allgemein"));
  designed->addTab(tsAdresse, QStringLiteral("Adresse"));
  form.AdoptPages(designed);
  ASSERT_EQ(form.pc->count(), 2);
  EXPECT_EQ(form.pc->widget(0), form.tsMaster);
  EXPECT_TRUE(form.tsMaster->isAncestorOf(edName));
  EXPECT_EQ(form.pc->tabText(0), QStringLiteral("Allgemein")) << "the designed caption, not Master";
  EXPECT_EQ(form.pc->widget(1), tsAdresse);
  EXPECT_EQ(form.pc->tabText(1), QStringLiteral("Adresse"));
  // Both pages can be reached and the first shows its controls.
  form.show();
  EXPECT_TRUE(form.pc->tabBar()->isVisible());
  EXPECT_TRUE(form.pc->isTabVisible(0));
  EXPECT_EQ(form.pc->currentWidget(), form.tsMaster);
  EXPECT_TRUE(edName->isVisible());
}

// With one page there is nothing to choose, so the tab bar is hidden. The page itself must not
// disappear with it.
TEST_F(BaseFormsTest, SinglePageShowsItsControlsWithoutTabs) {
  TfmBaseChecks form;
  auto* designed = new QTabWidget(&form);
  auto* tsAllgemein = new QWidget;
  auto* edName = new QLineEdit(tsAllgemein);
  designed->addTab(tsAllgemein, QStringLiteral("Allgemein"));
  form.AdoptPages(designed);
  form.show();
  EXPECT_FALSE(form.pc->tabBar()->isVisible());
  EXPECT_TRUE(edName->isVisible());
}

// The hidden tab bar takes no room: measured with it, a page of one tab stood below an empty band.
TEST_F(BaseFormsTest, SinglePageIsMeasuredWithoutTheTabBar) {
  TfmBaseChecks form;
  auto* page = new QWidget;
  // A fixed height that the empty second page doesn't exceed, so the two measurements can differ
  // by the tab bar alone: with a bar of 30 the hint has to grow by exactly 30.
  page->setFixedHeight(100);
  auto* designed = new QTabWidget(&form);
  designed->addTab(page, QStringLiteral("Allgemein"));
  form.AdoptPages(designed);
  form.show();
  const int single = form.pc->sizeHint().height();
  form.AddPage(new QWidget, QStringLiteral("Adresse"));
  EXPECT_TRUE(form.pc->tabBar()->isVisible());
  EXPECT_EQ(form.pc->sizeHint().height() - single, form.pc->tabBar()->sizeHint().height());
}

TEST_F(BaseFormsTest, ResultCodesShowTheirMessage) {
  TfmTestChecks form;
  // Only the unknown error quotes this text. The foreign key error must show its own wording
  // although the text is set.
  LastErrorText = QStringLiteral("deadlock");
  const std::pair<TBaseResult, QString> cases[] = {
      {TBaseResult::bcRecordChanged,
       form.MsgRecordChanged + QStringLiteral("\r\n") + form.MsgRecordChangedKept},
      {TBaseResult::bcUnknownError, form.MsgInternalError + QStringLiteral("\r\ndeadlock")},
      {TBaseResult::bcDoubleKey, form.MsgDoubleKey},
      {TBaseResult::bcForeignKey,
       form.MsgInternalError + QStringLiteral("\r\nUnbekannter BaseClassError")},
      {TBaseResult::bcNoPosition, form.MsgNoPosition},
      {TBaseResult::bcLostConnection, form.MsgLostConnection},
      {TBaseResult::bcCustomError,
       form.MsgInternalError + QStringLiteral("\r\nLeere CustomErrorMessage")},
  };
  for (const auto& [code, text] : cases) {
    dialogs_->texts.clear();
    form.ShowResultMessage(code);
    ASSERT_EQ(dialogs_->texts.size(), 1U);
    EXPECT_EQ(dialogs_->texts[0], text);
    EXPECT_EQ(dialogs_->types[0], qdl::MsgDlgType::mtError);
  }
  dialogs_->texts.clear();
  // A custom text is shown as it stands, without the prefix for internal errors, and is used up by
  // being shown.
  CustomErrorText = QStringLiteral("Betrag fehlt");
  form.ShowResultMessage(TBaseResult::bcCustomError);
  EXPECT_EQ(dialogs_->texts, std::vector<QString>{QStringLiteral("Betrag fehlt")});
  EXPECT_TRUE(CustomErrorText.isEmpty());
  CustomErrorText = QStringLiteral("alt");
  // Success shows nothing, so the count stays at 1, but it still drops the old text; left in
  // place, it would turn up with a later, unrelated error.
  form.ShowResultMessage(TBaseResult::bcOK);
  EXPECT_EQ(dialogs_->texts.size(), 1U);
  EXPECT_TRUE(CustomErrorText.isEmpty());
  // The fixture restores only BaseConfig, so this global is cleared by hand.
  LastErrorText.clear();
}

// Help is asked for with a window name and a control name. With no control focused, the window's
// name fills both places.
TEST_F(BaseFormsTest, F1WithoutFocusAsksForTheWindowItself) {
  std::vector<std::pair<QString, QString>> asked;
  qdl::setHelpLookup([&](const QString& f, const QString& c) { asked.emplace_back(f, c); });
  {
    TfmTestChecks form;
    PressKey(&form, Qt::Key_F1);
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0],
              std::make_pair(QStringLiteral("fmTestChecks"), QStringLiteral("fmTestChecks")));
  }
  // The handler refers to a local list, so it must be gone before the test returns.
  qdl::setHelpLookup({});
}

TEST_F(BaseFormsTest, CompanyCaptionAndStartParameters) {
  // Set before the window is created, because its constructor already puts the caption together.
  BaseConfig.ShowFirmaInCaption = true;
  BaseConfig.FirmaCaption = QStringLiteral("Sozialkreis");
  TfmTestChecks form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Test [Sozialkreis]"));
  EXPECT_EQ(form.BaseCaption, QStringLiteral("Test"));
  // The record's key stands before the company, which comes once however often it is set.
  form.SetCaptionDetail(QStringLiteral("A"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Test - A [Sozialkreis]"));
  form.SetCaptionDetail(QString());
  // A second run must start from the bare caption; starting from the shown one would add the
  // company twice.
  form.FormCreate();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Test [Sozialkreis]"));

  // Counts its living objects. Two are handed over in turn, and the window may keep only one: the
  // count goes to 2 and back to 1.
  struct Tracked : TBaseParameters {
    explicit Tracked(int& alive) : alive_(alive) { ++alive_; }
    ~Tracked() override { --alive_; }
    int& alive_;
  };
  int alive = 0;
  form.SetStartParameters(std::make_unique<Tracked>(alive), qdl::FormCreation::CreatedNow);
  form.SetStartParameters(std::make_unique<Tracked>(alive), qdl::FormCreation::Existing);
  EXPECT_EQ(alive, 1);
}

// A window keeps its place and size in Setting.Ini; what it stores comes back as it was, not
// larger by its frame at every opening.
TEST_F(BaseFormsTest, StoredPlaceAndSizeComeBackUnchanged) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Sends the settings to a temporary folder, so the test neither reads nor changes real ones.
  qdl::setIniConfigFolder(folder.path());
  qdl::initializeIniFiles();
  for (const QString& fileName : {QStringLiteral("Setting.Ini"), GlobalIniFileName()}) {
    QFile file(QDir(folder.path()).filePath(fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(OpenIniFiles());
  LoadLayoutSettings();
  const QRect closedAt(60, 70, 520, 310);
  QPoint framedAt;
  // The first round places the window and the other three compare. A frame added at each opening
  // would show up in the second round already.
  for (int opening = 0; opening < 4; ++opening) {
    SCOPED_TRACE(opening);
    auto window = std::make_unique<TfmTestChecks>();
    window->setObjectName(QStringLiteral("fmPlaced"));
    window->SaveBounds = true;
    window->show();
    if (opening == 0) {
      window->setGeometry(closedAt);  // the client area, as the user leaves it
    } else {
      // Client area and frame both where they were: no creep by the frame at each opening.
      EXPECT_EQ(window->geometry(), closedAt);
      EXPECT_EQ(window->frameGeometry().topLeft(), framedAt);
    }
    // Taken while the window is still shown; the frame's size depends on the window system, so it
    // can't be a fixed number.
    framedAt = window->frameGeometry().topLeft();
    // Destroyed without being closed first; the next round must find the bounds all the same.
    window.reset();
  }
  ASSERT_TRUE(CloseIniFiles());
  qdl::finalizeIniFiles();
  // The temporary folder is deleted at the end of the test and must not remain the place for
  // settings.
  qdl::setIniConfigFolder({});
}

// A window opened from another (an edit window from its list) gives the focus back to it when it
// closes: without a window manager, or with one that picks another program, the user's typing
// would otherwise go nowhere.
TEST_F(BaseFormsTest, AClosedWindowGivesTheFocusBackToTheWindowItWasOpenedFrom) {
  TfmTestChecks list;
  list.show();
  QApplication::setActiveWindow(&list);
  list.edName->setFocus();
  QCoreApplication::processEvents();
  auto* edit = new TfmTestChecks;  // frees itself when closed
  edit->show();
  QApplication::setActiveWindow(edit);
  edit->edName->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), edit->edName);
  edit->close();
  QCoreApplication::processEvents();
  // No event loop is running here, so processEvents leaves deferred deletes waiting. They are sent
  // by hand, and the focus is compared after the window is really gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(QApplication::activeWindow(), &list);
  EXPECT_EQ(QApplication::focusWidget(), list.edName);
}

// A modal window belongs to the code that opened it, which may still read its controls afterwards.
// Here it even lies on the stack, where freeing itself would be fatal. A modeless window has
// nobody waiting for it and frees itself.
TEST_F(BaseFormsTest, OnlyNonModalDataWindowsFreeThemselves) {
  TfmTestChecks modal;
  modal.setWindowModality(Qt::ApplicationModal);
  modal.show();
  EXPECT_TRUE(modal.Shown);
  EXPECT_FALSE(modal.FreeOnClose);
  auto* free = new TfmTestChecks;
  QPointer<QWidget> guard(free);
  free->show();
  EXPECT_TRUE(free->FreeOnClose);
  free->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

}  // namespace test_base_forms

namespace test_base_forms {

// A record with nothing beyond its key. The expected conditions below call its table LBeruf.
class TLBeruf : public TBaseVKey {
  QDL_RECORD_CLASS(TLBeruf)
 public:
  using TBaseVKey::TBaseVKey;
};

// The search list of a lookup: remembers the filter it was started with and is cancelled.
class CancelledSearch : public qdl::SearchForm {
 public:
  explicit CancelledSearch(QString* filter) : filter_(filter) {}
  QString FormClassName() const override { return QStringLiteral("TfmBaseSearch"); }
  void SetDataObject(TBaseVKey*) override {}
  void SetStartParameters(std::unique_ptr<TBaseParameters>, bool) override {}
  void ShowNonModal() override {}
  int ShowModal() override { return qdl::mrCancel; }
  // The registry's factory creates the form with new, and it ends here, through Release, so the
  // user of the form must not delete it as well.
  void Release() override { delete this; }
  void SetSelectMode(bool) override {}
  // The filter goes into a string of the test's, which outlives this form.
  void StartSearch(const QString& filter, const QString&) override { *filter_ = filter; }
  void SetMultiSelect(bool) override {}
  QStringList GetSelectedIDs() const override { return {}; }
  void RefreshEditedRow(bool) override {}

 private:
  QString* filter_;
};

class TfmLookupChecks : public TfmTestChecks {
 public:
  TfmLookupChecks() {
    edBeruf = new TEnhEdit(tsMaster);
    edBeruf->setObjectName(QStringLiteral("edBeruf"));
    // No connection is needed: the test looks at the text of the condition, and the cancelled
    // search never runs it.
    beruf = qdl::createRecord<TLBeruf>(nullptr);
  }
  void GetLookupInfo(QWidget*, qdl::LookupUse, TBaseVKey*& lookupObject, QString& presetWhere,
                     QString& fixedWhere) override {
    lookupObject = beruf.get();
    presetWhere.clear();
    fixedWhere.clear();
  }
  TEnhEdit* edBeruf;
  std::unique_ptr<TLBeruf> beruf;
};

// Shows which field and comparison the typed text leads to. The text is put into a condition for
// the search list, which is then cancelled so that the edit can be compared with what was typed.
TEST_F(BaseFormsTest, LookupButtonPresetsTheSearchFromTheTypedText) {
  QString filter;
  // The factory refers to the local filter, so it is unregistered before the test returns.
  qdl::FormRegistry::Instance().Register(QStringLiteral("TfmBaseSearch"),
                                         [&filter] { return new CancelledSearch(&filter); });
  struct Case {
    const char* typed;
    bool numericKey;  // the visible key's kind decides, not the kind of the ID
    const char* extraField;
    const char* expectedPart;  // empty: no preset at all
  };
  // With a numeric key "12" is compared as a number, while "-1" and "Maurer" aren't taken as keys
  // and go to the extra field as text, or nowhere if there is none. BEZEICHNUNG gets the table's
  // name in front, but B.NAME already has a prefix and keeps it. With a text key "007" keeps its
  // zeros.
  const Case cases[] = {
      {"12", true, "", "LBeruf.VKEY = 12"},
      {"-1", true, "BEZEICHNUNG", "LBeruf.BEZEICHNUNG) LIKE '-1"},
      {"-1", true, "", ""},
      {"Maurer", true, "B.NAME", "(B.NAME) LIKE 'MAURER"},
      {"007", false, "", "LBeruf.VKEY) LIKE '007"},
      {"Müller", false, "", "LBeruf.VKEY) LIKE 'MÜLLER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TfmLookupChecks form;
    form.beruf->NumericKey = c.numericKey;
    form.beruf->ExtraSearchField = QString::fromUtf8(c.extraField);
    form.edBeruf->setText(QString::fromUtf8(c.typed));
    // setText resets the modified flag, so it is set by hand to make the text count as typed.
    form.edBeruf->setModified(true);
    // Tells a search started with an empty filter from one that was never started.
    filter = QStringLiteral("unset");
    form.edLookupButtonClick(form.edBeruf);
    if (*c.expectedPart == '\0')
      EXPECT_TRUE(filter.isEmpty()) << filter.toStdString();
    else
      EXPECT_TRUE(filter.contains(QString::fromUtf8(c.expectedPart), Qt::CaseInsensitive))
          << filter.toStdString();
    EXPECT_EQ(form.edBeruf->text(), QString::fromUtf8(c.typed))
        << "a cancelled search changes nothing";
  }
  // Shift on an edit that holds no key searches instead of opening a record.
  TfmLookupChecks form;
  form.edBeruf->ButtonShiftState = 1;
  filter = QStringLiteral("unset");
  form.edLookupButtonClick(form.edBeruf);
  // Empty and no longer "unset": the search did start, without a preset.
  EXPECT_TRUE(filter.isEmpty());
  qdl::FormRegistry::Instance().Unregister(QStringLiteral("TfmBaseSearch"));
}

}  // namespace test_base_forms
