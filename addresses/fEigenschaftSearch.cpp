#include "addresses/fEigenschaftSearch.h"

#include "addresses/uEigenschaft.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

#include <tuple>

namespace {

constexpr int kAll = 2;

}  // namespace

TfmEigenschaftSearch::TfmEigenschaftSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmEigenschaftSearch"));
  setWindowTitle(QStringLiteral("Übersicht Eigenschaft"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"), QStringLiteral("Kürzel"));
  state.AddColumn(QStringLiteral("dxDBGridBESCHREIBUNG_1"), QStringLiteral("BESCHREIBUNG_1"),
                  QStringLiteral("Beschreibung"));
  state
      .AddColumn(QStringLiteral("dxDBGridIS_INAKTIV"), QStringLiteral("IS_INAKTIV"),
                 QStringLiteral("Inaktiv"))
      ->CheckBoxKind = grid::CheckBoxKind::ckInteger;
  state.NotifyChanged();

  std::tie(laVKey, edVKey) =
      AddFilterEdit(QStringLiteral("Kürzel"), QStringLiteral("laVKey"), QStringLiteral("edVKey"));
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

QString TfmEigenschaftSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "Select Eigenschaft.ID, Eigenschaft.VKEY, Eigenschaft.INSERTUSER,   "
             "Eigenschaft.INSERTDATE, Eigenschaft.UPDATEUSER, Eigenschaft.UPDATEDATE,   "
             "Eigenschaft.RVS, Eigenschaft.BESCHREIBUNG_1, Eigenschaft.BESCHREIBUNG_2,   "
             "Eigenschaft.BESCHREIBUNG_3, Eigenschaft.BESCHREIBUNG_4, Eigenschaft.BESCHREIBUNG_5,  "
             " Eigenschaft.IS_INAKTIV from  Eigenschaft ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmEigenschaftSearch::GetFilterCondition(QWidget* control) {
  QString condition = TfmBaseSearch::GetFilterCondition(control);
  if (HasFilterValue(control, edVKey, true))
    condition = BuildSqlCondition(QStringLiteral("Eigenschaft.VKey"), QStringLiteral("like"),
                                  edVKey->text(), false, false);
  // Without a chosen state (a preset that named none) the list is not narrowed, as with "Alle".
  else if (control == cbIs_Inaktiv && cbIs_Inaktiv->currentIndex() >= 0 &&
           cbIs_Inaktiv->currentIndex() < kAll)
    condition =
        BuildSqlEqualsInt(QStringLiteral("Eigenschaft.Is_inaktiv"), cbIs_Inaktiv->currentIndex());
  return condition;
}

QString TfmEigenschaftSearch::GetDefaultFilter() {
  return BuildWhereClause(BuildSqlEqualsInt(QStringLiteral("Eigenschaft.Is_inaktiv"), 0),
                          TfmBaseSearch::GetDefaultFilter());
}

void TfmEigenschaftSearch::SetFilterValue(const QString& table, const QString& field,
                                          const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Eigenschaft"), Qt::CaseInsensitive) != 0) return;
  if (field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0) {
    edVKey->setText(value);
  } else if (field.compare(QLatin1String("is_inaktiv"), Qt::CaseInsensitive) == 0) {
    const int number = value.toInt();  // not a number: 0
    cbIs_Inaktiv->setCurrentIndex(number > 1 ? kAll : number);
  }
}

void TfmEigenschaftSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  auto* eigenschaft = dynamic_cast<TEigenschaft*>(DataObject);
  if (!eigenschaft) return;
  for (int i = 1; i <= 5; ++i)
    row.insert(QStringLiteral("BESCHREIBUNG_%1").arg(i), eigenschaft->Beschreibung(i));
  row.insert(QStringLiteral("IS_INAKTIV"), eigenschaft->IS_INAKTIV ? 1 : 0);
}
