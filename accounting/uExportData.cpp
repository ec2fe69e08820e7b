#include "accounting/uExportData.h"

QString TLandKodeExportData::BuildSelect() {
  Clear();
  const auto& fields = LandKodeExportMapping.Fields;
  for (const std::size_t entry : {0U, 2U, 3U, 4U, 5U}) AddColumn(fields[entry]);
  if (!Key.isEmpty()) AddKeyCondition(fields[0], QStringLiteral("="), Key, true);
  return BuildSelectText(LandKodeExportMapping.From);
}

void TLandKodeExportData::ReadRow(TBaseLoader& loader) {
  const auto& fields = LandKodeExportMapping.Fields;
  Key = GetColumnValue(loader, fields[0]);
  Landkode = GetColumnValue(loader, fields[2]);
  Bezeichnung1 = GetColumnValue(loader, fields[3]);
  Bezeichnung2 = GetColumnValue(loader, fields[4]);
  Bezeichnung3 = GetColumnValue(loader, fields[5]);
}

void TLandKodeExportData::SetKeyFilter(const QString& key, const QString& /*firmaID*/) {
  Key = key;
}

QString TWaehrungExportData::BuildSelect() {
  Clear();
  const auto& fields = WaehrungExportMapping.Fields;
  for (const std::size_t entry : {0U, 2U, 3U, 4U, 5U, 6U, 7U}) AddColumn(fields[entry]);
  if (!Key.isEmpty()) AddKeyCondition(fields[0], QStringLiteral("="), Key, true);
  return BuildSelectText(WaehrungExportMapping.From);
}

void TWaehrungExportData::ReadRow(TBaseLoader& loader) {
  const auto& fields = WaehrungExportMapping.Fields;
  Key = GetColumnValue(loader, fields[0]);
  Waehrungskode = GetColumnValue(loader, fields[2]);
  Bezeichnung1 = GetColumnValue(loader, fields[3]);
  Bezeichnung2 = GetColumnValue(loader, fields[4]);
  Bezeichnung3 = GetColumnValue(loader, fields[5]);
  Kurs = GetColumnValue(loader, fields[6]);
  Dezimalstellen = GetColumnValue(loader, fields[7]);
}

void TWaehrungExportData::SetKeyFilter(const QString& key, const QString& /*firmaID*/) {
  Key = key;
}
