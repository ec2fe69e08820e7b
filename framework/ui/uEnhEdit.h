#pragma once
// The single-line input control of every form: a plain text, integer, decimal, date, time, hh:mm
// or duration field that filters keys, completes short input, checks itself when left and can
// show a "..." button for lookups or, in date fields, the drop-down calendar.
//
// Forms set its properties from .ui files (CheckMode, ErrorAction, Separator, CheckOnEnter,
// EmptyIsValid, ButtonVisible, ButtonNeverReadOnly, ButtonCaption, StringValue), e.g.
//   <property name="CheckMode"><enum>TEnhEdit::cDate</enum></property>
//   <property name="ErrorAction"><set>TEnhEdit::eDoNotExit|TEnhEdit::eBeep</set></property>
// or as dynamic properties by name ("cDate", "eDoNotExit|eBeep").

#include "framework/ui/uEnhEditParse.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>

#include <cstdint>
#include <functional>
#include <memory>

class QToolButton;
class TEnhEdit;
class tCalendarPopUpWindow;

namespace qdl {

// The control's sounds; tests listen in instead of the speaker.
enum class BeepKind { Default, Error };
void setBeepHandler(std::function<void(BeepKind)> handler);

}  // namespace qdl

// The check settings of one edit.
class tEnhEditPropertiers {
 public:
  explicit tEnhEditPropertiers(TEnhEdit* owner) : owner_(owner) {}

  tCheckMode CheckMode() const { return checkMode_; }
  // Checks the text at once; a text that fails is emptied.
  void SetCheckMode(tCheckMode mode);
  // Clicked by Ctrl+Enter when the edit shows no button.
  QAbstractButton* EnterButton() const { return enterButton_; }
  void SetEnterButton(QAbstractButton* button) { enterButton_ = button; }
  bool EmptyIsValid() const { return emptyIsValid_; }
  // Stays true while ErrorAction holds eDoNotExit.
  void SetEmptyIsValid(bool valid);
  bool Separator() const { return separator_; }
  // Shows or removes the thousands separators of a number at once.
  void SetSeparator(bool on);
  tErrorActions ErrorAction() const { return errorAction_; }
  // eDoNotExit makes an empty text valid: a field that holds the focus must be leavable.
  void SetErrorAction(tErrorActions actions);
  bool CheckOnEnter() const { return checkOnEnter_; }
  void SetCheckOnEnter(bool on) { checkOnEnter_ = on; }

 private:
  TEnhEdit* owner_;
  tCheckMode checkMode_ = CheckEdit::cNone;
  QPointer<QAbstractButton> enterButton_;
  bool emptyIsValid_ = true;
  bool separator_ = false;
  tErrorActions errorAction_;
  bool checkOnEnter_ = true;
};

class TEnhEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(CheckEdit::tCheckMode CheckMode READ CheckMode WRITE SetCheckMode)
  Q_PROPERTY(CheckEdit::tErrorActions ErrorAction READ ErrorAction WRITE SetErrorAction)
  Q_PROPERTY(bool EmptyIsValid READ EmptyIsValid WRITE SetEmptyIsValid)
  Q_PROPERTY(bool Separator READ Separator WRITE SetSeparator)
  Q_PROPERTY(bool Money READ Money WRITE SetMoney)
  Q_PROPERTY(bool CheckOnEnter READ CheckOnEnter WRITE SetCheckOnEnter)
  Q_PROPERTY(bool FitsKey READ FitsKey WRITE SetFitsKey)
  Q_PROPERTY(bool ButtonVisible READ ButtonVisible WRITE SetButtonVisible)
  Q_PROPERTY(bool ButtonNeverReadOnly READ ButtonNeverReadOnly WRITE SetButtonNeverReadOnly)
  Q_PROPERTY(QString ButtonCaption READ ButtonCaption WRITE SetButtonCaption)
  Q_PROPERTY(QString StringValue READ GetStringValue WRITE SetStringValue)

 public:
  using enum CheckEdit::tCheckMode;
  using enum CheckEdit::tErrorAction;

  explicit TEnhEdit(QWidget* parent = nullptr);
  ~TEnhEdit() override;

  tEnhEditPropertiers* CheckProperties() { return &properties_; }
  const tEnhEditPropertiers* CheckProperties() const { return &properties_; }

  // Typed values. Reading checks (and may complete) the text first; an invalid text reads as
  // empty, 0 or no date. Writing shows the value formatted and counts as valid.
  QString GetStringValue();
  void SetStringValue(const QString& value);
  int GetIntValue();
  void SetIntValue(int value);  // not in date and time fields
  double GetFloatValue();
  void SetFloatValue(double value);  // not in date and time fields
  QDate GetDateValue();
  void SetDateValue(const QDate& value);  // date fields only; no date empties the text
  // Completes and checks the text, applies ErrorAction on failure; the result is also IsValid.
  bool CheckValue();
  // Empties the text and forgets the looked-up key.
  void Clear();

  bool IsValid() const { return isValid_; }
  bool IsEmpty() const { return isEmpty_; }
  // Shift 1, Alt 2, Ctrl 4: the modifiers held at the last button click.
  std::uint8_t ButtonShiftState = 0;
  // The key of the record chosen through a lookup (kept here, filled by the forms).
  std::int32_t LookupID = 0;
  QString LookupIDAlpha;
  // Asked when focus leaves a field whose check passed; setting ok to false fails the check.
  std::function<void(TEnhEdit* sender, bool& ok)> OnBeforeExitCheck;

  bool ButtonVisible() const { return button_ != nullptr; }
  void SetButtonVisible(bool on);
  bool ButtonNeverReadOnly() const { return buttonNeverReadOnly_; }
  void SetButtonNeverReadOnly(bool on) { buttonNeverReadOnly_ = on; }
  QString ButtonCaption() const;
  void SetButtonCaption(const QString& caption);
  // The button's click: fires OnButtonClick, or drops the calendar down in a date field.
  void ButtonClick(Qt::KeyboardModifiers modifiers);
  void DropDownCalendar();
  tCalendarPopUpWindow* CalendarPopUp() const { return calendar_; }

  // Property forms of the check settings (set from .ui files with stdset="0", under these names).
  CheckEdit::tCheckMode CheckMode() const { return properties_.CheckMode(); }
  void SetCheckMode(CheckEdit::tCheckMode mode);
  CheckEdit::tErrorActions ErrorAction() const { return properties_.ErrorAction(); }
  void SetErrorAction(CheckEdit::tErrorActions actions) { properties_.SetErrorAction(actions); }
  bool EmptyIsValid() const { return properties_.EmptyIsValid(); }
  void SetEmptyIsValid(bool valid) { properties_.SetEmptyIsValid(valid); }
  bool Separator() const { return properties_.Separator(); }
  void SetSeparator(bool on) { properties_.SetSeparator(on); }
  bool CheckOnEnter() const { return properties_.CheckOnEnter(); }
  void SetCheckOnEnter(bool on) { properties_.SetCheckOnEnter(on); }
  // A decimal field holding an amount of money shows at least two decimals, also after typing.
  bool Money() const { return money_; }
  void SetMoney(bool on);
  // A key field (an edit window's key line, a list's filter on its key): as wide as its longest
  // key (its maxLength, up to a limit) and no wider; a key of a few letters spanning a line of
  // 1,000 pixels reads as a field for a text.
  bool FitsKey() const { return fitsKey_; }
  void SetFitsKey(bool on);

 signals:
  // Enter ('\r'), Ctrl+Enter ('\n') or Esc ('\x1b') was typed.
  void OnSpecialKey(QChar key);
  // The text changed from empty to filled or back.
  void OnEmptyChange();
  void OnButtonClick();
  // The focus left the field for another control (Tab, a click, a shortcut): a leave of the
  // field's own, never a window that takes the focus (QLineEdit::editingFinished comes then too:
  // the server's waiting window) nor a pop-up. A lookup field's look-up hangs on it.
  void OnExit();

 public:
  // Never narrower than a short value (a whole date in a date field) besides the button: a row
  // of fields squeezed to a character or two cannot be read; the row scrolls instead.
  QSize minimumSizeHint() const override;
  // A date, time or number field, or one of a few characters (a key, a postal code), asks for its
  // value's width and grows no wider: stretched across a row or a form it stood hundreds of pixels
  // wide for ten characters, and left the field beside it (a place) too little.
  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class tEnhEditPropertiers;
  // The width policy after a change of mode, wherever the mode was set (the property or
  // CheckProperties()), also once the field is polished.
  void FollowModeWidth(CheckEdit::tCheckMode before);
  void KeepLineToTheLeft();
  bool isNumber() const;
  void placeButton();
  void ctrlEnter(Qt::KeyboardModifiers modifiers);
  void calendarDateSelected();
  void textChangedHere(const QString& text);

  tEnhEditPropertiers properties_{this};
  QToolButton* button_ = nullptr;
  tCalendarPopUpWindow* calendar_ = nullptr;
  bool buttonNeverReadOnly_ = false;
  bool money_ = false;
  bool fitsKey_ = false;
  bool isValid_ = true;
  bool isEmpty_ = true;
};
