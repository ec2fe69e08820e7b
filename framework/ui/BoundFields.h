#pragma once
// A control tied to one member of a record (or of a detail list's current row): how it is shown,
// stored back and compared for the close question. An edit window lists its controls so once
// instead of writing LoadControls, StoreControls and IsModified three times over.

#include <QtCore/QString>

#include <functional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDate;
class QDateTime;
class QLineEdit;
class QPlainTextEdit;
class TEnhEdit;
class tMultiLangEdit;

namespace qdl {

class RadioGroup;

struct BoundField {
  std::function<void()> Load;
  std::function<void()> Store;
  // Empty for a field whose change alone is no unconfirmed change (a row's number).
  std::function<bool()> Differs;
};

using BoundFields = std::vector<BoundField>;

BoundField bindField(QLineEdit* edit, QString& value);
BoundField bindField(TEnhEdit* edit, QDate& value);
// The date shown; stored at midnight, an empty date as none.
BoundField bindField(TEnhEdit* edit, QDateTime& value);
BoundField bindField(TEnhEdit* edit, int& value);
// Compared to eight places, as the edit rounds.
BoundField bindField(TEnhEdit* edit, double& value);
// Compared to the last digit: any difference from the stored amount is a change.
BoundField bindExact(TEnhEdit* edit, double& value);
BoundField bindField(QPlainTextEdit* edit, QString& value);
BoundField bindField(QCheckBox* box, bool& value);
// Checked for 1, stored as 1 or 0.
BoundField bindField(QCheckBox* box, int& value);
// A whole number in a decimal column, shown and stored without its fraction.
BoundField bindWhole(TEnhEdit* edit, double& value);
// An integer shown only when it is not 0; an empty edit stores 0.
BoundField bindNonZero(TEnhEdit* edit, int& value);
// Two buttons for one flag: `on` checked for a value other than 0, `off` for 0; stored as 1 or 0.
BoundField bindChoice(QAbstractButton* off, QAbstractButton* on, int& value);
// The entry of that index; a stored value outside the list shows none, and no entry chosen keeps
// the stored value.
BoundField bindIndex(QComboBox* box, int& value);
// The entry of that index as it stands: a stored value outside the list shows none, and none
// chosen is stored as -1.
BoundField bindPosition(QComboBox* box, int& value);
BoundField bindIndex(RadioGroup* group, int& value);
// The entry of that text; an empty or unknown text shows none.
BoundField bindText(QComboBox* box, QString& value);
// The five language texts of `name(1)` to `name(5)`.
BoundField bindNames(tMultiLangEdit* edit, std::function<QString&(int)> name);
// Minutes shown as a time of day ("hh:mm").
BoundField bindTime(TEnhEdit* edit, int& minutes);
// The minutes of a time edit; 0 for an empty or unreadable text.
int minutesOf(const TEnhEdit* edit);
// Whether 0 minutes show as "00:00" or as an edit never filled.
enum class ZeroTime { Shown, Empty };
// Minutes shown as a time of day, read as minutesOf reads them.
BoundField bindMinutes(TEnhEdit* edit, int& minutes, ZeroTime zero);

// Whether an empty lookup edit stores 0 or the key it last found.
enum class KeyUse { Found, EmptyIsNone };
// The key of a lookup edit; `show` puts a stored key into the edit and its label.
BoundField bindKey(TEnhEdit* edit, int& key, KeyUse use, std::function<void(int)> show);

// The field as it stands, only left out of the comparison.
BoundField uncompared(BoundField field);
// A field of one choice among several (the panel of a pattern): shown, stored and compared only
// while `active` holds. A field listed before it stores what `active` asks for.
BoundField onlyWhen(std::function<bool()> active, BoundField field);

void loadFields(const BoundFields& fields);
void storeFields(const BoundFields& fields);
bool fieldsDiffer(const BoundFields& fields);

}  // namespace qdl
