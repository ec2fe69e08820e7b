#pragma once
// The rights dialog of supervisors: the rights as a tree (menu, special rights, data access)
// and, for the chosen right, one row per group with its locks as check cells.

#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <array>
#include <map>
#include <memory>

class QLabel;
class QMenuBar;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TRechte_Action;
class TRechte_Gruppe;
class TRechte_Sperre;
class tBenutzerRechte;

namespace db {
class Connection;
}

class TfmRechteVerwalten : public QDialog {
  Q_OBJECT

 public:
  // Columns of dxRechte: hidden lock ID and group ID, the group's name, then the seven locks.
  enum Column {
    dxRechteID,
    dxRechteBENUTZERGRUPPE_ID,
    dxRechteBenutzergruppe,
    dxRechteEnabled,
    dxRechteVisible,
    dxRechteNew,
    dxRechteChange,
    dxRechteDelete,
    dxRechteView,
    dxRechtePrint,
  };
  // Columns of dxStructur: the text, hidden ID and kind.
  enum StructurColumn { dxStructurBeschreibung, dxStructurID, dxStructurActionlist };

  explicit TfmRechteVerwalten(QWidget* parent = nullptr);
  ~TfmRechteVerwalten() override;

  void BuildStructure(QMenuBar* MainMenu, db::Connection* Connection);
  void SetItalian();
  void dxStructurChangeNode();
  // A click on a lock cell: the value toggles and the row is saved.
  void ToggleRight(int row, int column);
  // Scaled as designed at 96 DPI; the tree starts empty.
  void FormCreate();
  // Deletes the lock rows that lock nothing and stores the window's place and size.
  void FormDestroy();

  int CurrentActionID = 0;
  QString SaveErrorText;
  QLabel* Label1 = nullptr;
  QTreeWidget* dxStructur = nullptr;
  QLabel* Label2 = nullptr;
  QTableWidget* dxRechte = nullptr;
  std::unique_ptr<TRechte_Action> Action;
  std::unique_ptr<TRechte_Sperre> Sperre;
  std::unique_ptr<TRechte_Gruppe> Gruppe;

 protected:
  // The first show places the window as stored.
  void showEvent(QShowEvent* event) override;

 private:
  void AddMenuItem(QTreeWidgetItem* parent, QAction* item);
  void AddRightsRoot(const QString& caption, const QString& kind);
  void SaveRight(int row, const std::array<QString, 7>& values);
  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& text, int id,
                           const QString& kind);

  std::map<QString, int> menuActionIDs_;
  bool destroyed_ = false;
  bool placed_ = false;
};

// Runs the rights dialog for a supervisor; does nothing for anyone else.
void ShowRightsAdmin(tBenutzerRechte& rights, QMenuBar* MainMenu, const QString& Language);
