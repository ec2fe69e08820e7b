#include "addresses/fBerufSearch.h"

#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <tuple>

TfmBerufSearch::TfmBerufSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmBerufSearch"));
  setWindowTitle(QStringLiteral("Übersicht Beruf"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"), QStringLiteral("Beruf"));
  state.NotifyChanged();
  std::tie(laVKey, edVKey) =
      AddFilterEdit(QStringLiteral("Beruf"), QStringLiteral("laVKey"), QStringLiteral("edVKey"));
}

QString TfmBerufSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "Select Beruf.ID, Beruf.RVS, Beruf.VKEY, Beruf.INSERTUSER, Beruf.INSERTDATE,   "
             "Beruf.UPDATEUSER, Beruf.UPDATEDATE from  Beruf ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmBerufSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlCondition(QStringLiteral("Beruf.VKey"), QStringLiteral("like"), edVKey->text(),
                             false, false);
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmBerufSearch::SetFilterValue(const QString& table, const QString& field, const QString& op,
                                    const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Beruf"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0)
    edVKey->setText(value);
}
