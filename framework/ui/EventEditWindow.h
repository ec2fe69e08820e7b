#pragma once
// The edit window of an event with participants and helpers (holiday turns, sports events,
// courses): the controls of the two persons' pages, the pages bound with their buttons, the
// persons' address edits naming what they found, and the persons' names read once.

#include "framework/data/MemoCache.h"
#include "framework/ui/BoundEditWindow.h"

#include <functional>

class QPushButton;

namespace qdl {

class EventEditWindow : public BoundEditWindow {
  Q_OBJECT

 public:
  using BoundEditWindow::BoundEditWindow;

  QWidget* tsTeilnehmer = nullptr;
  QTreeWidget* dxTeilnehmer = nullptr;
  QToolButton* sbTeilnehmer_New = nullptr;
  QToolButton* sbTeilnehmer_Delete = nullptr;
  QPushButton* btTeilnehmer_Save = nullptr;
  QPushButton* btTeilnehmer_Cancel = nullptr;
  TEnhEdit* edTeilnehmer_Adresse_id = nullptr;
  QLabel* laTeilnehmer_Adresse_id = nullptr;

  QWidget* tsBetreuer = nullptr;
  QTreeWidget* dxBetreuer = nullptr;
  QToolButton* sbBetreuer_New = nullptr;
  QToolButton* sbBetreuer_Delete = nullptr;
  QPushButton* btBetreuer_Save = nullptr;
  QPushButton* btBetreuer_Cancel = nullptr;
  TEnhEdit* edBetreuer_Adresse_id = nullptr;
  QLabel* laBetreuer_Adresse_id = nullptr;

 protected:
  // Takes the two pages' controls from the designed window (after its setupUi).
  void AdoptPersonPages();
  // A control of the designed window by its object name (null when it has none of that type).
  template <class Control>
  void Adopt(Control*& control, const char* name) {
    control = findChild<Control*>(QString::fromLatin1(name));
  }
  // Both address edits look up `addresses`; their labels and PersonName show `name` of what
  // was found. Each must name an address, or its message shows.
  void BindPersonLookups(TBaseVKey* addresses, std::function<QString()> name,
                         const QString& teilnehmerMissing, const QString& betreuerMissing);
  enum class Person { Teilnehmer, Betreuer };
  // The participants' or the helpers' page of `detail` with the page's buttons: a row starts in
  // the person's address edit, bound to `addressID`, and has the other `fields`.
  void BindPersonPage(Person person, TBaseDetail* detail, int recordNrColumn, int& addressID,
                      BoundFields fields);
  // The name of an address, empty for none; read once while the window is open.
  QString PersonName(int addressID);
  // Puts the rows of a persons' list in the order of their names (no address first) and, with
  // a tree, its nodes in the order of the rows.
  void SortByPersonName(TBaseDetail* detail, QTreeWidget* tree);
  // A check mark in a tree column.
  static void SetCheckColumn(QTreeWidgetItem* node, int column, bool on);

 private:
  TBaseVKey* addresses_ = nullptr;
  std::function<QString()> name_;
  MemoCache<int, QString> names_;
};

}  // namespace qdl
