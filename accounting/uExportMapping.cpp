/*
 * Holds the export's column mappings and turns a position number of the address or customer
 * mapping into a reference to its entry, so that callers can read or set it by number.
 */
#include "accounting/uExportMapping.h"

#include "framework/data/uBaseTypes.h"

TAdresseExportMapping AdresseExportMapping;
TKundeExportMapping KundeExportMapping;
TLandKodeExportMapping LandKodeExportMapping;
TWaehrungExportMapping WaehrungExportMapping;

namespace {

[[noreturn]] void BadPosition(int position) {
  throw qdl::BaseError(QStringLiteral("Ungültige Position %1 im Export-Mapping").arg(position));
}

}  // namespace

QString& TAdresseExportMapping::Item(int position) {
  if (position >= 0 && position < TAdresseExportFields::kCount)
    return Adresse.Items[static_cast<std::size_t>(position)];
  if (position == TAdresseExportFields::kCount) return From;
  BadPosition(position);
}

// Position 30 is Adresse.Items[2] (30 - 28), position 60 is Kunde2[3] (60 - 57); outside 0 to 69
// it raises.
QString& TKundeExportMapping::Item(int position) {
  if (position >= 0 && position < 28) return Kunde[static_cast<std::size_t>(position)];
  if (position >= 28 && position < 57)
    return Adresse.Items[static_cast<std::size_t>(position - 28)];
  if (position >= 57 && position < 68) return Kunde2[static_cast<std::size_t>(position - 57)];
  if (position == 68) return Bedingung;
  if (position == 69) return From;
  BadPosition(position);
}

// A copy, not a link: later changes to AdresseExportMapping need another call.
void CopyAddressExportMapping() { KundeExportMapping.Adresse = AdresseExportMapping.Adresse; }
