#include "accounting/fKlassifizierungenSearch.h"

#include "accounting/QuarnSearchSupport.h"
#include "framework/config/uIniDaten.h"
#include "framework/data/uBaseVKey.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <tuple>

TfmKlassifizierungenSearch::TfmKlassifizierungenSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmKlassifizierungenSearch"));
  setWindowTitle(QStringLiteral("Übersicht Klassifizierungen"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridKLAKODE1"), QStringLiteral("KLAKODE1"),
                  QStringLiteral("Klassifizierung"));
  state.AddColumn(QStringLiteral("dxDBGridTXTTEXT"), QStringLiteral("TXTTEXT"),
                  QStringLiteral("Beschreibung"));
  state.NotifyChanged();
  std::tie(laKlassifizierung, edKlassifizierung) =
      AddFilterEdit(QStringLiteral("Klassifizierung"), QStringLiteral("laKlassifizierung"),
                    QStringLiteral("edKlassifizierung"));
}

QString TfmKlassifizierungenSearch::GetSelectSQL(const QString& where, const QString& order) {
  const QString language =
      BuildSqlCondition(QStringLiteral("Texte.sprID"), QStringLiteral("="),
                        IniDaten.BHQuarn.TextSpracheID, false, true, qdl::serverTypeOf(DataObject));
  return QStringLiteral(
             "Select Klassifizierungen.Klaid, Klassifizierungen.Klakode1, Texte.Txttext   from "
             "Klassifizierungen inner join Texte on Klassifizierungen.Txtid = Texte.Txtid ") +
         BuildWhereClause(where, language) + u' ' + BuildOrderBy(order);
}

QString TfmKlassifizierungenSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edKlassifizierung, true))
    return BuildSqlCondition(DataObject ? DataObject->VKeyField : QStringLiteral("Klakode1"),
                             QStringLiteral("like"), edKlassifizierung->text(), false, false,
                             qdl::serverTypeOf(DataObject));
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmKlassifizierungenSearch::SetFilterValue(const QString& table, const QString& field,
                                                const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (field.compare(QLatin1String("Klakode1"), Qt::CaseInsensitive) == 0 &&
      op.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0)
    edKlassifizierung->setText(value);
}

void TfmKlassifizierungenSearch::EnableActions(int selectedCount) {
  TfmBaseSearch::EnableActions(selectedCount);
  qdl::switchOffRecordActions(*this, qdl::RecordActions::Hidden);
}

QString TfmKlassifizierungenSearch::GetColumnOrder(const grid::Column& column, bool descending) {
  if (column.FieldName.compare(QLatin1String("TXTTEXT"), Qt::CaseInsensitive) == 0)
    return MakeOrderDescending(QStringLiteral("Texte.Txttext"), descending);
  return TfmBaseSearch::GetColumnOrder(column, descending);
}
