#pragma once
// The list of donations with their donors: all rows of the filter in memory, so that the
// operator can group them as he likes and read the sums of the amounts in the footer and the
// group footers. Besides the record actions it runs mail merges over the list or the marked
// donations.

#include "framework/ui/fBaseSearch.h"

#include <memory>

class QComboBox;
class TAdresse;
class TSprache;

namespace qdl {

// The mail merge over the list: its where clause, or every donation when it has none.
QString donationListMergeClause(const QString& currentWhere);
// The mail merge over the marked donations (IDs as text), in IN lists the server accepts; the
// focused donation `focusedID` when none is marked.
QString donationSelectionMergeClause(const QStringList& selectedIDs, int focusedID);

}  // namespace qdl

class TfmSpendeSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmSpendeSearch(QWidget* parent = nullptr);
  ~TfmSpendeSearch() override;

  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  QString GetColumnOrder(const grid::Column& column, bool descending) override;
  QString GetFilterCondition(QWidget* control) override;
  void UpdateGridRow(QVariantMap& row) override;

  void AcSeriendokumentExecute();
  void AcSeriendruckSelectedExecute();
  void edAdresseButtonClick();
  void edSprache_idButtonClick();
  void edSprache_idExit();

  TEnhEdit* edVKey;
  TEnhEdit* edAdresse;
  TEnhEdit* edName1;
  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_Bis;
  TEnhEdit* edAktion;
  QComboBox* cbZahlungsart;
  TEnhEdit* edSprache_id;

  QAction* AcSeriendokument;
  QAction* AcSeriendruckSelected;

  // Lookups, read without their detail lists.
  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TSprache> Sprache;
};
