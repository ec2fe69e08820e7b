#pragma once
// The list of mail-merge documents with their data source, group and file. Its menu "Dokument"
// edits the Word document of the selected row, copies a document, and chooses whether new
// documents start from the standard template or from one chosen each time.

#include "addresses/MailMergeFiles.h"
#include "framework/ui/fBaseSearch.h"

class QAction;
class QMenu;

class TfmSeriendruckSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmSeriendruckSearch(QWidget* parent = nullptr);

  QString GetFilterCondition(QWidget* control) override;
  QString GetColumnOrder(const grid::Column& column, bool descending) override;
  void UpdateGridRow(QVariantMap& row) override;
  void FormCreate() override;
  void EnableActions(int selectedCount) override;

  void acDokumentbearbeitenExecute();
  void AcCopyExecute();
  void acVorlageExecute(int kind);
  // The "..." buttons of the group and data-source filters.
  void edGruppeButtonClick();
  void edDefinitionButtonClick();

  QLabel* laGruppe;
  TEnhEdit* edGruppe;
  QLabel* laDefinition;
  TEnhEdit* edDefinition;
  QLabel* laVkey;
  TEnhEdit* edVkey;
  QMenu* mDokument;
  QAction* acDokumentbearbeiten;
  QAction* AcCopy;
  QAction* acStandardvorlage;
  QAction* acVorlageauswaehlen;

  qdl::MailMergeSettings Settings;
};
