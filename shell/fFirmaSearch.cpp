/*
 * Lists companies by key and name so that one can be chosen. SetDataObject and EnableActions let
 * the base act first and then switch new, change and delete off, since the base could have enabled
 * them.
 */
#include "shell/fFirmaSearch.h"

#include "platform/grid/GridView.h"
#include "shell/uFirma.h"

#include <QtGui/QAction>

TfmFirmaSearch::TfmFirmaSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmFirmaSearch"));
  setWindowTitle(QStringLiteral("Firmenauswahl"));
  AddListColumns({{"VKEY", "Kürzel"}, {"NAME1", "Name"}});
  FormCreate();
}

void TfmFirmaSearch::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseSearch::SetDataObject(dataObject);
  CanNew = CanChange = CanDelete = false;
  for (QAction* action : {acNew, acChange, acDelete}) {
    action->setEnabled(false);
    action->setVisible(false);
  }
}

void TfmFirmaSearch::EnableActions(int selectedCount) {
  TfmBaseSearch::EnableActions(selectedCount);
  acChange->setEnabled(false);
  acDelete->setEnabled(false);
}

// The condition is appended as it comes, so it must be empty or bring its own "where".
QString TfmFirmaSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral("Select Firma.ID, Firma.VKEY, Firma.RVS, Firma.NAME1 from Firma ") + where +
         u' ' + BuildOrderBy(order);
}

// A record that is not a TFirma leaves the row as the base filled it.
void TfmFirmaSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  if (const auto* firma = dynamic_cast<const TFirma*>(DataObject))
    row.insert(QStringLiteral("NAME1"), firma->NAME1);
}
