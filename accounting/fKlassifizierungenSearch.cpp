/*
 * Lists classifications with their description, which lives in the separate table Texte. The
 * design therefore carries no fixed select: GetSelectSQL builds the statement on each call from
 * the conditions it is given and the configured language, and GetColumnOrder supplies the sort
 * term for the joined column.
 */
#include "accounting/fKlassifizierungenSearch.h"

#include "framework/config/uIniDaten.h"
#include "framework/sql/uSqlConditions.h"
#include "platform/grid/GridView.h"

TfmKlassifizierungenSearch::TfmKlassifizierungenSearch(QWidget* parent)
    : QuarnLookup({.objectName = "fmKlassifizierungenSearch",
                   .caption = "Übersicht Klassifizierungen",
                   .columns = {{"KLAKODE1", "Klassifizierung"}, {"TXTTEXT", "Beschreibung"}},
                   .filters = {{.caption = "Klassifizierung",
                                .name = "Klassifizierung",
                                .column = "Klakode1",
                                .columnSource = qdl::FilterColumn::RecordKey,
                                .presetField = "Klakode1",
                                .presetLikeOnly = true}}},
                  qdl::RecordActions::Hidden, parent) {}

QString TfmKlassifizierungenSearch::GetSelectSQL(const QString& where, const QString& order) {
  // Without this condition a text kept in several languages would list its classification once for
  // each. It is written for the server of the record's connection, where the select runs. With the
  // inner join, a classification that has no text in the configured language is not listed.
  const QString language =
      BuildSqlCondition(QStringLiteral("Texte.sprID"), QStringLiteral("="),
                        IniDaten.BHQuarn.TextSpracheID, false, true, qdl::serverTypeOf(DataObject));
  return QStringLiteral(
             "Select Klassifizierungen.Klaid, Klassifizierungen.Klakode1, Texte.Txttext   from "
             "Klassifizierungen inner join Texte on Klassifizierungen.Txtid = Texte.Txtid ") +
         BuildWhereClause(where, language) + u' ' + BuildOrderBy(order);
}

QString TfmKlassifizierungenSearch::GetColumnOrder(const grid::Column& column, bool descending) {
  // The description belongs to Texte, not to the classifications, so its sort term names that
  // table; other columns keep the base class's order.
  if (column.FieldName.compare(QLatin1String("TXTTEXT"), Qt::CaseInsensitive) == 0)
    return MakeOrderDescending(QStringLiteral("Texte.Txttext"), descending);
  return QuarnLookup::GetColumnOrder(column, descending);
}
