#include "framework/ui/uMultiLangEdit.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace {
constexpr int kEditHeight = 21;
constexpr int kLabelHeight = 13;
constexpr int kRowHeight = 24;
constexpr int kNoLimit = 32767;
}  // namespace

EMultiLangEdit::EMultiLangEdit() : std::runtime_error("Der Index muss zwischen 1 und 5 liegen!") {}

tMultiLangEdit::tMultiLangEdit(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);  // the five edits take the focus, not the panel
  caption_ = new QLabel(this);
  caption_->move(4, 8);
  for (int i = 0; i < kLanguageCount; ++i) {
    Row& row = rows_[i];
    row.edit = new QLineEdit(this);
    row.edit->setObjectName(QStringLiteral("edLanguage%1").arg(i + 1));
    row.edit->setMaxLength(kNoLimit);
    row.edit->installEventFilter(this);
    connect(row.edit, &QLineEdit::textEdited, this,
            [this, edit = row.edit] { ApplyCharCase(edit); });
    row.label = new QLabel(this);
    row.label->setObjectName(QStringLiteral("lbLanguage%1").arg(i + 1));
  }
  resize(233, kCollapsedHeight);
  UpdateLayout();
}

const tMultiLangEdit::Row& tMultiLangEdit::RowAt(int index) const {
  if (index < 1 || index > kLanguageCount) throw EMultiLangEdit();
  return rows_[static_cast<std::size_t>(index - 1)];
}

QString tMultiLangEdit::GetLanguageText(int index) const { return RowAt(index).edit->text(); }

void tMultiLangEdit::SetLanguageText(int index, const QString& text) {
  RowAt(index).edit->setText(text);
}

void tMultiLangEdit::SetLanguageCaption(int index, const QString& caption) {
  RowAt(index).label->setText(caption);
}

void tMultiLangEdit::SetLanguageVisible(int index, bool visible) {
  RowAt(index);
  rows_[static_cast<std::size_t>(index - 1)].visible = visible;
}

QLineEdit* tMultiLangEdit::LanguageEdit(int index) const { return RowAt(index).edit; }
QLabel* tMultiLangEdit::LanguageLabel(int index) const { return RowAt(index).label; }

void tMultiLangEdit::SetAutoHide(bool autoHide) {
  autoHide_ = autoHide;
  if (!autoHide) {
    expanded_ = true;
    UpdateLayout();
  }
}

void tMultiLangEdit::SetEditLeft(int left) {
  editLeft_ = left;
  UpdateLayout();
}

void tMultiLangEdit::SetLabelCaption(const QString& caption) {
  labelCaption_ = caption;
  caption_->setText(caption);
  UpdateLayout();
}

void tMultiLangEdit::SetCharCase(TEditCharCase charCase) {
  charCase_ = charCase;
  for (Row& row : rows_) ApplyCharCase(row.edit);
}

void tMultiLangEdit::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  for (Row& row : rows_) row.edit->setReadOnly(readOnly);
}

void tMultiLangEdit::SetMaxLength(int maxLength) {
  maxLength_ = maxLength;
  for (Row& row : rows_) row.edit->setMaxLength(maxLength > 0 ? maxLength : kNoLimit);
}

void tMultiLangEdit::ApplyCharCase(QLineEdit* edit) {
  if (charCase_ == ecNormal) return;
  const QString text = edit->text();
  const QString converted = charCase_ == ecUpperCase ? text.toUpper() : text.toLower();
  if (converted == text) return;
  const int cursor = edit->cursorPosition();
  edit->setText(converted);
  edit->setCursorPosition(cursor);
}

void tMultiLangEdit::UpdateLayout() {
  if (inLayout_) return;
  inLayout_ = true;
  if (std::none_of(rows_.begin(), rows_.end(), [](const Row& row) { return row.visible; }))
    rows_[0].visible = true;
  const auto firstVisible =
      std::find_if(rows_.begin(), rows_.end(), [](const Row& row) { return row.visible; });

  if (autoHide_) {
    if (expanded_) {
      setFrameStyle(QFrame::Panel | QFrame::Raised);
      raise();  // covers the controls below while the user works in it
    } else {
      lower();
    }
  }

  caption_->adjustSize();
  const int labelLeft = caption_->x() + caption_->width() + 4;
  int top = 4;
  for (auto row = rows_.begin(); row != rows_.end(); ++row) {
    row->edit->setVisible(row->visible);
    row->label->setVisible(row->visible);
    if (!row->visible) continue;
    const bool shown = expanded_ || row == firstVisible;
    const int editWidth = shown ? std::max(0, width() - editLeft_ - 4) : 0;
    const int labelWidth = shown ? std::max(0, editLeft_ - labelLeft - 4) : 0;
    row->edit->setGeometry(editLeft_, top, editWidth, kEditHeight);
    row->label->setGeometry(labelLeft, top + 4, labelWidth, kLabelHeight);
    top += kRowHeight;
  }

  if (expanded_) {
    resize(width(), top);
  } else {
    resize(width(), kCollapsedHeight);
    setFrameStyle(QFrame::NoFrame);
  }
  inLayout_ = false;
}

bool tMultiLangEdit::HoldsFocus() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && isAncestorOf(focus);
}

bool tMultiLangEdit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && !focusInside_) {
    focusInside_ = true;
    emit entered();
    expanded_ = true;
    UpdateLayout();
  } else if (event->type() == QEvent::FocusOut) {
    FillEmptyLanguages(static_cast<QLineEdit*>(watched));
    if (focusInside_ && !HoldsFocus()) {
      focusInside_ = false;
      emit exited();
      expanded_ = !autoHide_;
      UpdateLayout();
    }
  }
  return QFrame::eventFilter(watched, event);
}

void tMultiLangEdit::FillEmptyLanguages(const QLineEdit* source) {
  // A description typed in one language stands for all languages that have none yet.
  const QString text = source->text();
  for (Row& row : rows_)
    if (row.edit->text().isEmpty()) row.edit->setText(text);
}

void tMultiLangEdit::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  UpdateLayout();
}

void tMultiLangEdit::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateLayout();
}
