#include "shell/fLandSearch.h"

#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"
#include "shell/uLand.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace {

// The caption and key filter of both lists.
TEnhEdit* addKeyFilter(QWidget* panel, const QString& caption) {
  auto* label = new QLabel(caption, panel);
  label->setObjectName(QStringLiteral("laVkey"));
  auto* edit = new TEnhEdit(panel);
  edit->setObjectName(QStringLiteral("edVkey"));
  label->setBuddy(edit);
  auto* layout = static_cast<QHBoxLayout*>(panel->layout());
  layout->addWidget(label);
  layout->addWidget(edit);
  return edit;
}

void addColumns(grid::View* view, const QString& keyCaption) {
  grid::ViewState& state = view->State();
  state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"), keyCaption);
  state.AddColumn(QStringLiteral("dxDBGridBESCHREIBUNG_1"), QStringLiteral("BESCHREIBUNG_1"),
                  QStringLiteral("Beschreibung"));
  state.NotifyChanged();
}

QString keyCondition(TEnhEdit* edit) {
  return BuildSqlCondition(QStringLiteral("VKey"), QStringLiteral("like"), edit->text(), false,
                           false);
}

bool isKeyPreset(const QString& field, const QString& op) {
  return field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0 &&
         op.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---- TfmLandSearch --------------------------------------------------------------------------

TfmLandSearch::TfmLandSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmLandSearch"));
  setWindowTitle(QStringLiteral("Übersicht Land"));
  addColumns(dxDBGrid, QStringLiteral("Länderkennzeichen"));
  edVkey = addKeyFilter(paFilters, QStringLiteral("Länderkennzeichen"));
  FormCreate();
}

QString TfmLandSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "select ID, VKEY, LAENDERVORWAHL, SPRACHE_ID, WAEHRUNG_ID, PROVINZVERWALTUNG, "
             "EGMITGLIED, ISOKENNZEICHEN, MWSTNUMMERLAENGE, MWSTNUMMERPRUEFART, RVS, "
             "BESCHREIBUNG_1, BESCHREIBUNG_2, BESCHREIBUNG_3, BESCHREIBUNG_4, BESCHREIBUNG_5 "
             "from Land ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmLandSearch::GetFilterCondition(QWidget* control) {
  return HasFilterValue(control, edVkey, true) ? keyCondition(edVkey) : QString();
}

void TfmLandSearch::SetFilterValue(const QString& /*table*/, const QString& field,
                                   const QString& op, const QString& value) {
  if (isKeyPreset(field, op)) edVkey->setText(value);
}

void TfmLandSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  const auto* land = dynamic_cast<const TLand*>(DataObject);
  if (!land) return;
  row.insert(QStringLiteral("LAENDERVORWAHL"), land->Laendervorwahl);
  row.insert(QStringLiteral("SPRACHE_ID"), land->SpracheID);
  row.insert(QStringLiteral("WAEHRUNG_ID"), land->WaehrungID);
  row.insert(QStringLiteral("PROVINZVERWALTUNG"), land->Provinzverwaltung);
  row.insert(QStringLiteral("EGMITGLIED"), land->EgMitglied);
  row.insert(QStringLiteral("ISOKENNZEICHEN"), land->Isokennzeichen);
  row.insert(QStringLiteral("MWSTNUMMERLAENGE"), land->MwstNummerLaenge);
  row.insert(QStringLiteral("MWSTNUMMERPRUEFART"), land->MwstNummerPruefart);
  row.insert(QStringLiteral("BESCHREIBUNG_1"), land->Beschreibung_1);
  row.insert(QStringLiteral("BESCHREIBUNG_2"), land->Beschreibung_2);
  row.insert(QStringLiteral("BESCHREIBUNG_3"), land->Beschreibung_3);
  row.insert(QStringLiteral("BESCHREIBUNG_4"), land->Beschreibung_4);
  row.insert(QStringLiteral("BESCHREIBUNG_5"), land->Beschreibung_5);
}

// ---- TfmWaehrungSearch ----------------------------------------------------------------------

TfmWaehrungSearch::TfmWaehrungSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmWaehrungSearch"));
  setWindowTitle(QStringLiteral("Währung suchen"));
  addColumns(dxDBGrid, QStringLiteral("Währung"));
  edVkey = addKeyFilter(paFilters, QStringLiteral("Währung"));
  FormCreate();
}

QString TfmWaehrungSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "select ID, VKEY, RVS, BESCHREIBUNG_1, BESCHREIBUNG_2, BESCHREIBUNG_3, "
             "BESCHREIBUNG_4, BESCHREIBUNG_5 from Waehrung ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmWaehrungSearch::GetFilterCondition(QWidget* control) {
  return HasFilterValue(control, edVkey, true) ? keyCondition(edVkey) : QString();
}

void TfmWaehrungSearch::SetFilterValue(const QString& /*table*/, const QString& field,
                                       const QString& op, const QString& value) {
  if (isKeyPreset(field, op)) edVkey->setText(value);
}

void TfmWaehrungSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  if (const auto* waehrung = dynamic_cast<const TWaehrung*>(DataObject))
    row.insert(QStringLiteral("BESCHREIBUNG_1"), waehrung->Beschreibung_1);
}
