#pragma once
// The source columns of the master-data export: each entry an SQL column expression of the
// program's own database (empty: the value is not exported), filled at start-up.

#include <QtCore/QString>

#include <array>

// The address block.
struct TAdresseExportFields {
  static constexpr int kCount = 29;
  std::array<QString, kCount> Items;
};

struct TAdresseExportMapping {
  TAdresseExportFields Adresse;
  QString From;
  // Positions 0 to 28 are the block, 29 the FROM text.
  QString& Item(int position);
};

struct TKundeExportMapping {
  std::array<QString, 28> Kunde;   // positions 0 to 27
  TAdresseExportFields Adresse;    // 28 to 56
  std::array<QString, 11> Kunde2;  // 57 to 67
  QString Bedingung;               // 68: added to the WHERE part as it stands
  QString From;                    // 69
  QString& Item(int position);
};

struct TLandKodeExportMapping {
  std::array<QString, 6> Fields;  // Id, -, Landkode, Bezeichnung1 to 3
  QString From;
};

struct TWaehrungExportMapping {
  std::array<QString, 8> Fields;  // Id, -, Waehrungskode, Bezeichnung1 to 3, Kurs, Dezimalstellen
  QString From;
};

extern TAdresseExportMapping AdresseExportMapping;
extern TKundeExportMapping KundeExportMapping;
extern TLandKodeExportMapping LandKodeExportMapping;
extern TWaehrungExportMapping WaehrungExportMapping;

// Copies the address block (not its FROM text) into the derived mappings' address blocks.
void CopyAddressExportMapping();
