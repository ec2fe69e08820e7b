#include "framework/ui/CatalogueSearch.h"

#include "framework/data/uBaseVKey.h"
#include "framework/data/uColumns.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

#include <tuple>

namespace qdl {

namespace {

constexpr int kAllStates = 2;

}  // namespace

QStringList catalogueColumns(const QStringList& own) {
  return QStringList{QStringLiteral("VKEY"),           QStringLiteral("INSERTUSER"),
                     QStringLiteral("INSERTDATE"),     QStringLiteral("UPDATEUSER"),
                     QStringLiteral("UPDATEDATE"),     QStringLiteral("RVS"),
                     QStringLiteral("BESCHREIBUNG_1"), QStringLiteral("BESCHREIBUNG_2"),
                     QStringLiteral("BESCHREIBUNG_3"), QStringLiteral("BESCHREIBUNG_4"),
                     QStringLiteral("BESCHREIBUNG_5")} +
         own;
}

CatalogueSearch::CatalogueSearch(CatalogueListDesign design, QWidget* parent)
    : TfmBaseSearch(parent), design_(std::move(design)) {
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"), design_.keyCaption);
  if (design_.descriptionColumn)
    state.AddColumn(QStringLiteral("dxDBGridBESCHREIBUNG_1"), QStringLiteral("BESCHREIBUNG_1"),
                    QStringLiteral("Beschreibung"));
  if (design_.stateFilter)
    state
        .AddColumn(QStringLiteral("dxDBGridIS_INAKTIV"), QStringLiteral("IS_INAKTIV"),
                   QStringLiteral("Inaktiv"))
        ->CheckBoxKind = grid::CheckBoxKind::ckInteger;
  state.NotifyChanged();
  std::tie(laVKey, edVKey) =
      AddFilterEdit(design_.keyCaption, QStringLiteral("la") + design_.keyName,
                    QStringLiteral("ed") + design_.keyName);
  if (!design_.stateFilter) return;
  laIs_Inaktiv = new QLabel(QStringLiteral("Aktiv/Inaktiv"), paFilters);
  laIs_Inaktiv->setObjectName(QStringLiteral("laIs_Inaktiv"));
  cbIs_Inaktiv = new QComboBox(paFilters);
  cbIs_Inaktiv->setObjectName(QStringLiteral("cbIs_Inaktiv"));
  cbIs_Inaktiv->addItems(
      {QStringLiteral("aktiv"), QStringLiteral("Inaktiv"), QStringLiteral("Alle")});
  cbIs_Inaktiv->setCurrentIndex(-1);
  laIs_Inaktiv->setBuddy(cbIs_Inaktiv);
  auto* layout = static_cast<QBoxLayout*>(paFilters->layout());
  layout->addWidget(laIs_Inaktiv);
  layout->addWidget(cbIs_Inaktiv);
}

QString CatalogueSearch::GetSelectSQL(const QString& where, const QString& order) {
  QString select = QStringLiteral("select ") + design_.table + QStringLiteral(".ID");
  for (const QString& column : design_.columns)
    select += QStringLiteral(", ") + design_.table + u'.' + column;
  return select + QStringLiteral(" from ") + design_.table + u' ' + where + u' ' +
         BuildOrderBy(order);
}

QString CatalogueSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlCondition(design_.table + QStringLiteral(".VKey"), QStringLiteral("like"),
                             edVKey->text(), false, false);
  // Without a chosen state (a preset that named none) the list is not narrowed, as with "Alle".
  if (cbIs_Inaktiv && control == cbIs_Inaktiv) {
    const int chosen = cbIs_Inaktiv->currentIndex();
    if (chosen >= 0 && chosen < kAllStates)
      return BuildSqlEqualsInt(design_.table + QStringLiteral(".Is_inaktiv"), chosen);
  }
  return TfmBaseSearch::GetFilterCondition(control);
}

QString CatalogueSearch::GetDefaultFilter() {
  if (!design_.stateFilter) return TfmBaseSearch::GetDefaultFilter();
  return BuildWhereClause(BuildSqlEqualsInt(design_.table + QStringLiteral(".Is_inaktiv"), 0),
                          TfmBaseSearch::GetDefaultFilter());
}

void CatalogueSearch::SetFilterValue(const QString& table, const QString& field, const QString& op,
                                     const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(design_.table, Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0)
    edVKey->setText(value);
  if (cbIs_Inaktiv && table.compare(design_.table, Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("is_inaktiv"), Qt::CaseInsensitive) == 0) {
    const int number = value.toInt();  // not a number: 0
    cbIs_Inaktiv->setCurrentIndex(number > 1 ? kAllStates : number);
  }
}

void CatalogueSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  if (!DataObject) return;
  // Also for a new row, which starts without the columns.
  for (const QString& column : design_.columns) {
    QVariant value = columnValue(*DataObject, column);
    if (!value.isValid()) continue;  // key, audit and version columns: the base's
    if (value.metaType() == QMetaType::fromType<bool>()) value = value.toBool() ? 1 : 0;
    row.insert(column, value);
  }
}

}  // namespace qdl
