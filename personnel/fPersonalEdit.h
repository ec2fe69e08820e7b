#pragma once
// The employee's edit window: key, address, the inactive mark, the contracts and notes as detail
// lists, the employee's document folder and a remark. The folder follows the key: after a save
// it is renamed to "PERSONAL_" + key + ID; a rename that fails is shown, the employee stays
// saved. Each contract names the Word template its document is filled from.

#include "framework/ui/BoundEditWindow.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TAdresse;
class TBerufsbild;
class TfrmDokumentenexplorer;
class TKategorie;
class TKostengruppe;
class TNotizart;
class TPersonal;
class TVertragsart;

namespace qdl {
class CatalogueRecord;
}

namespace Ui {
class TfmPersonalEdit;
}

class TfmPersonalEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmPersonalEdit(QWidget* parent = nullptr);
  ~TfmPersonalEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void LoadControls() override;
  void FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) override;
  void AfterCommit() override;
  void FormCreate() override;
  void FormDestroy() override;

  // "PERSONAL_" + key + the ID when it is not 0.
  static QString GetDocumentFolderName(const QString& VKey, int ID);
  // Fills lbVariablen with the contract placeholders; a missing list is ignored.
  void FillContractPlaceholders();
  // The template chooser of edVertrag_WORDVORLAGE.
  void edVertrag_WORDVORLAGEButtonClick();

  // Asks for a template file, starting in the given folder; an empty answer chooses nothing.
  // The file dialog unless set.
  std::function<QString(const QString& startFolder)> ChooseTemplate;

  TEnhEdit* edAdresse_Id;
  QLabel* laAdresse;
  QCheckBox* cbIs_Inaktiv;
  QTabWidget* pcData;
  QWidget* tsVertraege;
  QWidget* tsNotizen;
  QWidget* tsDokumente;
  QWidget* tsBemerkung;
  QPlainTextEdit* meBemerkung;
  TfrmDokumentenexplorer* FrameDokumentenexplorer;

  QTreeWidget* dxVertragpos;
  QToolButton* sbVertrag_New;
  QToolButton* sbVertrag_Delete;
  QPushButton* btVertrag_Save;
  QPushButton* btVertrag_Cancel;
  TEnhEdit* edVertrag_Vertragsart_id;
  QLabel* laVertrag_Vertragsart;
  TEnhEdit* edVertrag_Datum;
  TEnhEdit* edVertrag_Datum_von;
  TEnhEdit* edVertrag_Datum_bis;
  TEnhEdit* edVertrag_Beschreibung;
  TEnhEdit* edVertrag_Kategorie_id;
  QLabel* laVertrag_Kategorie;
  TEnhEdit* edVertrag_Berufsbild_id;
  QLabel* laVertrag_Berufsbild;
  TEnhEdit* edVertrag_DatumVertragende;
  TEnhEdit* edVertrag_Matrikelnummer;
  TEnhEdit* edVertrag_Kostengruppe_id;
  QLabel* laVertrag_Kostengruppe;
  TEnhEdit* edVertrag_WORDVORLAGE;
  QListWidget* lbVariablen;

  QTreeWidget* dxNotizPos;
  QToolButton* sbNotiz_New;
  QToolButton* sbNotiz_Delete;
  QPushButton* btNotiz_Save;
  QPushButton* btNotiz_Cancel;
  TEnhEdit* edNotiz_Notizart_ID;
  QLabel* laNotiz_Notizart_ID;
  TEnhEdit* edNotiz_Datum;
  QPlainTextEdit* meNotiz;

  TPersonal* Personal = nullptr;
  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TNotizart> Notizart;
  std::unique_ptr<TVertragsart> Vertragsart;
  std::unique_ptr<TBerufsbild> Berufsbild;
  std::unique_ptr<TKategorie> Kategorie;
  std::unique_ptr<TKostengruppe> Kostengruppe;

 private:
  bool IsVertrag(const TBaseDetail* detail) const;
  // The catalogue lookup of a contract edit, null for other controls.
  qdl::CatalogueRecord* CatalogueOf(const QWidget* control) const;
  // "key - first description" of a catalogue entry; empty for 0 or an entry not found.
  QString CatalogueText(qdl::CatalogueRecord& catalogue, int id);
  void MoveDocumentFolder();

  // The hidden folder of a new employee's window, moved to the employee's name by the save.
  QString NewObjectFolder;
  std::unique_ptr<Ui::TfmPersonalEdit> ui;
};
