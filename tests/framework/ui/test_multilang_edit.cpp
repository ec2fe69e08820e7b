// The five-language text control in a real window with real focus changes.

#include "framework/ui/uMultiLangEdit.h"
#include "tests/framework/ui/test_translate_support.h"
#include "tests/support/QtPrinting.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <functional>
#include <memory>
#include <vector>

namespace test_multilang_edit {
// Puts the control and a plain line edit into one shown window, so that focus can really enter and
// leave the control. Both are children of window_ and die with it; the raw pointers only refer to
// them.
class MultiLangEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::EnsureApplication();
    window_ = std::make_unique<QWidget>();
    window_->resize(400, 300);
    edit_ = new tMultiLangEdit(window_.get());
    edit_->setGeometry(0, 10, 233, tMultiLangEdit::kCollapsedHeight);
    edit_->SetLabelCaption(QStringLiteral("Beschreibung"));
    outside_ = new QLineEdit(window_.get());
    outside_->move(0, 200);
    window_->show();
    // Qt gives keyboard focus only within the active window; without this the setFocus calls would
    // bring no focus events.
    QApplication::setActiveWindow(window_.get());
    // Focus starts outside the control, so a test begins folded and the first FocusLanguage is a
    // true entry.
    outside_->setFocus();
    QApplication::processEvents();
  }

  // Languages as a validating form sets them from the data languages.
  void SetActive(std::initializer_list<bool> active) {
    // Languages count from 1, so the first flag of the list belongs to language 1.
    int index = 1;
    for (bool visible : active) {
      edit_->SetLanguageVisible(index, visible);
      edit_->SetLanguageCaption(index, QStringLiteral("Sprache %1").arg(index));
      ++index;
    }
    // Called once after the whole list is set, so the rows are arranged for the final choice of
    // languages.
    edit_->UpdateLayout();
  }

  void FocusLanguage(int index) {
    edit_->LanguageEdit(index)->setFocus();
    // Works off whatever the focus change has posted, so the caller sees the settled state.
    QApplication::processEvents();
  }
  void FocusOutside() {
    outside_->setFocus();
    QApplication::processEvents();
  }

  std::unique_ptr<QWidget> window_;  // after the application exists
  tMultiLangEdit* edit_ = nullptr;
  QLineEdit* outside_ = nullptr;
};

TEST_F(MultiLangEditTest, StoresFiveTextsAndShowsTheActiveLanguagesWhenUnfolded) {
  for (int i = 1; i <= 5; ++i) edit_->SetLanguageText(i, QStringLiteral("Text %1").arg(i));
  // Read back only after all five are written, so that languages sharing one store would show up.
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(edit_->GetLanguageText(i), QStringLiteral("Text %1").arg(i));

  // Languages 1 and 3 with a gap at 2: the rows must close up over the hidden one instead of
  // leaving its place empty.
  SetActive({true, false, true, false, false});
  EXPECT_FALSE(edit_->Expanded());
  // Remembered before unfolding; the last line of the test expects exactly this height again.
  const int folded = edit_->height();
  EXPECT_EQ(folded, edit_->sizeHint().height());
  EXPECT_GT(edit_->LanguageEdit(1)->width(), 0);  // folded: the first visible language only
  EXPECT_TRUE(edit_->LanguageEdit(1)->isVisible());
  EXPECT_TRUE(edit_->LanguageEdit(3)->isHidden());
  EXPECT_TRUE(edit_->LanguageEdit(2)->isHidden());

  FocusLanguage(1);
  ASSERT_TRUE(edit_->Expanded());
  EXPECT_EQ(edit_->height(), edit_->sizeHint().height());  // the two rows, whole
  const QRect first = edit_->LanguageEdit(1)->geometry();
  const QRect third = edit_->LanguageEdit(3)->geometry();
  EXPECT_TRUE(edit_->LanguageEdit(3)->isVisible());
  // QRect::bottom() is top + height - 1, the last pixel row inside, so a third row starting right
  // under the first passes.
  EXPECT_GE(third.top(), first.bottom());  // below the first, not over it
  EXPECT_LE(third.bottom(), edit_->rect().bottom());
  EXPECT_GE(third.left(), 120);  // EditLeft at the least
  // QRect::right() is the last pixel inside, hence the extra -1. At the 233 pixels of SetUp the
  // edge is expected at 228, give or take 2.
  EXPECT_NEAR(third.right(), edit_->width() - 4 - 1, 2);  // the margin, the raised frame within
  EXPECT_EQ(edit_->LanguageLabel(3)->text(), u"Sprache 3");
  EXPECT_GE(edit_->LanguageLabel(3)->width(), edit_->LanguageLabel(3)->sizeHint().width());

  FocusLanguage(3);  // moving inside the control keeps it unfolded
  EXPECT_TRUE(edit_->Expanded());
  // Leaving for a widget outside the control is what folds it, unlike the move from language 1 to
  // 3 above.
  FocusOutside();
  EXPECT_FALSE(edit_->Expanded());
  EXPECT_EQ(edit_->height(), folded);
}

TEST_F(MultiLangEditTest, WithNoActiveLanguageTheFirstIsShown) {
  const int folded = edit_->height();
  SetActive({false, false, false, false, false});
  FocusLanguage(1);
  EXPECT_TRUE(edit_->LanguageEdit(1)->isVisible());
  EXPECT_TRUE(edit_->LanguageEdit(2)->isHidden());
  // Twice the folded height leaves room for the frame around one row but not for a second row.
  EXPECT_LT(edit_->height(), 2 * folded);  // one row (in its raised frame)
}

TEST_F(MultiLangEditTest, TextLeftInOneLanguageFillsTheEmptyOnesHiddenIncluded) {
  SetActive({true, true, false, false, false});
  edit_->SetReadOnly(true);  // filling does not depend on typing
  // Language 4 has its own text before the fill, so the test can tell filling empty texts from
  // overwriting all of them.
  edit_->SetLanguageText(4, QStringLiteral("Eigene"));
  FocusLanguage(1);
  edit_->SetLanguageText(1, QStringLiteral("Kurs"));
  // The fill happens on leaving language 1. Its text goes to 2, 3 and 5, of which 3 and 5 are
  // hidden, while 4 keeps "Eigene".
  FocusLanguage(2);
  const std::vector<QString> expected = {"Kurs", "Kurs", "Kurs", "Eigene", "Kurs"};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(edit_->GetLanguageText(i), expected[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_TRUE(edit_->LanguageEdit(i)->isReadOnly()) << i;
  }
}

TEST_F(MultiLangEditTest, WithoutAutoHideItNeverFoldsAndFoldsAgainOnlyAfterTheNextExit) {
  const int folded = edit_->height();
  SetActive({true, true, true, false, false});
  edit_->SetAutoHide(false);
  // Switching AutoHide off unfolds the control at once, with the focus still outside.
  EXPECT_TRUE(edit_->Expanded());
  EXPECT_GT(edit_->height(), 2 * folded);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(edit_->LanguageEdit(i)->isVisible()) << i;
  FocusLanguage(2);
  FocusOutside();
  EXPECT_TRUE(edit_->Expanded());

  edit_->SetAutoHide(true);
  // Switching AutoHide on again does not fold by itself; the control waits for the focus to leave.
  EXPECT_TRUE(edit_->Expanded());
  // The focus is already outside, so it must go in first; FocusOutside alone would change nothing
  // and cause no exit.
  FocusLanguage(1);
  FocusOutside();
  EXPECT_FALSE(edit_->Expanded());
  EXPECT_EQ(edit_->height(), folded);
}

TEST_F(MultiLangEditTest, AnIndexOutsideOneToFiveRaisesAndChangesNothing) {
  // Each operation that takes a language index, wrapped alike so that one loop can try them all.
  const std::vector<std::function<void(int)>> operations = {
      [&](int i) { edit_->GetLanguageText(i); },
      [&](int i) { edit_->SetLanguageText(i, QStringLiteral("x")); },
      [&](int i) { edit_->SetLanguageCaption(i, QStringLiteral("x")); },
      [&](int i) { edit_->SetLanguageVisible(i, false); },
  };
  // 0 and 6 are the nearest values outside the range 1 to 5; -1 stands for negative ones.
  for (int index : {0, 6, -1}) {
    for (const auto& operation : operations) {
      try {
        operation(index);
        // Reached only when the operation did not throw. An exception of another type is not
        // caught here and fails the test through gtest.
        ADD_FAILURE() << "no exception for index " << index;
      } catch (const EMultiLangEdit& error) {
        EXPECT_STREQ(error.what(), "Der Index muss zwischen 1 und 5 liegen!");
      }
    }
  }
  // After twelve refused calls no text or caption may have landed in a neighbouring language.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(edit_->GetLanguageText(i).isEmpty());
    EXPECT_TRUE(edit_->LanguageLabel(i)->text().isEmpty());
  }
}

TEST_F(MultiLangEditTest, CharCaseAndMaxLengthReachAllFiveEdits) {
  edit_->SetMaxLength(30);
  edit_->SetCharCase(tMultiLangEdit::ecUpperCase);
  FocusLanguage(1);
  // insert() goes through the line edit as typing does, not through SetLanguageText. Upper case
  // turns the ß into SS, so six letters become the seven of STRASSE.
  edit_->LanguageEdit(1)->insert(QStringLiteral("straße"));  // as typed
  EXPECT_EQ(edit_->GetLanguageText(1), u"STRASSE");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(edit_->LanguageEdit(i)->maxLength(), 30);
  edit_->SetMaxLength(0);
  // A maximum of 0 means no limit of its own: the edit goes back to 32767, the default of
  // QLineEdit.
  EXPECT_EQ(edit_->LanguageEdit(5)->maxLength(), 32767);
}

// In a form's layout, as the edit windows place it: for one to five data languages, folded and
// unfolded, in a window as narrow as its layout lets it be, every row is whole and the field
// below stands below the last row.
TEST(MultiLangEditInALayout, RowsAreWholeAndTheNextFieldStandsBelow) {
  uitest::EnsureApplication();
  for (const int languages : {1, 2, 5}) {
    for (const bool autoHide : {true, false}) {
      SCOPED_TRACE(testing::Message() << languages << " languages, AutoHide " << autoHide);
      QWidget window;
      auto* form = new QFormLayout(&window);
      // Created without a parent; addRow hands it to the form's window, which deletes it at the
      // end of the pass.
      auto* control = new tMultiLangEdit;
      form->addRow(QStringLiteral("Beschreibung"), control);
      auto* next = new QLineEdit;
      form->addRow(QStringLiteral("Sprache"), next);
      for (int i = 1; i <= 5; ++i) {
        // The first ones are switched on without gaps: for 2 languages, 1 and 2 are visible and 3
        // to 5 hidden.
        control->SetLanguageVisible(i, i <= languages);
        control->SetLanguageCaption(i, QStringLiteral("Italienisch %1").arg(i));
      }
      control->SetAutoHide(autoHide);
      control->UpdateLayout();
      window.resize(10, 10);  // the layout keeps it at its least size
      window.show();
      QApplication::setActiveWindow(&window);
      control->LanguageEdit(1)->setFocus();  // unfolds an AutoHide control
      QApplication::processEvents();
      // Both passes must arrive here unfolded, one through the focus and one because AutoHide is
      // off; the row checks below make sense only then.
      ASSERT_TRUE(control->Expanded());

      for (int i = 1; i <= languages; ++i) {
        SCOPED_TRACE(i);
        const QLineEdit* edit = control->LanguageEdit(i);
        const QLabel* label = control->LanguageLabel(i);
        ASSERT_TRUE(edit->isVisible());
        EXPECT_GE(edit->width(), edit->minimumSizeHint().width());
        EXPECT_GE(edit->height(), edit->minimumSizeHint().height());
        EXPECT_GE(label->width(), label->sizeHint().width());  // the language name unclipped
        // The edit and the next field have different parents, so both are mapped to the window
        // before their positions are compared.
        const QRect inWindow(edit->mapTo(&window, QPoint(0, 0)), edit->size());
        EXPECT_TRUE(control->rect().contains(edit->geometry())) << "clipped by the control";
        EXPECT_LT(inWindow.bottom(), next->mapTo(&window, QPoint(0, 0)).y())
            << "under the next field";
      }
      for (int i = languages + 1; i <= 5; ++i) EXPECT_TRUE(control->LanguageEdit(i)->isHidden());
    }
  }
}

}  // namespace test_multilang_edit
