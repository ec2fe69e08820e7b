#include "accounting/fWaehrungenSearch.h"

#include "accounting/QuarnSearchSupport.h"
#include "framework/data/uBaseVKey.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <tuple>

TfmWaehrungenSearch::TfmWaehrungenSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmWaehrungenSearch"));
  setWindowTitle(QStringLiteral("Übersicht Waehrungen"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridWAEHRKODE"), QStringLiteral("WAEHRKODE"),
                  QStringLiteral("Währung"));
  state.AddColumn(QStringLiteral("dxDBGridWAEHRSYMBOL"), QStringLiteral("WAEHRSYMBOL"),
                  QStringLiteral("Symbol"));
  state.AddColumn(QStringLiteral("dxDBGridWAEHRBEZEICHNUNG1"), QStringLiteral("WAEHRBEZEICHNUNG1"),
                  QStringLiteral("Bezeichnung"));
  state.NotifyChanged();
  std::tie(laWaehrung, edWaehrung) = AddFilterEdit(
      QStringLiteral("Währung"), QStringLiteral("laWaehrung"), QStringLiteral("edWaehrung"));
}

QString TfmWaehrungenSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "Select Waehrungen.WAEHRID, Waehrungen.WAEHRKODE, Waehrungen.WAEHRKENNUNG, "
             "Waehrungen.WAEHRSYMBOL, Waehrungen.WAEHRBEZEICHNUNG1, Waehrungen.WAEHRBEZEICHNUNG2, "
             "Waehrungen.WAEHRBEZEICHNUNG3, Waehrungen.WAEHRBASISWAEHRUNG, "
             "Waehrungen.WAEHRHAUPTWAEHRUNG, Waehrungen.WAEHRTYP, Waehrungen.WAEHRKURS, "
             "Waehrungen.WAEHRBUCHKURS, Waehrungen.WAEHRDEZIMALSTELLEN, "
             "Waehrungen.WAEHRDEZIMALEINZELEK, Waehrungen.WAEHRDEZIMALEINZELVK, "
             "Waehrungen.WAEHRGESPERRT, Waehrungen.WAEHRINAKTIV, Waehrungen.UPDATEDATE, "
             "Waehrungen.MODIFYDATE, Waehrungen.UPDATECNT, Waehrungen.CREATEUSER, "
             "Waehrungen.UPDATEUSER, Waehrungen.CREATEDATE from  Waehrungen  ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmWaehrungenSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edWaehrung, true))
    return BuildSqlCondition(DataObject ? DataObject->GetTableName() + u'.' + DataObject->VKeyField
                                        : QStringLiteral("Waehrungen.waehrkode"),
                             QStringLiteral("like"), edWaehrung->text(), false, false,
                             qdl::serverTypeOf(DataObject));
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmWaehrungenSearch::SetFilterValue(const QString& table, const QString& field,
                                         const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Waehrungen"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("waehrkode"), Qt::CaseInsensitive) == 0)
    edWaehrung->setText(value);
}

void TfmWaehrungenSearch::EnableActions(int selectedCount) {
  TfmBaseSearch::EnableActions(selectedCount);
  qdl::switchOffRecordActions(*this, qdl::RecordActions::Disabled);
}
