#include "courses/fKursartSearch.h"

#include "framework/sql/uSqlConditions.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace {

constexpr int kAllStates = 2;

qdl::CatalogueListDesign kursartList() {
  qdl::CatalogueListDesign design{
      QStringLiteral("Kursart"),
      QStringLiteral("Kursart"),
      {QStringLiteral("VKEY"), QStringLiteral("INSERTUSER"), QStringLiteral("INSERTDATE"),
       QStringLiteral("UPDATEUSER"), QStringLiteral("UPDATEDATE"), QStringLiteral("RVS"),
       QStringLiteral("ABRECHNUNGSART"), QStringLiteral("EINHEITEN"), QStringLiteral("TYP"),
       QStringLiteral("STUNDENFAKTOR"), QStringLiteral("IS_SET_VERSICH_VERR"),
       QStringLiteral("IS_INAKTIV")}};
  design.descriptionColumn = false;
  return design;
}

}  // namespace

TfmKursartSearch::TfmKursartSearch(QWidget* parent) : CatalogueSearch(kursartList(), parent) {
  setObjectName(QStringLiteral("fmKursartSearch"));
  setWindowTitle(QStringLiteral("Übersicht Kursart"));
  grid::ViewState& state = dxDBGrid->State();
  state
      .AddColumn(QStringLiteral("dxDBGridIS_INAKTIV"), QStringLiteral("IS_INAKTIV"),
                 QStringLiteral("Inaktiv"))
      ->CheckBoxKind = grid::CheckBoxKind::ckInteger;
  state.NotifyChanged();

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

QString TfmKursartSearch::GetFilterCondition(QWidget* control) {
  QString condition = CatalogueSearch::GetFilterCondition(control);
  // Without a chosen state (a preset that named none) the list is not narrowed, as with "Alle".
  if (control == cbIs_Inaktiv && cbIs_Inaktiv->currentIndex() >= 0 &&
      cbIs_Inaktiv->currentIndex() < kAllStates)
    condition =
        BuildSqlEqualsInt(QStringLiteral("Kursart.Is_inaktiv"), cbIs_Inaktiv->currentIndex());
  return condition;
}

QString TfmKursartSearch::GetDefaultFilter() {
  return BuildWhereClause(BuildSqlEqualsInt(QStringLiteral("Kursart.Is_inaktiv"), 0),
                          TfmBaseSearch::GetDefaultFilter());
}

void TfmKursartSearch::SetFilterValue(const QString& table, const QString& field, const QString& op,
                                      const QString& value) {
  CatalogueSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Kursart"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("is_inaktiv"), Qt::CaseInsensitive) == 0) {
    const int number = value.toInt();  // not a number: 0
    cbIs_Inaktiv->setCurrentIndex(number > 1 ? kAllStates : number);
  }
}
