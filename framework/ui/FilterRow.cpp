/*
 * Builds filter controls in code and lines them up in a panel. FilterRow creates, names and places
 * the controls, while newFilterLine restructures the panel's layout whenever a further line is
 * needed.
 */
#include "framework/ui/FilterRow.h"

#include <QtWidgets/QHBoxLayout>

namespace qdl {

QBoxLayout* newFilterLine(QWidget* panel) {
  // The cast is unchecked: the panel must already have a box layout.
  auto* lines = static_cast<QBoxLayout*>(panel->layout());
  // Only the first call wraps the existing controls into a line; later ones find the direction
  // already vertical and just add a line.
  if (lines->direction() != QBoxLayout::TopToBottom) {
    auto* first = new QHBoxLayout;
    first->setContentsMargins(0, 0, 0, 0);
    while (QLayoutItem* item = lines->takeAt(0)) first->addItem(item);
    // Turned only once the controls have moved out, so that they stay side by side in their own
    // line.
    lines->setDirection(QBoxLayout::TopToBottom);
    lines->addLayout(first);
  }
  // The line above keeps its controls at their width, left-aligned.
  QLayoutItem* above = lines->count() > 0 ? lines->itemAt(lines->count() - 1) : nullptr;
  if (auto* last = above ? qobject_cast<QBoxLayout*>(above->layout()) : nullptr) last->addStretch();
  auto* line = new QHBoxLayout;
  line->setContentsMargins(0, 0, 0, 0);
  lines->addLayout(line);
  return line;
}

TEnhEdit* FilterRow::edit(const char* name, CheckEdit::tCheckMode mode) const {
  auto* control = new TEnhEdit(panel_);
  control->setObjectName(QString::fromLatin1(name));
  control->SetCheckMode(mode);
  return control;
}

QComboBox* FilterRow::combo(const char* name, const QStringList& items) const {
  auto* control = new QComboBox(panel_);
  control->setObjectName(QString::fromLatin1(name));
  control->addItems(items);
  return control;
}

void FilterRow::labelled(const char* labelName, const char* caption, QWidget* control) const {
  addLabel(labelName, caption, control);
  layout_->addWidget(control);
}

void FilterRow::addLabel(const char* labelName, const char* caption, QWidget* control) const {
  auto* label = new QLabel(QString::fromUtf8(caption), panel_);
  // A null name leaves the label unnamed, as add() does.
  if (labelName) label->setObjectName(QString::fromLatin1(labelName));
  label->setBuddy(control);
  layout_->addWidget(label);
}

}  // namespace qdl
