#pragma once
// The program's main window: the frame with the actions of every area (mainMenuTable), the
// data-access rights of the record classes, the default buttons, backup and restore only for a
// supervisor on Firebird, and the current company and year in the caption.

#include "framework/sql/uServerType.h"
#include "shell/fMainBase.h"

#include <functional>

class TfmMain : public TfmMainBase {
  Q_OBJECT

 public:
  TfmMain(tBenutzerRechte& rechte, db::Connection* connection, QWidget* parent = nullptr);

  // The server type of the open database; tests pretend another.
  std::function<TServerType()> ServerTypeOf;

  void FormShow() override;
  QStringList StartButtons() const override;
  void GateActions(const TActionList& actions) override;
  void AcJahreswechselExecute();
  // "<title> - <MASKENBEZ> (<LFDJAHR>)" when there is a current company.
  void ShowCompanyInCaption();

 protected:
  bool ExecuteOwn(const qdl::MainMenuEntry& entry) override;
};
