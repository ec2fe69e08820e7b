#pragma once
// The login dialog: checks operator and password, enforces the group's password policy, lets
// the operator change the password, and on an empty operator table seeds the administrator. A
// login with the built-in administrator password goes on only with a new one, which is not
// empty, at least 8 characters long, and neither the first password nor the operator's key in
// any spelling.

#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class TEnhEdit;
class TOperator;
class TRechte_Gruppe;

namespace qdl {
// The administrator's password when the installation INI names none.
QString defaultAdministratorPassword();
}  // namespace qdl

class TfmLogin : public QDialog {
  Q_OBJECT

 public:
  explicit TfmLogin(QWidget* parent = nullptr);
  ~TfmLogin() override;

  void ApplyLanguage(const QString& Language);
  // What showing the dialog does first; exec() runs it, tests call it directly.
  void FormShow();
  void edOperatorExit();
  void spPassClick();
  void sbLoginClick();
  void sbCancelClick();
  // Operator keys are typed in upper case unless names keep their case.
  void SetUpperCaseOperator(bool upperCase) { upperCaseOperator_ = upperCase; }

  std::unique_ptr<TOperator> Operator;
  std::unique_ptr<TRechte_Gruppe> Group;
  bool OperatorFound = false;
  bool GroupFound = false;

  QFrame* paTop = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label1 = nullptr;
  TEnhEdit* edOperator = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* laName = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* edPassword = nullptr;
  QToolButton* spPass = nullptr;
  QFrame* paNeuesPasswort = nullptr;
  QLabel* Label6 = nullptr;
  QLineEdit* edNeu1 = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* edNeu2 = nullptr;
  QFrame* paButtons = nullptr;
  QToolButton* sbLogin = nullptr;
  QToolButton* sbCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SeedAdministrator();
  // The administrator's first password: the installation INI's, else the built-in one.
  QString SeededPassword() const;
  // Whether `password` is the built-in or the seeded first password, in any case and with
  // any blanks around it.
  bool IsBuiltInSpelling(const QString& password) const;
  // Whether Operator.PASSWD holds a hash yet, and the form a password is stored in.
  bool ColumnHoldsHash() const;
  QString StorablePassword(const QString& password) const;
  void ShowNewPasswordPanel(bool visible);

  struct Texts {
    QString invalidCombination;
    QString enterFirst;
    QString notConfirmed;
    QString sameAsOld;
    QString tooShortNew;
    QString emptyNew;
    QString tooShortCurrent;
    QString expired;
    QString notSaved;
    QString builtIn;
    QString builtInNew;
    QString emptyRefused;
    QString operatorKeyRefused;
  };
  Texts texts_;
  bool upperCaseOperator_ = true;
};
