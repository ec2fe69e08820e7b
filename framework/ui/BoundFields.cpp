/*
 * Builds the Load, Store and Differs actions that tie one control to one variable, and runs them
 * over whole lists. Load writes the variable into the control, Store reads it back, and Differs
 * compares both without changing either. Apart from bindNames, which asks its function for the
 * text, the binders capture the variable by reference: it must outlive the field and stay at its
 * address. Some binders take another's field and replace or wrap single actions. The list
 * functions run in list order, which matters once a field's condition depends on one stored before
 * it.
 */
#include "framework/ui/BoundFields.h"

#include "base/uCommon.h"
#include "base/uConvertError.h"
#include "base/uRoundValue.h"
#include "framework/ui/RadioGroup.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uMultiLangEdit.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>

namespace qdl {

BoundField bindField(QLineEdit* edit, QString& value) {
  return {[edit, &value] { edit->setText(value); }, [edit, &value] { value = edit->text(); },
          [edit, &value] { return edit->text() != value; }};
}

BoundField bindField(TEnhEdit* edit, QDate& value) {
  return {[edit, &value] { edit->SetDateValue(value); },
          [edit, &value] { value = edit->GetDateValue(); },
          [edit, &value] { return edit->GetDateValue() != value; }};
}

// Dates alone are compared, so a stored 14:30 is no change by itself, though storing sets the time
// to 00:00.
BoundField bindField(TEnhEdit* edit, QDateTime& value) {
  return {[edit, &value] { edit->SetDateValue(value.date()); },
          [edit, &value] {
            const QDate date = edit->GetDateValue();
            // An invalid date must become a null QDateTime, not a midnight without a day.
            value = date.isValid() ? QDateTime(date, QTime()) : QDateTime();
          },
          [edit, &value] { return edit->GetDateValue() != value.date(); }};
}

BoundField bindField(TEnhEdit* edit, int& value) {
  return {[edit, &value] { edit->SetIntValue(value); },
          [edit, &value] { value = edit->GetIntValue(); },
          [edit, &value] { return edit->GetIntValue() != value; }};
}

// With eight places, 1.000000001 and 1.0 count as equal, so rounding in the edit raises no
// question about changes.
BoundField bindField(TEnhEdit* edit, double& value) {
  return {[edit, &value] { edit->SetFloatValue(value); },
          [edit, &value] { value = edit->GetFloatValue(); },
          [edit, &value] { return !SameValueRounded(8, edit->GetFloatValue(), value); }};
}

BoundField bindExact(TEnhEdit* edit, double& value) {
  BoundField field = bindField(edit, value);
  field.Differs = [edit, &value] { return edit->GetFloatValue() != value; };
  return field;
}

BoundField bindField(QPlainTextEdit* edit, QString& value) {
  return {[edit, &value] { edit->setPlainText(value); },
          [edit, &value] { value = edit->toPlainText(); },
          [edit, &value] { return edit->toPlainText() != value; }};
}

BoundField bindField(QCheckBox* box, bool& value) {
  return {[box, &value] { box->setChecked(value); }, [box, &value] { value = box->isChecked(); },
          [box, &value] { return box->isChecked() != value; }};
}

// A stored 2 shows unchecked and compares as unchecked; bindChoice, in contrast, treats it as on.
BoundField bindField(QCheckBox* box, int& value) {
  return {[box, &value] { box->setChecked(value == 1); },
          [box, &value] { value = box->isChecked() ? 1 : 0; },
          [box, &value] { return box->isChecked() != (value == 1); }};
}

// The cast cuts toward zero, so 12.9 shows as 12 and -12.9 as -12. The value must fit an int.
BoundField bindWhole(TEnhEdit* edit, double& value) {
  return {[edit, &value] { edit->SetIntValue(static_cast<int>(value)); },
          [edit, &value] { value = edit->GetIntValue(); },
          [edit, &value] { return !SameValueRounded(8, edit->GetIntValue(), value); }};
}

// Only showing differs from bindField; storing and comparing still go through GetIntValue.
BoundField bindNonZero(TEnhEdit* edit, int& value) {
  BoundField field = bindField(edit, value);
  field.Load = [edit, &value] {
    if (value != 0)
      edit->SetIntValue(value);
    else
      edit->clear();
  };
  return field;
}

// Both buttons are set because an exclusive group ignores unchecking its checked button; checking
// the other one makes the switch. Reading needs `on` alone.
BoundField bindChoice(QAbstractButton* off, QAbstractButton* on, int& value) {
  return {[off, on, &value] {
            on->setChecked(value != 0);
            off->setChecked(value == 0);
          },
          [on, &value] { value = on->isChecked() ? 1 : 0; },
          [on, &value] { return on->isChecked() != (value != 0); }};
}

// The box must be filled before loading, as its count decides what is valid. With three entries a
// stored 7 shows none, is kept on storing and does not count as changed.
BoundField bindIndex(QComboBox* box, int& value) {
  return {[box, &value] { box->setCurrentIndex(value >= 0 && value < box->count() ? value : -1); },
          [box, &value] {
            // Index -1 means nothing chosen and must not overwrite the stored value.
            if (box->currentIndex() >= 0) value = box->currentIndex();
          },
          [box, &value] { return box->currentIndex() >= 0 && box->currentIndex() != value; }};
}

// Unlike bindIndex, -1 is a value here: with three entries a stored 7 shows none and becomes -1 on
// storing.
BoundField bindPosition(QComboBox* box, int& value) {
  return {[box, &value] { box->setCurrentIndex(value >= 0 && value < box->count() ? value : -1); },
          [box, &value] { value = box->currentIndex(); },
          [box, &value] { return box->currentIndex() != value; }};
}

// The index goes to the group without a range test here.
BoundField bindIndex(RadioGroup* group, int& value) {
  return {[group, &value] { group->setItemIndex(value); },
          [group, &value] { value = group->itemIndex(); },
          [group, &value] { return group->itemIndex() != value; }};
}

// Positions are compared, not texts: an unknown stored text gives -1 on both sides and so is no
// change. The entries must be in the box before loading.
BoundField bindText(QComboBox* box, QString& value) {
  return {[box, &value] { box->setCurrentIndex(value.isEmpty() ? -1 : box->findText(value)); },
          [box, &value] { value = box->currentText(); },
          [box, &value] { return box->currentIndex() != box->findText(value); }};
}

// `name` is called anew for each text, so it may lead to whichever record is current then. It must
// return a reference to the stored text itself, since storing assigns through it. Languages count
// from 1.
BoundField bindNames(tMultiLangEdit* edit, std::function<QString&(int)> name) {
  return {[edit, name] {
            for (int n = 1; n <= tMultiLangEdit::kLanguageCount; ++n)
              edit->SetLanguageText(n, name(n));
          },
          [edit, name] {
            for (int n = 1; n <= tMultiLangEdit::kLanguageCount; ++n)
              name(n) = edit->GetLanguageText(n);
          },
          [edit, name] {
            for (int n = 1; n <= tMultiLangEdit::kLanguageCount; ++n)
              if (edit->GetLanguageText(n) != name(n)) return true;
            return false;
          }};
}

// 90 minutes show as 01:30. What TimeTextToMinutes raises for an unreadable text reaches the
// caller; bindMinutes reads it as 0 instead.
BoundField bindTime(TEnhEdit* edit, int& minutes) {
  return {[edit, &minutes] { edit->setText(MinutesToTimeText(minutes, false)); },
          [edit, &minutes] { minutes = TimeTextToMinutes(edit->text()); },
          [edit, &minutes] { return TimeTextToMinutes(edit->text()) != minutes; }};
}

int minutesOf(const TEnhEdit* edit) {
  const QString text = edit->text().trimmed();
  // Blank text is answered before the conversion is tried.
  if (text.isEmpty()) return 0;
  try {
    return TimeTextToMinutes(text);
  } catch (const ConvertError&) {
    return 0;
  }
}

// With ZeroTime::Empty, 0 shows as an empty text, which minutesOf reads as 0 again, so an
// untouched edit does not differ.
BoundField bindMinutes(TEnhEdit* edit, int& minutes, ZeroTime zero) {
  return {[edit, &minutes, zero] {
            edit->setText(minutes != 0 || zero == ZeroTime::Shown ? MinutesToTimeText(minutes, false)
                                                                 : QString());
          },
          [edit, &minutes] { minutes = minutesOf(edit); },
          [edit, &minutes] { return minutesOf(edit) != minutes; }};
}

BoundField bindKey(TEnhEdit* edit, int& key, KeyUse use, std::function<void(int)> show) {
  // If the edit last found key 42 and its text is then emptied while LookupID stays, Found still
  // yields 42 and EmptyIsNone yields 0.
  const auto current = [edit, use] {
    return use == KeyUse::EmptyIsNone && edit->text().isEmpty() ? 0 : edit->LookupID;
  };
  return {[show = std::move(show), &key] { show(key); }, [current, &key] { key = current(); },
          [current, &key] { return current() != key; }};
}

// An empty Differs is allowed: fieldsDiffer and onlyWhen test for it before calling.
BoundField uncompared(BoundField field) {
  field.Differs = nullptr;
  return field;
}

// The condition is asked at each call, not when binding. The new Differs is never empty itself, so
// it tests the wrapped one first and answers false if that is missing.
BoundField onlyWhen(std::function<bool()> active, BoundField field) {
  return {[active, load = std::move(field.Load)] {
            if (active()) load();
          },
          [active, store = std::move(field.Store)] {
            if (active()) store();
          },
          [active, differs = std::move(field.Differs)] { return differs && active() && differs(); }};
}

// Load and Store are called without a test, so a field must have both; calling an empty
// std::function throws.
void loadFields(const BoundFields& fields) {
  for (const BoundField& field : fields) field.Load();
}

void storeFields(const BoundFields& fields) {
  for (const BoundField& field : fields) field.Store();
}

// Stops at the first difference, so later fields may not be asked; an empty list does not differ.
bool fieldsDiffer(const BoundFields& fields) {
  return std::any_of(fields.begin(), fields.end(),
                     [](const BoundField& field) { return field.Differs && field.Differs(); });
}

}  // namespace qdl
