#pragma once
// The operator's own button bar: which actions get a button, in which order, where separators
// stand, and a caption of the button's own in place of the action's.

#include "shell/uBenutzerRechte.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <map>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class TRechte_Action;
class TRechte_Speedmenu;

namespace db {
class Connection;
}

class TfmSpeedMenuConfig : public QDialog {
  Q_OBJECT

 public:
  explicit TfmSpeedMenuConfig(QWidget* parent = nullptr);
  ~TfmSpeedMenuConfig() override;

  // The text of a separator in both lists.
  static QString SeparatorText();

  // Offers the visible and enabled actions and shows the operator's bar as stored.
  void LoadConfiguration(const TActionList& actionList, int operatorID, db::Connection* connection);
  void SetItalian();
  void UpdateButtons();
  void lbUseClick();
  void edErsatztextExit();
  void sbAddClick();
  void sbRemoveClick();
  void sbUpClick();
  void sbDownClick();
  // Replaces the operator's rows by the bar as shown, in one transaction; closes with OK when
  // that was stored, else shows the error and stays open with nothing changed.
  void sbOKClick();
  void sbCancelClick();

  // The action an item stands for; null for a separator.
  static QAction* ItemAction(const QListWidgetItem* item);

  QLabel* laVerfuegbar = nullptr;
  QListWidget* lbAvail = nullptr;
  QLabel* laVerwendet = nullptr;
  QListWidget* lbUse = nullptr;
  QLabel* laErsatz = nullptr;
  QLineEdit* edErsatztext = nullptr;
  QToolButton* sbAdd = nullptr;
  QToolButton* sbRemove = nullptr;
  QToolButton* sbUp = nullptr;
  QToolButton* sbDown = nullptr;
  QWidget* paButtons = nullptr;
  QToolButton* sbOK = nullptr;
  QToolButton* sbCancel = nullptr;

  TActionList ActionList;
  int OperatorID = 0;
  // Rechte_Action.ID -> VKEY of the menu actions.
  std::map<int, QString> ActionKeys;
  // Normalised action name -> replacement caption.
  std::map<QString, QString> ReplacementTexts;
  std::unique_ptr<TRechte_Speedmenu> Speedmenu;
  std::unique_ptr<TRechte_Action> Action;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // Puts an action's item into lbAvail at its sorted place behind the separator.
  void InsertAvailable(QListWidgetItem* item);

  QString saveErrorText_;
  bool placed_ = false;
};
