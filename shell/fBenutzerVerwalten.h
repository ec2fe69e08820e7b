#pragma once
// The user dialog of supervisors: groups with their password policy, operators, and which
// operators belong to the selected group. Stored passwords are never shown.

#include "framework/data/uFormInterfaces.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QToolButton;
class TOperator;
class TRechte_Gruppe;
class TRechte_Sperre;

namespace db {
class Connection;
}

class TfmBenutzerVerwalten : public QDialog {
  Q_OBJECT

 public:
  explicit TfmBenutzerVerwalten(QWidget* parent = nullptr);
  ~TfmBenutzerVerwalten() override;

  // Stores the window's place and size.
  void FormDestroy();
  void InitData(db::Connection* Connection);
  void SetItalian();
  void ReloadAll();
  void UpdateButtons();

  void sbNewBenutzergruppenClick();
  void sbChangeBenutzergruppenClick();
  void sbSaveBenutzergruppenClick();
  void sbCancelBenutzergruppenClick();
  void sbDelBenutzergruppenClick();
  void sbNewOperatorClick();
  void sbChangeOperatorClick();
  void sbOperatorSaveClick();
  void sbOperatorCancelClick();
  void sbDeleteOperatorClick();
  void sbAddClick();
  void sbRemoveClick();

  // The ID of the selected row of a list (0 without selection), and selecting a row by ID.
  static int SelectedID(QTableView* view);
  static void SelectID(QTableView* view, int id);

  std::unique_ptr<TOperator> Operator;
  std::unique_ptr<TRechte_Gruppe> Group;
  std::unique_ptr<TRechte_Sperre> Sperre;
  TEditMode GroupEditMode = TEditMode::emNew;
  TEditMode OperatorEditMode = TEditMode::emNew;

  QFrame* paMain = nullptr;
  QLabel* laBenutzergruppe = nullptr;
  QTableView* dxBenutzergruppe = nullptr;
  QLabel* laOperator = nullptr;
  QTableView* dxOperator = nullptr;
  QToolButton* sbNewBenutzergruppen = nullptr;
  QToolButton* sbChangeBenutzergruppen = nullptr;
  QToolButton* sbDelBenutzergruppen = nullptr;
  QToolButton* sbNewOperator = nullptr;
  QToolButton* sbChangeOperator = nullptr;
  QToolButton* sbDeleteOperator = nullptr;
  QLabel* laOhneGruppe = nullptr;
  QTableView* dxOhneGruppe = nullptr;
  QLabel* laMitGruppe = nullptr;
  QTableView* dxMitGruppe = nullptr;
  QToolButton* sbAdd = nullptr;
  QToolButton* sbRemove = nullptr;

  QGroupBox* paBenutzergruppen = nullptr;
  QLineEdit* edBenutzergruppenBez = nullptr;
  QSpinBox* edBenutzergruppenPASSWORD_MINDESTLAENGE = nullptr;
  QSpinBox* edBenutzergruppenPASSWORD_GUELTIG_TAGE = nullptr;
  QToolButton* sbSaveBenutzergruppen = nullptr;
  QToolButton* sbCancelBenutzergruppen = nullptr;

  QGroupBox* paOperator = nullptr;
  QLineEdit* edOperatorOperator = nullptr;
  QLineEdit* edOperatorName = nullptr;
  QLineEdit* edOperatorPassword = nullptr;
  QCheckBox* cbOperatorSupervisor = nullptr;
  QComboBox* cbSprache = nullptr;
  QCheckBox* cbOperatorDO_AUTO_LOGIN = nullptr;
  QToolButton* sbOperatorSave = nullptr;
  QToolButton* sbOperatorCancel = nullptr;

  // Operator keys are typed in upper case unless names keep their case.
  void SetUpperCaseOperator(bool upperCase) { upperCaseOperator_ = upperCase; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The first show places the window as stored.
  void showEvent(QShowEvent* event) override;

 private:
  QPointer<QWidget> panelOpener_;  // had the focus when a panel opened
  struct Texts {
    QString groupNotLoaded;
    QString operatorNotLoaded;
    QString dataChanged;
    QString groupNotUnique;
    QString operatorNotUnique;
    QString unknownError;
    QString emptyKey;
    QString emptyName;
    QString deleteOperator;
    QString emptyGroupName;
    QString deleteGroup;
  };

  void LoadGroups();
  void LoadOperators();
  void LoadGroupMembers(QTableView* view, int groupID);
  void ShowPanel(QWidget* panel);
  void HidePanel(QWidget* panel);
  void Error(const QString& text);

  Texts texts_;
  bool upperCaseOperator_ = true;
  bool destroyed_ = false;
  bool placed_ = false;
};

class tBenutzerRechte;
// Runs the user dialog for a supervisor; does nothing for anyone else.
void ShowUserAdmin(tBenutzerRechte& rights, const QString& Language);
