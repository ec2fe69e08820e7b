#include "accounting/fKontenKontennummernSearch.h"

#include "accounting/QuarnSearchSupport.h"
#include "framework/data/uBaseVKey.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <tuple>

TfmKontenKontennummernSearch::TfmKontenKontennummernSearch(QWidget* parent)
    : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmKontenKontennummernSearch"));
  setWindowTitle(QStringLiteral("Übersicht Konten"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridKONTONUMNUMMER"), QStringLiteral("KONTONUMNUMMER"),
                  QStringLiteral("Kontonummer"));
  state.AddColumn(QStringLiteral("dxDBGridKONTOBEZEICHNUNG1"), QStringLiteral("KONTOBEZEICHNUNG1"),
                  QStringLiteral("Beschreibung"));
  state.AddColumn(QStringLiteral("dxDBGridKONTOBEWEGUNGSTYP"), QStringLiteral("KONTOBEWEGUNGSTYP"),
                  QStringLiteral("Typ"));
  qdl::presentMovementTypes(*this, QStringLiteral("KONTOBEWEGUNGSTYP"));
  state.NotifyChanged();
  std::tie(laKontonummer, edKontonummer) =
      AddFilterEdit(QStringLiteral("Kontonummer"), QStringLiteral("laKontonummer"),
                    QStringLiteral("edKontonummer"));
  std::tie(laBeschreibung, edBeschreibung) =
      AddFilterEdit(QStringLiteral("Beschreibung"), QStringLiteral("laBeschreibung"),
                    QStringLiteral("edBeschreibung"));
}

QString TfmKontenKontennummernSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "Select Konten.Kontoid, Konten.Firmaid, Kontennummern.Kontonumnummer,  "
             "Konten.Kontosuchbegriff, Konten.Kontobezeichnung1, Konten.Kontobezeichnung2, "
             "Konten.Kontobezeichnung3,  Konten.Kontosummentyp, Konten.Kontobewegungstyp, "
             "Konten.Updatecnt, Konten.Kontogesperrt,  Konten.Kontoinaktiv, Konten.Createdate, "
             "Konten.Updatedate, Konten.Modifydate, Konten.Updatecnt,  Konten.Createuser, "
             "Konten.Updateuser from Konten inner join Kontennummern on Konten.Kontoid = "
             "Kontennummern.Kontoid  ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmKontenKontennummernSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edKontonummer, true))
    return BuildSqlCondition(DataObject ? DataObject->VKeyField : QStringLiteral("Kontonumnummer"),
                             QStringLiteral("like"), edKontonummer->text(), false, false,
                             qdl::serverTypeOf(DataObject));
  if (HasFilterValue(control, edBeschreibung, true))
    return BuildSqlCondition(QStringLiteral("Konten.KONTOBEZEICHNUNG1"), QStringLiteral("like"),
                             edBeschreibung->text(), false, false, qdl::serverTypeOf(DataObject));
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmKontenKontennummernSearch::SetFilterValue(const QString& table, const QString& field,
                                                  const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Kontennummern"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("Kontonumnummer"), Qt::CaseInsensitive) == 0)
    edKontonummer->setText(value);
}

void TfmKontenKontennummernSearch::EnableActions(int selectedCount) {
  TfmBaseSearch::EnableActions(selectedCount);
  qdl::switchOffRecordActions(*this, qdl::RecordActions::Disabled);
}
