#include "framework/ui/uEnhEdit.h"

#include "base/PostedCall.h"
#include "base/uClock.h"
#include "framework/ui/uCalendarPopUp.h"

#include <QtCore/QMetaMethod>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace {

std::function<void(qdl::BeepKind)>& beepHandler() {
  static std::function<void(qdl::BeepKind)> handler;
  return handler;
}

void beep(qdl::BeepKind kind) {
  if (beepHandler())
    beepHandler()(kind);
  else
    QApplication::beep();
}

std::uint8_t shiftStateOf(Qt::KeyboardModifiers modifiers) {
  return static_cast<std::uint8_t>((modifiers & Qt::ShiftModifier ? 1 : 0) |
                                   (modifiers & Qt::AltModifier ? 2 : 0) |
                                   (modifiers & Qt::ControlModifier ? 4 : 0));
}

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Focus that moves into a pop-up (menu, drop-down calendar) or to another application does not
// leave the field.
bool leavesField(const QFocusEvent* event) {
  return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

}  // namespace

namespace qdl {

void setBeepHandler(std::function<void(BeepKind)> handler) { beepHandler() = std::move(handler); }

}  // namespace qdl

void tEnhEditPropertiers::SetCheckMode(tCheckMode mode) {
  const tCheckMode before = checkMode_;
  checkMode_ = mode;
  owner_->FollowModeWidth(before);
  if (!owner_->CheckValue()) owner_->setText(QString());
}

void tEnhEditPropertiers::SetEmptyIsValid(bool valid) {
  emptyIsValid_ = valid || errorAction_.testFlag(CheckEdit::eDoNotExit);
}

void tEnhEditPropertiers::SetSeparator(bool on) {
  separator_ = on;
  const QString text = owner_->text();
  if ((checkMode_ != CheckEdit::cInteger && checkMode_ != CheckEdit::cReal) || text.isEmpty())
    return;
  if (!on) {
    owner_->setText(RemoveThousandSeparators(text));
  } else if (const auto value = qdl::parseFloat(RemoveThousandSeparators(text))) {
    owner_->setText(qdl::formatEditNumber(*value, true));
  }
}

void tEnhEditPropertiers::SetErrorAction(tErrorActions actions) {
  errorAction_ = actions;
  if (actions.testFlag(CheckEdit::eDoNotExit)) emptyIsValid_ = true;
}

TEnhEdit::TEnhEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, &TEnhEdit::textChangedHere);
}

TEnhEdit::~TEnhEdit() {
  // The calendar may still be open; it must not call back into a half-destroyed edit.
  if (calendar_) disconnect(calendar_, nullptr, this, nullptr);
}

void TEnhEdit::textChangedHere(const QString& text) {
  const bool empty = text.isEmpty();
  if (empty == isEmpty_) return;
  isEmpty_ = empty;
  emit OnEmptyChange();
}

bool TEnhEdit::isNumber() const {
  return CheckMode() == CheckEdit::cInteger || CheckMode() == CheckEdit::cReal;
}

bool TEnhEdit::CheckValue() {
  qdl::CheckOutcome out =
      qdl::checkText(text(), CheckMode(), properties_.EmptyIsValid(), properties_.Separator());
  if (!out.Valid) {
    if (properties_.ErrorAction().testFlag(CheckEdit::eClearField)) out.Text.clear();
    if (properties_.ErrorAction().testFlag(CheckEdit::eBeep)) beep(qdl::BeepKind::Error);
  }
  if (out.Valid && money_ && CheckMode() == CheckEdit::cReal && !out.Text.isEmpty()) {
    if (const auto value = qdl::parseFloat(RemoveThousandSeparators(out.Text)))
      out.Text = qdl::formatEditMoney(*value, properties_.Separator());
  }
  if (out.Text != text()) setText(out.Text);
  isValid_ = out.Valid;
  return out.Valid;
}

void TEnhEdit::SetMoney(bool on) {
  money_ = on;
  if (on && !text().isEmpty()) CheckValue();
}

QString TEnhEdit::GetStringValue() { return CheckValue() ? text() : QString(); }

void TEnhEdit::SetStringValue(const QString& value) {
  setText(value);
  if (CheckMode() != CheckEdit::cNone) CheckValue();
  isEmpty_ = text().isEmpty();
  isValid_ = true;
}

int TEnhEdit::GetIntValue() {
  if (CheckMode() != CheckEdit::cInteger || !CheckValue() || text().isEmpty()) return 0;
  return qdl::parseInteger(RemoveThousandSeparators(text())).value_or(0);
}

void TEnhEdit::SetIntValue(int value) {
  if (CheckMode() >= CheckEdit::cDate) return;
  setText(qdl::formatInteger(value, properties_.Separator()));
  isValid_ = true;
}

double TEnhEdit::GetFloatValue() {
  if (!isNumber() || !CheckValue() || text().isEmpty()) return 0;
  return qdl::parseFloat(RemoveThousandSeparators(text())).value_or(0);
}

void TEnhEdit::SetFloatValue(double value) {
  if (CheckMode() >= CheckEdit::cDate) return;
  setText(money_ && CheckMode() == CheckEdit::cReal
              ? qdl::formatEditMoney(value, properties_.Separator())
              : qdl::formatEditNumber(value, properties_.Separator()));
  isValid_ = true;
}

QDate TEnhEdit::GetDateValue() {
  if (CheckMode() != CheckEdit::cDate || !CheckValue() || text().isEmpty()) return {};
  return qdl::parseDate(text());
}

void TEnhEdit::SetDateValue(const QDate& value) {
  if (CheckMode() != CheckEdit::cDate) return;
  setText(value.isValid() ? qdl::formatDate(value) : QString());
  isValid_ = true;
}

void TEnhEdit::Clear() {
  isValid_ = properties_.EmptyIsValid();
  LookupID = 0;
  LookupIDAlpha.clear();
  clear();
  isEmpty_ = true;
}

void TEnhEdit::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool ctrlEnterKey = isEnterKey(event->key()) && modifiers.testFlag(Qt::ControlModifier);
  if (isReadOnly()) {
    if (ctrlEnterKey && buttonNeverReadOnly_ && ButtonVisible()) {
      ButtonClick(modifiers);
      event->accept();
      return;
    }
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (ctrlEnterKey) {
    ctrlEnter(modifiers);
    emit OnSpecialKey(QChar(u'\n'));
    event->accept();
    return;
  }
  if (modifiers == Qt::ControlModifier &&
      (event->key() == Qt::Key_Insert || event->key() == Qt::Key_Period)) {
    if (const auto current = qdl::currentValueText(CheckMode())) {
      setText(*current);
      event->accept();
      return;
    }
  }
  if (isEnterKey(event->key()) || event->key() == Qt::Key_Escape) {
    emit OnSpecialKey(QChar(event->key() == Qt::Key_Escape ? u'\x1b' : u'\r'));
    // Not typed into the field, but the window's default and cancel buttons still see it.
    event->ignore();
    return;
  }
  const QString typed = event->text();
  if (typed.size() == 1 && typed.at(0).isPrint() && !modifiers.testFlag(Qt::ControlModifier)) {
    const qdl::KeyFilterResult filtered = FilterKey(typed.at(0), text(), CheckMode());
    if (!filtered.Accepted) {
      beep(qdl::BeepKind::Default);
      event->accept();
      return;
    }
    if (filtered.SteppedText) {
      setText(*filtered.SteppedText);
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void TEnhEdit::ctrlEnter(Qt::KeyboardModifiers modifiers) {
  if (properties_.CheckOnEnter() && !CheckValue()) return;
  if (ButtonVisible()) {
    ButtonClick(modifiers);
    return;
  }
  if (QAbstractButton* enter = properties_.EnterButton()) {
    try {
      enter->click();
    } catch (...) {  // the button's own failure is not the field's
    }
    if (isNumber() && properties_.Separator()) setText(RemoveThousandSeparators(text()));
  }
}

void TEnhEdit::focusInEvent(QFocusEvent* event) {
  // Numbers are edited as plain digits.
  if (leavesField(event) && isNumber()) setText(RemoveThousandSeparators(text()));
  QLineEdit::focusInEvent(event);
}

void TEnhEdit::focusOutEvent(QFocusEvent* event) {
  if (leavesField(event)) {
    bool ok = CheckValue();
    if (ok && OnBeforeExitCheck) {
      OnBeforeExitCheck(this, ok);
      isValid_ = ok;
    }
    if (!ok && properties_.ErrorAction().testFlag(CheckEdit::eDoNotExit)) {
      qdl::postCall(this, [edit = QPointer<TEnhEdit>(this)] {
        if (edit) edit->setFocus(Qt::OtherFocusReason);
      });
    }
  }
  QLineEdit::focusOutEvent(event);
  if (leavesField(event)) emit OnExit();
}

void TEnhEdit::SetButtonVisible(bool on) {
  if (on == ButtonVisible()) return;
  if (!on) {
    delete button_;
    button_ = nullptr;
    setTextMargins(0, 0, 0, 0);
    return;
  }
  button_ = new QToolButton(this);
  button_->setObjectName(QStringLiteral("ButtonContainer"));
  button_->setText(QStringLiteral("..."));
  button_->setAutoRaise(true);
  button_->setCursor(Qt::PointingHandCursor);
  button_->setFocusPolicy(Qt::NoFocus);
  connect(button_, &QToolButton::clicked, this,
          [this] { ButtonClick(QGuiApplication::keyboardModifiers()); });
  placeButton();
  button_->show();
}

namespace {

// Modes whose values have a length of their own: a date, a time of day, a number (a year, a
// count, a duration, an amount), whatever length the field allows.
bool IsShortValue(CheckEdit::tCheckMode mode) { return mode != CheckEdit::cNone; }

// The most characters of a short value: a key of a few letters (a country, a province, a
// currency), a postal code, a date, a number of a few digits ("12.345,50" with its marks).
constexpr int kShortValue = 8;

// A field whose values are short: a date, time or number, or a text of at most kShortValue
// characters.
bool IsShortField(CheckEdit::tCheckMode mode, int maxLength) {
  return IsShortValue(mode) || maxLength <= kShortValue;
}

// The longest key a key field (FitsKey) makes room for.
constexpr int kLongestKey = 50;

void SetShortPolicy(QWidget* field, bool isShort) {
  QSizePolicy policy = field->sizePolicy();
  policy.setHorizontalPolicy(isShort ? QSizePolicy::Maximum : QSizePolicy::Expanding);
  field->setSizePolicy(policy);
}

// The box layout below `layout` that holds `widget` itself.
QBoxLayout* BoxHolding(QLayout* layout, QWidget* widget) {
  if (!layout) return nullptr;
  if (layout->indexOf(widget) >= 0) return qobject_cast<QBoxLayout*>(layout);
  for (int i = 0; i < layout->count(); ++i)
    if (QBoxLayout* box = BoxHolding(layout->itemAt(i)->layout(), widget)) return box;
  return nullptr;
}

}  // namespace

void TEnhEdit::KeepLineToTheLeft() {
  // A line whose controls all keep their width would spread them across the room the date
  // leaves ("am" in the middle, its date at the far edge): the room goes to the line's end.
  QBoxLayout* line = parentWidget() ? BoxHolding(parentWidget()->layout(), this) : nullptr;
  if (!line || (line->direction() != QBoxLayout::LeftToRight &&
                line->direction() != QBoxLayout::RightToLeft))
    return;
  // A share of the line given to the field would only push it to the line's end.
  line->setStretchFactor(this, 0);
  if (!(line->expandingDirections() & Qt::Horizontal)) line->addStretch();
}

bool TEnhEdit::event(QEvent* event) {
  // The length a form gives its field is known once it is set up, before the field shows.
  if (event->type() == QEvent::Polish && (IsShortField(CheckMode(), maxLength()) || FitsKey())) {
    SetShortPolicy(this, true);
    KeepLineToTheLeft();
  }
  return QLineEdit::event(event);
}

void TEnhEdit::SetFitsKey(bool on) {
  fitsKey_ = on;
  // Marked after it was polished (a list's filter learns its column once the list first reads).
  if (on && testAttribute(Qt::WA_WState_Polished)) {
    SetShortPolicy(this, true);
    KeepLineToTheLeft();
    updateGeometry();
  }
}

void TEnhEdit::SetCheckMode(CheckEdit::tCheckMode mode) { properties_.SetCheckMode(mode); }

void TEnhEdit::FollowModeWidth(CheckEdit::tCheckMode before) {
  const bool wasShort = IsShortField(before, maxLength());
  // A line edit's own policy again for a field that stops being short.
  if (wasShort != IsShortField(CheckMode(), maxLength()) && !FitsKey())
    SetShortPolicy(this, !wasShort);
}

QSize TEnhEdit::sizeHint() const {
  QSize size = QLineEdit::sizeHint();
  // The value with room for the cursor and a typed character more.
  if (IsShortField(CheckMode(), maxLength()))
    size.setWidth(minimumSizeHint().width() + 2 * fontMetrics().horizontalAdvance(u'0'));
  else if (FitsKey())
    size.setWidth(minimumSizeHint().width() +
                  fontMetrics().averageCharWidth() *
                      (std::min(maxLength(), kLongestKey) - kShortValue + 2));
  return size;
}

QSize TEnhEdit::minimumSizeHint() const {
  QSize size = QLineEdit::minimumSizeHint();
  const QString sample = CheckMode() == CheckEdit::cDate
                             ? qdl::formatDate(QDate(2000, 12, 31))
                             : QString(std::min(kShortValue, std::max(1, maxLength())), u'0');
  const QMargins margins = textMargins();
  const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  constexpr int kLineEditMargins = 4;  // QLineEdit's own space left and right of the text
  size.setWidth(std::max(size.width(), fontMetrics().horizontalAdvance(sample) + margins.left() +
                                           margins.right() + frame + kLineEditMargins));
  return size;
}

void TEnhEdit::placeButton() {
  if (!button_) return;
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  const int side = std::max(1, height() - 2 * frame);
  button_->setGeometry(width() - frame - side, frame, side, side);
  // The text never runs under the button.
  setTextMargins(0, 0, side + 1, 0);
}

QString TEnhEdit::ButtonCaption() const {
  return button_ ? button_->text() : QStringLiteral("...");
}

void TEnhEdit::SetButtonCaption(const QString& caption) {
  if (button_) button_->setText(caption);
}

void TEnhEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  placeButton();
}

void TEnhEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) placeButton();
}

void TEnhEdit::ButtonClick(Qt::KeyboardModifiers modifiers) {
  if (isReadOnly() && !buttonNeverReadOnly_) return;
  ButtonShiftState = shiftStateOf(modifiers);
  if (isSignalConnected(QMetaMethod::fromSignal(&TEnhEdit::OnButtonClick)))
    emit OnButtonClick();
  else if (CheckMode() == CheckEdit::cDate)
    DropDownCalendar();
}

void TEnhEdit::DropDownCalendar() {
  if (CheckMode() != CheckEdit::cDate) return;
  if (!calendar_) {
    calendar_ = new tCalendarPopUpWindow(this);
    connect(calendar_, &TPopUpWindow::OnPopUpClose, this, &TEnhEdit::calendarDateSelected);
  }
  const QDate current = GetDateValue();
  calendar_->SetDate(current.isValid() ? current : qdl::currentDateTime().date());
  calendar_->PopUp();
}

void TEnhEdit::calendarDateSelected() {
  SetDateValue(calendar_->Date());
  setFocus(Qt::OtherFocusReason);
}
