// The controls bound to record members: what a stored value shows, what the control stores back
// and when it counts as changed, for the kinds whose rules are not plain equality.

#include "framework/ui/BoundFields.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uMultiLangEdit.h"
#include "tests/framework/ui/WidgetTestSupport.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

namespace test_bound_fields {

// Runs as the fixture of each test below; SetUp calls TestApplication() before the body because Qt
// widgets can't be created without a running QApplication object.
class BoundFields : public ::testing::Test {
 protected:
  void SetUp() override { TestApplication(); }
};

// One row of a combo test: Stored is loaded, Chosen is then set on the box, and the remaining
// members are what must come out. With {1, 3, 1, 3, true} the box shows entry 1, entry 3 is
// chosen, Differs reports a change and Store writes 3.
struct IndexCase {
  const char* Name;
  int Stored;
  int Chosen;  // -1: no entry
  int ShownIndex;
  int StoredAfter;
  bool Differs;
};

// Each case on a combo of four entries bound with `bind`.
template <std::size_t N>
void runIndexCases(qdl::BoundField (*bind)(QComboBox*, int&), const IndexCase (&cases)[N]) {
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QComboBox box;
    box.addItems(
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    // The binding takes this variable by reference, so it has to outlive the field. A fresh one
    // per case keeps the cases independent.
    int value = c.Stored;
    const qdl::BoundField field = bind(&box, value);
    field.Load();
    EXPECT_EQ(box.currentIndex(), c.ShownIndex);
    // An index of -1 clears the selection, which is how a case expresses that nothing is chosen.
    box.setCurrentIndex(c.Chosen);
    // Has to be asked before Store, which brings the value in line with the box.
    EXPECT_EQ(field.Differs(), c.Differs);
    field.Store();
    EXPECT_EQ(value, c.StoredAfter);
  }
}

// With four entries, a stored 7 leaves the box at -1. No choice counts as no change, and storing
// then keeps the 7 instead of overwriting it.
TEST_F(BoundFields, ComboIndexShowsNothingOutsideTheListAndNoChoiceKeepsTheStoredValue) {
  const IndexCase cases[] = {
      {"in the list", 2, 2, 2, 2, false},
      {"another entry chosen", 1, 3, 1, 3, true},
      {"stored outside the list, nothing chosen", 7, -1, -1, 7, false},
      {"stored negative, nothing chosen", -1, -1, -1, -1, false},
      {"stored outside the list, an entry chosen", 7, 0, -1, 0, true},
  };
  runIndexCases(qdl::bindIndex, cases);
}

// Here -1 is itself a value that can be stored. A stored 7 also shows as -1, but this already
// differs from 7, so loading and storing without touching the box turns 7 into -1.
TEST_F(BoundFields, ComboPositionStoresNoChoiceAsMinusOneAndComparesExactly) {
  const IndexCase cases[] = {
      {"in the list", 2, 2, 2, 2, false},
      {"another entry chosen", 1, 3, 1, 3, true},
      {"stored outside the list, nothing chosen", 7, -1, -1, -1, true},
      {"stored as none, nothing chosen", -1, -1, -1, -1, false},
      {"stored as none, an entry chosen", -1, 0, -1, 0, true},
  };
  runIndexCases(qdl::bindPosition, cases);
}

// A stored amount with more digits than the edit keeps: the rounded comparison lets it pass,
// the exact one calls it a change.
TEST_F(BoundFields, AnAmountDifferingBelowEightPlacesIsAChangeOnlyWhenComparedExactly) {
  const std::pair<bool, bool> kinds[] = {{false, false}, {true, true}};
  for (const auto& [exact, differs] : kinds) {
    SCOPED_TRACE(exact ? "exact" : "rounded");
    TEnhEdit edit;
    edit.SetCheckMode(TEnhEdit::cReal);
    double amount = 12.5;
    const qdl::BoundField field =
        exact ? qdl::bindExact(&edit, amount) : qdl::bindField(&edit, amount);
    field.Load();
    EXPECT_FALSE(field.Differs());
    // The amount changes behind the edit, which still holds 12.5. The sum is a distinct double,
    // yet it equals 12.5 when rounded to eight places.
    amount = 12.5 + 1e-10;
    EXPECT_EQ(field.Differs(), differs);
  }
}

TEST_F(BoundFields, ADateTimeShowsItsDateAndIsStoredAtMidnightOrAsNone) {
  TEnhEdit edit;
  edit.SetCheckMode(TEnhEdit::cDate);
  QDateTime stored(QDate(2024, 3, 9), QTime(14, 30));
  const qdl::BoundField field = qdl::bindField(&edit, stored);
  field.Load();
  EXPECT_EQ(edit.GetDateValue(), QDate(2024, 3, 9));
  // The time of day is not shown, so it is no change.
  EXPECT_FALSE(field.Differs());
  // Store writes even when Differs is false, so 14:30 becomes 00:00 although nobody edited the
  // date.
  field.Store();
  EXPECT_EQ(stored, QDateTime(QDate(2024, 3, 9), QTime(0, 0)));
  // A null date stands for an emptied edit and must come back as a null QDateTime, not as midnight
  // of some day.
  edit.SetDateValue(QDate());
  EXPECT_TRUE(field.Differs());
  field.Store();
  EXPECT_TRUE(stored.isNull());
}

TEST_F(BoundFields, LanguageTextsAreShownStoredAndComparedOneByOne) {
  tMultiLangEdit edit;
  QString names[tMultiLangEdit::kLanguageCount] = {
      QStringLiteral("Haus"), QStringLiteral("casa"), QStringLiteral("house"), {}, {}};
  // Languages are numbered from 1 and the array from 0, so language 5 is names[4]. The explicit
  // reference return type matters: a deduced one would return a copy, and Store couldn't reach the
  // array.
  const qdl::BoundField field =
      qdl::bindNames(&edit, [&names](int n) -> QString& { return names[n - 1]; });
  field.Load();
  EXPECT_EQ(edit.GetLanguageText(2), QStringLiteral("casa"));
  EXPECT_FALSE(field.Differs());
  edit.SetLanguageText(5, QStringLiteral("ciasa"));
  EXPECT_TRUE(field.Differs());
  field.Store();
  EXPECT_EQ(names[4], QStringLiteral("ciasa"));
  EXPECT_EQ(names[0], QStringLiteral("Haus"));
}

TEST_F(BoundFields, CheckBoxOnANumberIsCheckedForOneOnlyAndStoresOneOrZero) {
  // The values 2 and -1 show as unchecked and still count as unchanged after loading, so the
  // comparison goes by the checked state, not by the 0 that Store would write.
  const std::pair<int, bool> shown[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
  for (const auto& [stored, checked] : shown) {
    SCOPED_TRACE(stored);
    QCheckBox box;
    int value = stored;
    const qdl::BoundField field = qdl::bindField(&box, value);
    field.Load();
    EXPECT_EQ(box.isChecked(), checked);
    EXPECT_FALSE(field.Differs());
    box.setChecked(!checked);
    EXPECT_TRUE(field.Differs());
    field.Store();
    // The box was flipped, so a stored 1 ends as 0, while 0, 2 and -1 all end as 1.
    EXPECT_EQ(value, checked ? 0 : 1);
  }
}

TEST_F(BoundFields, AnEmptyLookupEditStoresNoKeyOnlyWhereEmptyMeansNone) {
  const std::pair<qdl::KeyUse, int> uses[] = {{qdl::KeyUse::Found, 42},
                                              {qdl::KeyUse::EmptyIsNone, 0}};
  for (const auto& [use, storedAfter] : uses) {
    TEnhEdit edit;
    int key = 42;
    // Starts at a value other than the key, so that 42 proves Load passed the key to the callback.
    int shown = -1;
    const qdl::BoundField field =
        qdl::bindKey(&edit, key, use, [&shown](int stored) { shown = stored; });
    field.Load();
    EXPECT_EQ(shown, 42);
    // The edit was emptied while the key it found last stays behind.
    edit.setText(QString());
    edit.LookupID = 42;
    // Found goes by LookupID, still 42, and sees no change; EmptyIsNone goes by the empty text and
    // would store 0.
    EXPECT_EQ(field.Differs(), storedAfter != 42);
    field.Store();
    EXPECT_EQ(key, storedAfter);
  }
}

TEST_F(BoundFields, AnUncomparedFieldIsLoadedAndStoredButNeverAChange) {
  TEnhEdit edit;
  edit.SetCheckMode(TEnhEdit::cInteger);
  int number = 5;
  const qdl::BoundFields fields{qdl::uncompared(qdl::bindField(&edit, number))};
  qdl::loadFields(fields);
  EXPECT_EQ(edit.GetIntValue(), 5);
  edit.SetIntValue(9);
  // The edit holds 9 and the number 5, yet no change is reported; the store that follows still
  // writes the 9.
  EXPECT_FALSE(qdl::fieldsDiffer(fields));
  qdl::storeFields(fields);
  EXPECT_EQ(number, 9);
}

TEST_F(BoundFields, ATimeReadsAnEmptyOrUnreadableTextAsNoMinutesAndShowsNoneAsAsked) {
  struct TimeCase {
    const char* Typed;
    int StoredAfter;
  };
  // Hours times 60 plus minutes: 08:15 gives 8 * 60 + 15 = 495. Surrounding blanks are ignored,
  // and a text lacking either number counts as 0.
  const TimeCase cases[] = {{"08:15", 495}, {"  10:00 ", 600}, {"", 0}, {"ab:cd", 0}, {"08:", 0}};
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    TEnhEdit edit;
    // No case results in 30, so each typed text must count as a change, including those that read
    // as 0.
    int minutes = 30;
    const qdl::BoundField field = qdl::bindMinutes(&edit, minutes, qdl::ZeroTime::Empty);
    edit.setText(QString::fromLatin1(c.Typed));
    EXPECT_TRUE(field.Differs());
    field.Store();
    EXPECT_EQ(minutes, c.StoredAfter);
  }
  const std::pair<qdl::ZeroTime, bool> zeros[] = {{qdl::ZeroTime::Empty, true},
                                                  {qdl::ZeroTime::Shown, false}};
  for (const auto& [zero, empty] : zeros) {
    TEnhEdit edit;
    int minutes = 0;
    const qdl::BoundField field = qdl::bindMinutes(&edit, minutes, zero);
    field.Load();
    EXPECT_EQ(edit.text().isEmpty(), empty);
    // Whether zero shows as an empty edit or as a text, it reads back as 0 minutes.
    EXPECT_FALSE(field.Differs());
  }
}

// The panel of one choice among several: its fields count only while their choice is made, and
// a flag held by two buttons shows in the one its value names.
TEST_F(BoundFields, AFieldOfAnotherChoiceIsNeitherShownStoredNorAChange) {
  QRadioButton onDay;
  QRadioButton onWeekday;
  // Without auto-exclusion neither button reacts to the other, so the test sets both states
  // itself.
  onDay.setAutoExclusive(false);
  onWeekday.setAutoExclusive(false);
  int pattern = 3;
  int kind = 1;
  // The condition is evaluated on each call, so changing pattern later switches the field off
  // without binding it again. A kind of 1 checks the second button, 0 the first.
  const qdl::BoundField field =
      qdl::onlyWhen([&pattern] { return pattern == 3; }, qdl::bindChoice(&onDay, &onWeekday, kind));
  field.Load();
  EXPECT_TRUE(onWeekday.isChecked());
  EXPECT_FALSE(onDay.isChecked());
  EXPECT_FALSE(field.Differs());
  onWeekday.setChecked(false);
  onDay.setChecked(true);
  EXPECT_TRUE(field.Differs());
  field.Store();
  EXPECT_EQ(kind, 0);

  // The buttons still stand for 0 from the step before while kind is 1 again. With the condition
  // false, Load leaves the buttons alone, the mismatch is no change, and Store keeps the 1.
  pattern = 4;
  kind = 1;
  field.Load();
  EXPECT_TRUE(onDay.isChecked()) << "another choice's value is not shown";
  EXPECT_FALSE(field.Differs());
  field.Store();
  EXPECT_EQ(kind, 1);
}

}  // namespace test_bound_fields
