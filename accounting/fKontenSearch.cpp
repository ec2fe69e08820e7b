#include "accounting/fKontenSearch.h"

#include "accounting/QuarnSearchSupport.h"
#include "framework/data/uBaseVKey.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <tuple>

TfmKontenSearch::TfmKontenSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmKontenSearch"));
  setWindowTitle(QStringLiteral("Übersicht Konten"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridKONTOSUCHBEGRIFF"), QStringLiteral("KONTOSUCHBEGRIFF"),
                  QStringLiteral("Suchbegriff"));
  state.AddColumn(QStringLiteral("dxDBGridKONTOBEZEICHNUNG1"), QStringLiteral("KONTOBEZEICHNUNG1"),
                  QStringLiteral("Beschreibung"));
  state.AddColumn(QStringLiteral("dxDBGridKONTOBEWEGUNGSTYP"), QStringLiteral("KONTOBEWEGUNGSTYP"),
                  QStringLiteral("Typ"));
  qdl::presentMovementTypes(*this, QStringLiteral("KONTOBEWEGUNGSTYP"));
  state.NotifyChanged();
  std::tie(laSuchbegriff, edSuchbegriff) =
      AddFilterEdit(QStringLiteral("Suchbegriff"), QStringLiteral("laSuchbegriff"),
                    QStringLiteral("edSuchbegriff"));
  std::tie(laBeschreibung, edBeschreibung) =
      AddFilterEdit(QStringLiteral("Beschreibung"), QStringLiteral("laBeschreibung"),
                    QStringLiteral("edBeschreibung"));
}

QString TfmKontenSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "Select Konten.KONTOID, Konten.FIRMAID, Konten.KONTOSUMMENTYP, "
             "Konten.KONTOBEWEGUNGSTYP, Konten.KONTOSUCHBEGRIFF, Konten.KONTOBEZEICHNUNG1, "
             "Konten.KONTOBEZEICHNUNG2, Konten.KONTOBEZEICHNUNG3, Konten.KONTOBEZEICHNUNGAKTPASS, "
             "Konten.KONTOBEZEICHNUNGAKTIVA1, Konten.KONTOBEZEICHNUNGAKTIVA2, "
             "Konten.KONTOBEZEICHNUNGAKTIVA3, Konten.KONTOBEZEICHNUNGPASSIVA1, "
             "Konten.KONTOBEZEICHNUNGPASSIVA2, Konten.KONTOBEZEICHNUNGPASSIVA3, "
             "Konten.KONTOKOSTENRECHNUNG, Konten.KONTOBEMERKUNG, Konten.KONTOGESPERRT, "
             "Konten.KONTOINAKTIV, Konten.CREATEDATE, Konten.UPDATEDATE, Konten.MODIFYDATE, "
             "Konten.UPDATECNT, Konten.CREATEUSER, Konten.UPDATEUSER, "
             "Konten.KONTOANLAGENBUCHHALTUNG, Konten.ABSCHRFONDKONTOID, "
             "Konten.ABSCHRFONDVZKONTOID, "
             "Konten.ABSCHRQUOTEKONTOID, Konten.ABSCHRQUOTEVZKONTOID, Konten.ABSCHRQUOTENAKONTOID, "
             "Konten.AKDEFID, Konten.AKID, Konten.KONTOOFFENEPOSTEN, Konten.ZKTRID from  Konten "
             " ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmKontenSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edSuchbegriff, true))
    return BuildSqlCondition(
        DataObject ? DataObject->VKeyField : QStringLiteral("kontosuchbegriff"),
        QStringLiteral("like"), edSuchbegriff->text(), false, false, qdl::serverTypeOf(DataObject));
  if (HasFilterValue(control, edBeschreibung, true))
    return BuildSqlCondition(QStringLiteral("Konten.KONTOBEZEICHNUNG1"), QStringLiteral("like"),
                             edBeschreibung->text(), false, false, qdl::serverTypeOf(DataObject));
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmKontenSearch::SetFilterValue(const QString& table, const QString& field, const QString& op,
                                     const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Konten"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("kontosuchbegriff"), Qt::CaseInsensitive) == 0)
    edSuchbegriff->setText(value);
}

void TfmKontenSearch::EnableActions(int selectedCount) {
  TfmBaseSearch::EnableActions(selectedCount);
  qdl::switchOffRecordActions(*this, qdl::RecordActions::Disabled);
}
