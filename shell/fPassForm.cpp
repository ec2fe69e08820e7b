#include "shell/fPassForm.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace {

template <class Widget>
Widget* child(QWidget* parent, const char* name, int x, int y, int width, int height) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(x, y, width, height);
  return widget;
}

}  // namespace

TfmPassForm::TfmPassForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmPassForm"));
  setWindowTitle(QStringLiteral("Passwort"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  Label1 = child<QLabel>(this, "Label1", 12, 8, 200, 16);
  Label1->setText(QStringLiteral("Bitte Passwort eingeben:"));
  edPass = child<QLineEdit>(this, "edPass", 12, 26, 200, 22);
  edPass->setEchoMode(QLineEdit::Password);
  sbLogin = child<QToolButton>(this, "sbLogin", 220, 26, 60, 22);
  sbLogin->setText(QStringLiteral("&OK"));
  sbChange = child<QToolButton>(this, "sbChange", 220, 54, 60, 22);
  sbChange->setText(QStringLiteral("&Ändern"));
  Label2 = child<QLabel>(this, "Label2", 12, 84, 200, 16);
  Label2->setText(QStringLiteral("Neues Passwort"));
  edNewPass1 = child<QLineEdit>(this, "edNewPass1", 12, 102, 200, 22);
  edNewPass2 = child<QLineEdit>(this, "edNewPass2", 12, 128, 200, 22);
  for (QLineEdit* edit : {edNewPass1, edNewPass2}) edit->setEchoMode(QLineEdit::Password);
  sbChangeOK = child<QToolButton>(this, "sbChangeOK", 220, 102, 60, 22);
  sbChangeOK->setText(QStringLiteral("&OK"));
  sbChangeCancel = child<QToolButton>(this, "sbChangeCancel", 220, 128, 60, 22);
  sbChangeCancel->setText(QStringLiteral("&Abbrechen"));
  resize(292, 160);
  connect(sbLogin, &QToolButton::clicked, this, &QDialog::accept);
  edPass->installEventFilter(this);
}

void TfmPassForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!PromptMode) return;
  for (QWidget* widget : std::initializer_list<QWidget*>{sbChange, Label2, edNewPass1, edNewPass2,
                                                         sbChangeOK, sbChangeCancel})
    widget->hide();
  edPass->setEnabled(true);
  sbLogin->setEnabled(true);
  sbLogin->setGeometry(edPass->x() + 12, edPass->y() + edPass->height() + 8, edPass->width() - 24,
                       sbLogin->height());
  setFixedSize(width(), 83);
  edPass->setFocus();
}

bool TfmPassForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edPass && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      sbLogin->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

QString ShowPasswordPrompt() {
  TfmPassForm form;
  form.PromptMode = true;
  form.exec();
  return form.edPass->text();
}
