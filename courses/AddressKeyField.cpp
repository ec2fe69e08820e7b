/*
 * Keeps the shown key and LookupID in step: both are taken from one address or both are cleared.
 */
#include "courses/AddressKeyField.h"

#include "addresses/AddressesService.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"

namespace {

void take(TAdresse& adresse, TEnhEdit* edit) {
  edit->setText(adresse.VKey);
  edit->LookupID = adresse.ID;
}

void empty(TEnhEdit* edit) {
  edit->clear();
  edit->LookupID = 0;
}

}  // namespace

namespace qdl {

void chooseAddressKey(TAdresse& adresse, TEnhEdit* edit) {
  // The condition is passed on only if something was typed. A search closed without a choice
  // leaves the field as it was, unlike on leaving it.
  const QString preset = BuildSqlCondition(QStringLiteral("ADRESSE.VKEY"), QStringLiteral("like"),
                                           edit->text(), false, false);
  if (adresse.ShowSearchModal(edit->text().isEmpty() ? QString() : preset, QString()))
    take(adresse, edit);
}

void leaveAddressKey(TAdresse& adresse, TEnhEdit* edit) {
  // The text may have been deleted while LookupID still holds the previous person.
  if (edit->text().isEmpty()) return empty(edit);
  if (adresse.FindByVKey(edit->text())) return take(adresse, edit);
  if (adresse.ShowSearchModal(QString(), QString()))
    take(adresse, edit);
  else
    empty(edit);
}

}  // namespace qdl
