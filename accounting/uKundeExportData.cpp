/*
 * Builds the select for exported customers and reads its rows into text fields, both driven by
 * mapping positions 0 to 67. Three tables of member pointers turn a position into a field: the
 * customer's first block, the address block and the customer's last block. BuildSelect adds the
 * mapped columns and the filter held in Id and FirmaId, so SetKeyFilter has to come before it.
 * ReadRow then fills the fields through Item, which hands out writable references.
 */
#include "accounting/uKundeExportData.h"

#include "framework/data/uBaseTypes.h"

#include <array>
#include <vector>

namespace {

using AddressField = QString TAdresseExportValues::*;
using CustomerField = QString TKundeExportData::*;

// The index is the position within the address block, so entries may not be reordered apart from
// the mapping. The numbered names count from one: Eintrag23 stands at index 22.
constexpr std::array<AddressField, TAdresseExportFields::kCount> kAddressFields = {
    &TAdresseExportValues::Id,           &TAdresseExportValues::FirmaId,
    &TAdresseExportValues::Suchbegriff,  &TAdresseExportValues::Name1,
    &TAdresseExportValues::Name2,        &TAdresseExportValues::Strasse,
    &TAdresseExportValues::Hausnummer,   &TAdresseExportValues::Plz,
    &TAdresseExportValues::Ort,          &TAdresseExportValues::Provinz,
    &TAdresseExportValues::Land,         &TAdresseExportValues::IsoKennzeichen,
    &TAdresseExportValues::Piva,         &TAdresseExportValues::Cofi,
    &TAdresseExportValues::Telefon,      &TAdresseExportValues::TelMobil,
    &TAdresseExportValues::Fax,          &TAdresseExportValues::Email,
    &TAdresseExportValues::Url,          &TAdresseExportValues::Waehrung,
    &TAdresseExportValues::Sprache,      &TAdresseExportValues::AnredeAdresse,
    &TAdresseExportValues::Eintrag23,    &TAdresseExportValues::Eintrag24,
    &TAdresseExportValues::AnredeBrief,  &TAdresseExportValues::Eintrag26,
    &TAdresseExportValues::Eintrag27,    &TAdresseExportValues::Eintrag28,
    &TAdresseExportValues::Eintrag29};

// Mapping positions 0 to 27, then 57 to 67.
constexpr std::array<CustomerField, 28> kCustomerFields = {
    &TKundeExportData::Id,                  &TKundeExportData::FirmaId,
    &TKundeExportData::Kunnummer,           &TKundeExportData::BankAbi,
    &TKundeExportData::BankCab,             &TKundeExportData::Kontonummer,
    &TKundeExportData::Eintrag7,            &TKundeExportData::Vertreterkode,
    &TKundeExportData::Fraechterkode,       &TKundeExportData::Eintrag10,
    &TKundeExportData::Eintrag11,           &TKundeExportData::Rechnungskopien,
    &TKundeExportData::Fakturierperiode,    &TKundeExportData::Rechtsform,
    &TKundeExportData::Herkunft,            &TKundeExportData::Mwstberechnung,
    &TKundeExportData::Mwstkode,            &TKundeExportData::Zahlungsartkode,
    &TKundeExportData::Mahnen,              &TKundeExportData::Rechnungsrabatt1,
    &TKundeExportData::Rechnungsrabatt2,    &TKundeExportData::Rechnungsrabatt3,
    &TKundeExportData::Preisrabatt1,        &TKundeExportData::Preisrabatt2,
    &TKundeExportData::Preisrabatt3,        &TKundeExportData::Lieferbedingungskode,
    &TKundeExportData::Forderungskonto,     &TKundeExportData::Erloeskonto};
// Index 0 belongs to position 57, so CodiceDestinatario at index 8 is position 65.
constexpr std::array<CustomerField, 11> kCustomerFields2 = {
    &TKundeExportData::Iban,
    &TKundeExportData::Zusatzfeld1,
    &TKundeExportData::Klassifizierung,
    &TKundeExportData::KlassifizierungTextDe,
    &TKundeExportData::KlassifizierungTextIt,
    &TKundeExportData::Gesperrt,
    &TKundeExportData::Inaktiv,
    &TKundeExportData::Splitpayment,
    &TKundeExportData::CodiceDestinatario,
    &TKundeExportData::CodiceDestinatarioB2B,
    &TKundeExportData::CodiceDestinatarioB2BPec};

constexpr int kAddressStart = 28;
constexpr int kAddressEnd = kAddressStart + TAdresseExportFields::kCount;  // 57

// The select's column order as mapping positions: the customer's codes, the address, then
// IBAN to the inactive flag.
std::vector<int> SelectOrder() {
  std::vector<int> order;
  // Position 27, the Erloeskonto, is held back here and follows the codes 65 to 67 and 64 in the
  // next loop. Together the loops add 27 + 5 + 29 + 7 = 68 columns, so no position is missing or
  // doubled.
  for (int p = 0; p <= 26; ++p) order.push_back(p);
  for (const int p : {65, 66, 67, 64, 27}) order.push_back(p);
  for (int a = 0; a <= 18; ++a) order.push_back(kAddressStart + a);
  // Positions 19 and 20 swap places, and the last two entries of the block, 27 and 28, move ahead
  // of them.
  for (const int a : {27, 28, 20, 19}) order.push_back(kAddressStart + a);
  for (int a = 21; a <= 26; ++a) order.push_back(kAddressStart + a);
  for (int p = 57; p <= 63; ++p) order.push_back(p);
  return order;
}

// Address entries 23, 24, 26 and 27 are selected but never read into the customer.
bool ReadIntoCustomer(int position) {
  // The numbers below count from zero, so entry 23 is a = 22 and mapping position 50; the others
  // are 51, 53 and 54. Customer positions give a negative value or one from 29 up and pass. The
  // four skipped fields keep what they held before the row was read.
  const int a = position - kAddressStart;
  return a != 22 && a != 23 && a != 25 && a != 26;
}

}  // namespace

QString& TAdresseExportValues::Item(int position) {
  // The array access below does not check its index, so a bad position has to be stopped here.
  if (position < 0 || position >= TAdresseExportFields::kCount)
    throw qdl::BaseError(QStringLiteral("Ungültige Adressposition %1").arg(position));
  return this->*kAddressFields[static_cast<std::size_t>(position)];
}

QString& TKundeExportData::Item(int position) {
  if (position >= 0 && position < kAddressStart)
    return this->*kCustomerFields[static_cast<std::size_t>(position)];
  // Position 30 becomes address position 2, the Suchbegriff; without the subtraction the address
  // block would be read at the wrong place.
  if (position >= kAddressStart && position < kAddressEnd)
    return Adresse.Item(position - kAddressStart);
  if (position >= kAddressEnd && position < 68)
    return this->*kCustomerFields2[static_cast<std::size_t>(position - kAddressEnd)];
  throw qdl::BaseError(QStringLiteral("Ungültige Kundenposition %1").arg(position));
}

QString TKundeExportData::BuildSelect() {
  Clear();
  for (const int position : SelectOrder()) AddColumn(KundeExportMapping.Item(position));
  // An empty key adds no condition; with both empty only the mapping's own Bedingung limits the
  // rows. As ReadRow overwrites Id and FirmaId, a select built after a read filters by the last
  // row unless SetKeyFilter is called again.
  if (!Id.isEmpty()) AddKeyCondition(KundeExportMapping.Item(0), QStringLiteral("="), Id, true);
  if (!FirmaId.isEmpty())
    AddKeyCondition(KundeExportMapping.Item(1), QStringLiteral("="), FirmaId, true);
  if (!KundeExportMapping.Bedingung.isEmpty()) AddCondition(KundeExportMapping.Bedingung);
  return BuildSelectText(KundeExportMapping.From);
}

void TKundeExportData::ReadRow(TBaseLoader& loader) {
  // Values are fetched by mapping entry and not by a running column number, so this loop need not
  // follow SelectOrder.
  for (int position = 0; position < 68; ++position)
    if (ReadIntoCustomer(position))
      Item(position) = GetColumnValue(loader, KundeExportMapping.Item(position));
}

void TKundeExportData::SetKeyFilter(const QString& key, const QString& firmaID) {
  Id = key;
  FirmaId = firmaID;
}
