#pragma once
// The column customization window: every customizable column with a check box for its
// visibility, in display order.

#include <QtWidgets/QDialog>

class QListWidget;

namespace grid {

class ViewState;

class CustomizationDialog : public QDialog {
  Q_OBJECT
 public:
  CustomizationDialog(ViewState& view, QWidget* parent = nullptr);
  // Writes the chosen visibility into the columns.
  void Apply();

 private:
  ViewState& view_;
  QListWidget* list_;
};

}  // namespace grid
