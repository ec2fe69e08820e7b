#pragma once
// The filter row of an overview window: each control gets its component name and follows the
// label of its caption, whose buddy it is, so that the caption's mnemonic reaches it.

#include "framework/ui/uEnhEdit.h"

#include <QtCore/QStringList>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace qdl {

// Turns the row of `panel` (a box layout) into lines, the controls so far the first, and gives a
// new line below them for the controls to come: a row wider than the screen would scroll.
QBoxLayout* newFilterLine(QWidget* panel);

class FilterRow {
 public:
  FilterRow(QWidget* panel, QBoxLayout* layout) : panel_(panel), layout_(layout) {}

  // A new edit of the panel, named, not yet in the row.
  TEnhEdit* edit(const char* name, CheckEdit::tCheckMode mode) const;
  // A new list of the panel, named, with its entries, not yet in the row.
  QComboBox* combo(const char* name, const QStringList& items) const;

  // Adds `control` after a label of `caption` named `labelName`.
  void labelled(const char* labelName, const char* caption, QWidget* control) const;
  // Adds `control` without a label of its own (the second end of a range, a button).
  void append(QWidget* control) const { layout_->addWidget(control); }
  // The controls to come go on a new line (newFilterLine).
  void newLine() { layout_ = newFilterLine(panel_); }
  // The rest of the line stays empty.
  void addStretch() const { layout_->addStretch(); }

  // Names `control` and adds it, after an unnamed label of `caption` unless that is null.
  template <class Control>
  Control* add(Control* control, const char* name, const char* caption) const {
    control->setObjectName(QString::fromLatin1(name));
    if (caption) addLabel(nullptr, caption, control);
    layout_->addWidget(control);
    return control;
  }

 private:
  void addLabel(const char* labelName, const char* caption, QWidget* control) const;

  QWidget* panel_;
  QBoxLayout* layout_;
};

}  // namespace qdl
