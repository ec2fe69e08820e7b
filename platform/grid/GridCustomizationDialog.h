#pragma once
// The column customization window: every customizable column with a check box for its
// visibility, in display order.

#include <QtWidgets/QDialog>

class TGridViewState;
class QListWidget;

class TGridCustomizationDialog : public QDialog {
  Q_OBJECT
 public:
  TGridCustomizationDialog(TGridViewState& view, QWidget* parent = nullptr);
  // Writes the chosen visibility into the columns.
  void Apply();

 private:
  TGridViewState& view_;
  QListWidget* list_;
};
