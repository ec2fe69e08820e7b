#pragma once
// The list of a catalogue: its key (and, for catalogues with descriptions, the first
// description) in the grid, a filter on the key, the statement built from the table and its
// columns, and the grid row of an edited record taken from the record's own columns. A
// catalogue's list names these in a qdl::CatalogueListDesign and adds only what it has beyond.

#include "framework/ui/TableSearch.h"

#include <QtCore/QStringList>

class QComboBox;

namespace qdl {

struct CatalogueListDesign {
  // As the statement names it ("Eigenschaft").
  QString table;
  // The key's caption in the grid and in the filter.
  QString keyCaption;
  // The statement's columns after ID, in the order the statement lists them.
  QStringList columns;
  // The grid shows BESCHREIBUNG_1 as "Beschreibung".
  bool descriptionColumn = true;
  // The key filter is "la<keyName>" with its edit "ed<keyName>".
  QString keyName = QStringLiteral("VKey");
  // The catalogue marks entries inactive (IS_INAKTIV): the grid shows the mark, a choice filters by
  // it, and the list opens on the active entries.
  bool stateFilter = false;
};

// The columns of a catalogue's statement: key, audit and version columns, the descriptions,
// then `own`.
QStringList catalogueColumns(const QStringList& own = {});
// The same for a catalogue without descriptions: key, audit and version columns, then `own`.
QStringList keyAndAuditColumns(const QStringList& own);

class CatalogueSearch : public TableSearch {
  Q_OBJECT

 public:
  CatalogueSearch(CatalogueListDesign design, QWidget* parent);

  QString GetFilterCondition(QWidget* control) override;
  QString GetDefaultFilter() override;
  // A preset on the key of this table fills the key filter; one on is_inaktiv chooses the state
  // (above 1: "Alle").
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;

  QLabel* laVKey = FilterLabel(0);
  TEnhEdit* edVKey = FilterEdit(0);
  // With the state filter only: "aktiv", "Inaktiv", "Alle"; no item chosen when a preset said
  // nothing of the state.
  QLabel* laIs_Inaktiv = nullptr;
  QComboBox* cbIs_Inaktiv = nullptr;

 protected:
  const CatalogueListDesign& Design() const { return design_; }

 private:
  CatalogueListDesign design_;
};

}  // namespace qdl
