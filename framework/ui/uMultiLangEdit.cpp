#include "framework/ui/uMultiLangEdit.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace {
constexpr int kMultiLangMargin = 4;
constexpr int kMultiLangColumnSpacing = 4;
constexpr int kMultiLangRowSpacing = 3;
constexpr int kMultiLangNoLimit = 32767;
}  // namespace

EMultiLangEdit::EMultiLangEdit() : std::runtime_error("Der Index muss zwischen 1 und 5 liegen!") {}

tMultiLangEdit::tMultiLangEdit(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);  // the five edits take the focus, not the panel
  // As wide as the form gives, as high as the shown rows need.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(kMultiLangMargin, kMultiLangMargin, kMultiLangMargin, kMultiLangMargin);
  grid_->setHorizontalSpacing(kMultiLangColumnSpacing);
  grid_->setVerticalSpacing(kMultiLangRowSpacing);
  grid_->setColumnStretch(2, 1);
  caption_ = new QLabel(this);
  grid_->addWidget(caption_, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
  for (int i = 0; i < kLanguageCount; ++i) {
    Row& row = rows_[i];
    row.edit = new QLineEdit(this);
    row.edit->setObjectName(QStringLiteral("edLanguage%1").arg(i + 1));
    row.edit->setMaxLength(kMultiLangNoLimit);
    row.edit->installEventFilter(this);
    connect(row.edit, &QLineEdit::textEdited, this,
            [this, edit = row.edit] { ApplyCharCase(edit); });
    row.label = new QLabel(this);
    row.label->setObjectName(QStringLiteral("lbLanguage%1").arg(i + 1));
    grid_->addWidget(row.label, i, 1, Qt::AlignLeft | Qt::AlignVCenter);
    grid_->addWidget(row.edit, i, 2);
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
  bool& shown = rows_[static_cast<std::size_t>(index - 1)].visible;
  if (shown == visible) return;
  shown = visible;
  // At once, not when the field shows: the window is sized before, and kept the height of the
  // languages hidden then ("Land Detail" 115 pixels empty with one data language).
  UpdateLayout();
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
  for (Row& row : rows_) row.edit->setMaxLength(maxLength > 0 ? maxLength : kMultiLangNoLimit);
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

  if (autoHide_ && expanded_)
    setFrameStyle(QFrame::Panel | QFrame::Raised);
  else
    setFrameStyle(QFrame::NoFrame);

  // Folded, only the first visible language is there; the others are hidden rather than made
  // zero wide, so that the tab key never lands in an edit nobody sees.
  for (auto row = rows_.begin(); row != rows_.end(); ++row) {
    const bool shown = row->visible && (expanded_ || row == firstVisible);
    row->edit->setVisible(shown);
    row->label->setVisible(shown);
  }
  caption_->setVisible(!caption_->text().isEmpty());
  // Placed by hand, the edits start at EditLeft at the least, as designed; in a form's layout,
  // which puts the field's label before the control, right after the language names, so that
  // they take the width the form gives.
  const QWidget* parent = parentWidget();
  const bool byHand = !parent || !parent->layout() || parent->layout()->indexOf(this) < 0;
  const int captionWidth =
      caption_->isVisible() ? caption_->sizeHint().width() + kMultiLangColumnSpacing : 0;
  grid_->setColumnMinimumWidth(
      1, byHand ? std::max(0, editLeft_ - kMultiLangMargin - captionWidth - kMultiLangColumnSpacing)
                : 0);
  grid_->activate();
  updateGeometry();

  // Placed by hand, the control sizes itself and unfolds over the controls below; in a layout
  // the layout gives it the height of its size hint.
  if (byHand) {
    resize(width(), sizeHint().height());
    if (autoHide_) {
      if (expanded_)
        raise();
      else
        lower();
    }
  }
  inLayout_ = false;
}

// The layout's size with the frame; at least the design's width where the form has room.
QSize tMultiLangEdit::sizeHint() const { return QFrame::sizeHint().expandedTo(QSize(233, 0)); }

QSize tMultiLangEdit::minimumSizeHint() const { return QFrame::minimumSizeHint(); }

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

void tMultiLangEdit::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateLayout();
}

void tMultiLangEdit::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  UpdateLayout();
}
