#pragma once
// The small password prompt of protected deletions: asks for a text and returns it.

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QToolButton;

class TfmPassForm : public QDialog {
  Q_OBJECT

 public:
  explicit TfmPassForm(QWidget* parent = nullptr);

  // In prompt mode only the password edit and OK are offered.
  bool PromptMode = false;

  QLabel* Label1 = nullptr;
  QLineEdit* edPass = nullptr;
  QToolButton* sbLogin = nullptr;
  // For a password kept in a settings file; nothing in the program offers them.
  QToolButton* sbChange = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* edNewPass1 = nullptr;
  QLineEdit* edNewPass2 = nullptr;
  QToolButton* sbChangeOK = nullptr;
  QToolButton* sbChangeCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the prompt modally and returns what was typed, also when it was closed otherwise.
QString ShowPasswordPrompt();
