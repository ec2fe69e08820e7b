/*
 * Gives a list its filter by one person. Button and exit handlers let the shared address functions
 * fill the field through the look-up record, and the condition then reads the ID they left there.
 */
#include "courses/AddressKeyList.h"

#include "addresses/AddressesService.h"
#include "courses/AddressKeyField.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"

#include <QtGui/QAction>

namespace qdl {

AddressKeyList::AddressKeyList(QWidget* parent) : TfmBaseSearch(parent) {
  Adresse = createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
}

// Defined here because TAdresse is only declared in the header, and unique_ptr needs the complete
// type to delete it.
AddressKeyList::~AddressKeyList() = default;

void AddressKeyList::AddAddressKeyFilter() {
  // edAdresse_id is null until this has run, so a derived list must call it before either handler
  // is used.
  edAdresse_id = AddFilterEdit(QStringLiteral("Adresse - Kürzel"), QStringLiteral("laAdresse_id"),
                               QStringLiteral("edAdresse_id"))
                     .second;
  edAdresse_id->SetButtonVisible(true);
  connect(edAdresse_id, &TEnhEdit::OnButtonClick, this,
          [this] { guarded([this] { edAdresse_idButtonClick(); }); });
  connect(edAdresse_id, &TEnhEdit::OnExit, this,
          [this] { guarded([this] { edAdresse_idExit(); }); });
}

void AddressKeyList::EnableActions(int selectedCount) {
  TfmBaseSearch::EnableActions(selectedCount);
  // Hidden after the base call, so that the base cannot show them again in the same pass.
  for (QAction* action : {acConfigGridLayout, acCount, acManageGridLayout})
    action->setVisible(false);
}

// No address has the ID -1: the list opens empty.
QString AddressKeyList::GetDefaultFilter() {
  return BuildWhereClause(BuildSqlEqualsInt(QStringLiteral("ADRESSE.ID"), -1));
}

QString AddressKeyList::GetFilterCondition(QWidget* control) {
  // Compares the ID, not the typed text; other controls are left to the base.
  if (HasFilterValue(control, edAdresse_id, true))
    return BuildSqlEqualsInt(QStringLiteral("Adresse.id"), edAdresse_id->LookupID);
  return TfmBaseSearch::GetFilterCondition(control);
}

void AddressKeyList::edAdresse_idButtonClick() { chooseAddressKey(*Adresse, edAdresse_id); }

void AddressKeyList::edAdresse_idExit() { leaveAddressKey(*Adresse, edAdresse_id); }

}  // namespace qdl
