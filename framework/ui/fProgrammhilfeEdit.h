#pragma once
// The editor of a help text: the help of a control in the upper pane and, below the splitter,
// the help of its window, both saved together. Editing the window's own help shows one pane.

#include "framework/ui/fBaseEditMaster.h"

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class TProgrammhilfe;

namespace qdl {
class RichTextPane;
}

namespace Ui {
class TfmProgrammhilfeEdit;
}

class TfmProgrammhilfeEdit : public TfmBaseEditMaster {
  Q_OBJECT

 public:
  explicit TfmProgrammhilfeEdit(QWidget* parent = nullptr);
  ~TfmProgrammhilfeEdit() override;

  void FormCreate() override;
  void FormShow() override;
  void SetDataObject(TBaseVKey* dataObject) override;
  void LoadControls() override;
  void StoreControls() override;
  TBaseResult AfterSave() override;
  bool IsMasterModified() const override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;
  void GetCaptionSuffix(QWidget* control, QString& text, bool& show) override;

  // The popup menu of both panes: its entries follow the focused pane when it opens.
  void pmRichEditPopup();
  void miZeichenClick();
  void miAusrichtungClick(QAction* item);

  QLabel* laForm;
  QLineEdit* edForm;
  QLabel* laComponent;
  QLineEdit* edComponent;
  QSplitter* Splitter1;
  QLabel* laFeldhilfe;
  qdl::RichTextPane* meText;
  QLabel* laFormularhilfe;
  qdl::RichTextPane* meTextFormular;
  QMenu* pmRichEdit;
  QAction* miZeichen;
  QAction* miLinks;
  QAction* miZentriert;
  QAction* miRechts;
  QAction* miKopieren;
  QAction* miAusschneiden;
  QAction* miEinfuegen;

  TProgrammhilfe* Programmhilfe = nullptr;
  // The window help of the edited row's window; a new row while there is none.
  std::unique_ptr<TProgrammhilfe> Formularhilfe;
  // The pane that has the focus, or none.
  qdl::RichTextPane* FocusedRichEdit = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsWindowHelp() const;

  std::unique_ptr<Ui::TfmProgrammhilfeEdit> ui;
};
