#include "courses/fKursartSearch.h"

#include "courses/uKursart.h"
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

TfmKursartSearch::TfmKursartSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmKursartSearch"));
  setWindowTitle(QStringLiteral("Übersicht Kursart"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"),
                  QStringLiteral("Kursart"));
  state
      .AddColumn(QStringLiteral("dxDBGridIS_INAKTIV"), QStringLiteral("IS_INAKTIV"),
                 QStringLiteral("Inaktiv"))
      ->CheckBoxKind = grid::CheckBoxKind::ckInteger;
  state.NotifyChanged();

  std::tie(laVKey, edVKey) =
      AddFilterEdit(QStringLiteral("Kursart"), QStringLiteral("laVKey"), QStringLiteral("edVKey"));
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

QString TfmKursartSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "Select Kursart.ID, Kursart.VKEY, Kursart.INSERTUSER, Kursart.INSERTDATE,   "
             "Kursart.UPDATEUSER, Kursart.UPDATEDATE, Kursart.RVS, Kursart.ABRECHNUNGSART,   "
             "Kursart.EINHEITEN, Kursart.TYP, Kursart.STUNDENFAKTOR, "
             "Kursart.IS_SET_VERSICH_VERR,   Kursart.IS_INAKTIV from Kursart ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmKursartSearch::GetFilterCondition(QWidget* control) {
  QString condition = TfmBaseSearch::GetFilterCondition(control);
  if (HasFilterValue(control, edVKey, true))
    condition = BuildSqlCondition(QStringLiteral("Kursart.VKey"), QStringLiteral("like"),
                                  edVKey->text(), false, false);
  // Without a chosen state (a preset that named none) the list is not narrowed, as with "Alle".
  else if (control == cbIs_Inaktiv && cbIs_Inaktiv->currentIndex() >= 0 &&
           cbIs_Inaktiv->currentIndex() < kAll)
    condition =
        BuildSqlEqualsInt(QStringLiteral("Kursart.Is_inaktiv"), cbIs_Inaktiv->currentIndex());
  return condition;
}

QString TfmKursartSearch::GetDefaultFilter() {
  return BuildWhereClause(BuildSqlEqualsInt(QStringLiteral("Kursart.Is_inaktiv"), 0),
                          TfmBaseSearch::GetDefaultFilter());
}

void TfmKursartSearch::SetFilterValue(const QString& table, const QString& field,
                                      const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Kursart"), Qt::CaseInsensitive) != 0) return;
  if (field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0) {
    edVKey->setText(value);
  } else if (field.compare(QLatin1String("is_inaktiv"), Qt::CaseInsensitive) == 0) {
    const int number = value.toInt();  // not a number: 0
    cbIs_Inaktiv->setCurrentIndex(number > 1 ? kAll : number);
  }
}

void TfmKursartSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  auto* kursart = dynamic_cast<TKursart*>(DataObject);
  if (!kursart) return;
  row.insert(QStringLiteral("ABRECHNUNGSART"), kursart->ABRECHNUNGSART);
  row.insert(QStringLiteral("EINHEITEN"), kursart->EINHEITEN);
  row.insert(QStringLiteral("TYP"), kursart->TYP);
  row.insert(QStringLiteral("STUNDENFAKTOR"), kursart->STUNDENFAKTOR);
  row.insert(QStringLiteral("IS_SET_VERSICH_VERR"), kursart->IS_SET_VERSICH_VERR ? 1 : 0);
  row.insert(QStringLiteral("IS_INAKTIV"), kursart->IS_INAKTIV ? 1 : 0);
}
