// The five-language text control in a real window with real focus changes.

#include "framework/ui/uMultiLangEdit.h"
#include "tests/framework/ui/test_translate_support.h"
#include "tests/support/QtPrinting.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <functional>
#include <memory>
#include <vector>

namespace {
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
    QApplication::setActiveWindow(window_.get());
    outside_->setFocus();
    QApplication::processEvents();
  }

  // Languages as a validating form sets them from the data languages.
  void SetActive(std::initializer_list<bool> active) {
    int index = 1;
    for (bool visible : active) {
      edit_->SetLanguageVisible(index, visible);
      edit_->SetLanguageCaption(index, QStringLiteral("Sprache %1").arg(index));
      ++index;
    }
    edit_->UpdateLayout();
  }

  void FocusLanguage(int index) {
    edit_->LanguageEdit(index)->setFocus();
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
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(edit_->GetLanguageText(i), QStringLiteral("Text %1").arg(i));

  SetActive({true, false, true, false, false});
  EXPECT_FALSE(edit_->Expanded());
  EXPECT_EQ(edit_->height(), 29);
  EXPECT_GT(edit_->LanguageEdit(1)->width(), 0);  // collapsed: the first visible language only
  EXPECT_EQ(edit_->LanguageEdit(3)->width(), 0);
  EXPECT_TRUE(edit_->LanguageEdit(1)->isVisible());
  EXPECT_FALSE(edit_->LanguageEdit(2)->isVisible());

  FocusLanguage(1);
  ASSERT_TRUE(edit_->Expanded());
  EXPECT_EQ(edit_->height(), 52);  // 4 + 2 rows of 24
  EXPECT_EQ(edit_->LanguageEdit(3)->y(), 28);
  EXPECT_EQ(edit_->LanguageLabel(3)->y(), 32);
  EXPECT_EQ(edit_->LanguageEdit(3)->width(), 233 - 120 - 4);
  EXPECT_EQ(edit_->LanguageLabel(3)->text(), u"Sprache 3");

  FocusLanguage(3);  // moving inside the control keeps it unfolded
  EXPECT_TRUE(edit_->Expanded());
  FocusOutside();
  EXPECT_FALSE(edit_->Expanded());
  EXPECT_EQ(edit_->height(), 29);
}

TEST_F(MultiLangEditTest, WithNoActiveLanguageTheFirstIsShown) {
  SetActive({false, false, false, false, false});
  FocusLanguage(1);
  EXPECT_TRUE(edit_->LanguageEdit(1)->isVisible());
  EXPECT_EQ(edit_->height(), 28);
}

TEST_F(MultiLangEditTest, TextLeftInOneLanguageFillsTheEmptyOnesHiddenIncluded) {
  SetActive({true, true, false, false, false});
  edit_->SetReadOnly(true);  // filling does not depend on typing
  edit_->SetLanguageText(4, QStringLiteral("Eigene"));
  FocusLanguage(1);
  edit_->SetLanguageText(1, QStringLiteral("Kurs"));
  FocusLanguage(2);
  const std::vector<QString> expected = {"Kurs", "Kurs", "Kurs", "Eigene", "Kurs"};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(edit_->GetLanguageText(i), expected[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_TRUE(edit_->LanguageEdit(i)->isReadOnly()) << i;
  }
}

TEST_F(MultiLangEditTest, WithoutAutoHideItNeverFoldsAndFoldsAgainOnlyAfterTheNextExit) {
  SetActive({true, true, true, false, false});
  edit_->SetAutoHide(false);
  EXPECT_TRUE(edit_->Expanded());
  EXPECT_EQ(edit_->height(), 76);
  FocusLanguage(2);
  FocusOutside();
  EXPECT_TRUE(edit_->Expanded());

  edit_->SetAutoHide(true);
  EXPECT_TRUE(edit_->Expanded());
  FocusLanguage(1);
  FocusOutside();
  EXPECT_FALSE(edit_->Expanded());
  EXPECT_EQ(edit_->height(), 29);
}

TEST_F(MultiLangEditTest, AnIndexOutsideOneToFiveRaisesAndChangesNothing) {
  const std::vector<std::function<void(int)>> operations = {
      [&](int i) { edit_->GetLanguageText(i); },
      [&](int i) { edit_->SetLanguageText(i, QStringLiteral("x")); },
      [&](int i) { edit_->SetLanguageCaption(i, QStringLiteral("x")); },
      [&](int i) { edit_->SetLanguageVisible(i, false); },
  };
  for (int index : {0, 6, -1}) {
    for (const auto& operation : operations) {
      try {
        operation(index);
        ADD_FAILURE() << "no exception for index " << index;
      } catch (const EMultiLangEdit& error) {
        EXPECT_STREQ(error.what(), "Der Index muss zwischen 1 und 5 liegen!");
      }
    }
  }
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(edit_->GetLanguageText(i).isEmpty());
    EXPECT_TRUE(edit_->LanguageLabel(i)->text().isEmpty());
  }
}

TEST_F(MultiLangEditTest, CharCaseAndMaxLengthReachAllFiveEdits) {
  edit_->SetMaxLength(30);
  edit_->SetCharCase(tMultiLangEdit::ecUpperCase);
  FocusLanguage(1);
  edit_->LanguageEdit(1)->insert(QStringLiteral("straße"));  // as typed
  EXPECT_EQ(edit_->GetLanguageText(1), u"STRASSE");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(edit_->LanguageEdit(i)->maxLength(), 30);
  edit_->SetMaxLength(0);
  EXPECT_EQ(edit_->LanguageEdit(5)->maxLength(), 32767);
}
}  // namespace
