#include "framework/ui/FilterRow.h"

namespace qdl {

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
  if (labelName) label->setObjectName(QString::fromLatin1(labelName));
  label->setBuddy(control);
  layout_->addWidget(label);
}

}  // namespace qdl
