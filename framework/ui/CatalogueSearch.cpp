/*
 * Turns a CatalogueListDesign into a table search: the grid columns, the select statement and the
 * key filter are built once and handed to TableSearch at construction. With the state filter
 * switched on, a combo box for active and inactive entries joins the filter panel. Its conditions
 * come from GetFilterCondition, a preset reaches it through SetFilterValue, and GetDefaultFilter
 * narrows the list to active entries. Whatever does not concern the state is left to TableSearch.
 */
#include "framework/ui/CatalogueSearch.h"

#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace qdl {

namespace {

// The item index of "Alle". The indexes below it, 0 for "aktiv" and 1 for "Inaktiv", are at the
// same time the values compared with Is_inaktiv, so the order of the items must not change.
constexpr int kAllStates = 2;

}  // namespace

QStringList keyAndAuditColumns(const QStringList& own) {
  return QStringList{QStringLiteral("VKEY"),       QStringLiteral("INSERTUSER"),
                     QStringLiteral("INSERTDATE"), QStringLiteral("UPDATEUSER"),
                     QStringLiteral("UPDATEDATE"), QStringLiteral("RVS")} +
         own;
}

QStringList catalogueColumns(const QStringList& own) {
  return keyAndAuditColumns(
      QStringList{QStringLiteral("BESCHREIBUNG_1"), QStringLiteral("BESCHREIBUNG_2"),
                  QStringLiteral("BESCHREIBUNG_3"), QStringLiteral("BESCHREIBUNG_4"),
                  QStringLiteral("BESCHREIBUNG_5")} +
      own);
}

namespace {

// The list's columns, statement and key filter as a table search names them.
TableSearchDesign tableDesign(const CatalogueListDesign& design) {
  TableSearchDesign table;
  table.columns = {{QStringLiteral("VKEY"), design.keyCaption}};
  if (design.descriptionColumn)
    table.columns.emplace_back(QStringLiteral("BESCHREIBUNG_1"), QStringLiteral("Beschreibung"));
  if (design.stateFilter)
    table.columns.emplace_back(QStringLiteral("IS_INAKTIV"), QStringLiteral("Inaktiv"));
  // For the table "Eigenschaft" with the columns VKEY and RVS this gives "select Eigenschaft.ID,
  // Eigenschaft.VKEY, Eigenschaft.RVS from Eigenschaft ". The space at the end separates the table
  // name from a clause put after it.
  table.select = QStringLiteral("select ") + design.table + QStringLiteral(".ID");
  for (const QString& column : design.columns)
    table.select += QStringLiteral(", ") + design.table + u'.' + column;
  table.select += QStringLiteral(" from ") + design.table + u' ';
  table.filters = {{.caption = design.keyCaption,
                    .name = design.keyName,
                    .column = design.table + QStringLiteral(".VKey"),
                    .presetTable = design.table,
                    .presetField = QStringLiteral("vkey")}};
  table.recordColumns = design.columns;
  return table;
}

}  // namespace

// The base is built before design_, so tableDesign still reads the full design before it is moved
// into the member.
CatalogueSearch::CatalogueSearch(CatalogueListDesign design, QWidget* parent)
    : TableSearch(tableDesign(design), parent), design_(std::move(design)) {
  if (!design_.stateFilter) return;
  grid::ViewState& state = dxDBGrid->State();
  // The column exists here because tableDesign adds IS_INAKTIV under the same stateFilter flag.
  state.ColumnByField(QStringLiteral("IS_INAKTIV"))->CheckBoxKind = grid::CheckBoxKind::ckInteger;
  state.NotifyChanged();
  laIs_Inaktiv = new QLabel(QStringLiteral("Aktiv/Inaktiv"), paFilters);
  laIs_Inaktiv->setObjectName(QStringLiteral("laIs_Inaktiv"));
  cbIs_Inaktiv = new QComboBox(paFilters);
  cbIs_Inaktiv->setObjectName(QStringLiteral("cbIs_Inaktiv"));
  cbIs_Inaktiv->addItems(
      {QStringLiteral("aktiv"), QStringLiteral("Inaktiv"), QStringLiteral("Alle")});
  // Filling an empty combo box selects its first item; without this reset the list would start out
  // narrowed to "aktiv".
  cbIs_Inaktiv->setCurrentIndex(-1);
  laIs_Inaktiv->setBuddy(cbIs_Inaktiv);
  // The cast is unchecked: the filter panel must keep a box layout.
  auto* layout = static_cast<QBoxLayout*>(paFilters->layout());
  layout->addWidget(laIs_Inaktiv);
  layout->addWidget(cbIs_Inaktiv);
}

QString CatalogueSearch::GetFilterCondition(QWidget* control) {
  // Without a chosen state (a preset that named none) the list is not narrowed, as with "Alle".
  if (cbIs_Inaktiv && control == cbIs_Inaktiv) {
    const int chosen = cbIs_Inaktiv->currentIndex();
    // "Inaktiv" has index 1 and gives a comparison of Is_inaktiv with 1; the indexes -1 and 2 go
    // on to the base.
    if (chosen >= 0 && chosen < kAllStates)
      return BuildSqlEqualsInt(design_.table + QStringLiteral(".Is_inaktiv"), chosen);
  }
  return TableSearch::GetFilterCondition(control);
}

QString CatalogueSearch::GetDefaultFilter() {
  if (!design_.stateFilter) return TableSearch::GetDefaultFilter();
  // The value 0 marks an active entry; the base's own default filter is passed along so that it is
  // not lost.
  return BuildWhereClause(BuildSqlEqualsInt(design_.table + QStringLiteral(".Is_inaktiv"), 0),
                          TableSearch::GetDefaultFilter());
}

void CatalogueSearch::SetFilterValue(const QString& table, const QString& field, const QString& op,
                                     const QString& value) {
  // The base sees each preset first, those on the state included; `op` plays no part in choosing
  // the state below.
  TableSearch::SetFilterValue(table, field, op, value);
  if (cbIs_Inaktiv && table.compare(design_.table, Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("is_inaktiv"), Qt::CaseInsensitive) == 0) {
    const int number = value.toInt();  // not a number: 0
    // A preset of "1" chooses "Inaktiv", "5" chooses "Alle", and "abc" becomes 0 and chooses
    // "aktiv".
    cbIs_Inaktiv->setCurrentIndex(number > 1 ? kAllStates : number);
  }
}

}  // namespace qdl
