#include "accounting/fBuchungsschablonenSearch.h"

#include "accounting/QuarnSearchSupport.h"
#include "framework/data/uBaseVKey.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <tuple>

TfmBuchungsschablonenSearch::TfmBuchungsschablonenSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmBuchungsschablonenSearch"));
  setWindowTitle(QStringLiteral("Übersicht Buchungsschablonen"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridBUCHSCHABKODE"), QStringLiteral("BUCHSCHABKODE"),
                  QStringLiteral("Suchbegriff"));
  state.AddColumn(QStringLiteral("dxDBGridBUCHSCHABBEZEICHNUNG1"),
                  QStringLiteral("BUCHSCHABBEZEICHNUNG1"), QStringLiteral("Beschreibung"));
  state.NotifyChanged();
  std::tie(laSuchbegriff, edSuchbegriff) =
      AddFilterEdit(QStringLiteral("Suchbegriff"), QStringLiteral("laSuchbegriff"),
                    QStringLiteral("edSuchbegriff"));
}

QString TfmBuchungsschablonenSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "Select Buchungsschablonen.BUCHSCHABID, Buchungsschablonen.BUCHSCHABKODE, "
             "Buchungsschablonen.BUCHSCHABBEZEICHNUNG1, Buchungsschablonen.BUCHSCHABBEZEICHNUNG2, "
             "Buchungsschablonen.BUCHSCHABBEZEICHNUNG3, Buchungsschablonen.BUCHSCHABART, "
             "Buchungsschablonen.BUCHSCHABGUTSCHRIFT, Buchungsschablonen.BUCHSCHABSTORNO, "
             "Buchungsschablonen.BUCHSCHABJOURNALART, Buchungsschablonen.JOURNALREGID, "
             "Buchungsschablonen.ANLREGID, Buchungsschablonen.BUCHSCHABBUCHDOKART, "
             "Buchungsschablonen.BUCHSCHABMWSTBEHANDLUNG, Buchungsschablonen.MWSTREGID, "
             "Buchungsschablonen.MWSTZUSATZREGID, Buchungsschablonen.MWSTID, "
             "Buchungsschablonen.BUCHSCHABINTRASTAT, Buchungsschablonen.BUCHSCHABMOD770, "
             "Buchungsschablonen.TXTID, Buchungsschablonen.BUCHSCHABSTORNOZAHLDOK, "
             "Buchungsschablonen.BUCHSCHABSAMMELZAHLUNG, Buchungsschablonen.BUCHSCHABMWSTAUFSCHUB, "
             "Buchungsschablonen.BUCHSCHABMWSTAUFSCHUBFAKT, "
             "Buchungsschablonen.BUCHSCHABOPGRUPPIEREN, "
             "Buchungsschablonen.BUCHSCHABEDITKOREINJOURNAL, "
             "Buchungsschablonen.BUCHSCHABBEMERKUNG, "
             "Buchungsschablonen.BUCHSCHABGESPERRT, Buchungsschablonen.BUCHSCHABINAKTIV, "
             "Buchungsschablonen.CREATEDATE, Buchungsschablonen.UPDATEDATE, "
             "Buchungsschablonen.UPDATECNT, Buchungsschablonen.CREATEUSER, "
             "Buchungsschablonen.UPDATEUSER, Buchungsschablonen.INTRAREGID, "
             "Buchungsschablonen.BUCHSCHABVORSCHLAGJOURNAL, Buchungsschablonen.MWSTREGIDZAHLUNGDA, "
             "Buchungsschablonen.MWSTIDZAHLUNGDA from  Buchungsschablonen  ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmBuchungsschablonenSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edSuchbegriff, true))
    return BuildSqlCondition(QStringLiteral("Buchungsschablonen.BUCHSCHABKODE"),
                             QStringLiteral("like"), edSuchbegriff->text(), false, false,
                             qdl::serverTypeOf(DataObject));
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmBuchungsschablonenSearch::SetFilterValue(const QString& table, const QString& field,
                                                 const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Buchungsschablonen"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("BUCHSCHABKODE"), Qt::CaseInsensitive) == 0)
    edSuchbegriff->setText(value);
}

void TfmBuchungsschablonenSearch::EnableActions(int selectedCount) {
  TfmBaseSearch::EnableActions(selectedCount);
  qdl::switchOffRecordActions(*this, qdl::RecordActions::Disabled, true);
}
