/*
 * Builds the select for one keyed record from its mapping and reads each row back by the same
 * fields.
 */
#include "accounting/uExportData.h"

namespace qdl {

QString KeyedExportData::BuildSelect() {
  Clear();
  AddColumn(fields_[0]);
  for (std::size_t entry = 2; entry < fields_.size(); ++entry) AddColumn(fields_[entry]);
  if (!Key.isEmpty()) AddKeyCondition(fields_[0], QStringLiteral("="), Key, true);
  return BuildSelectText(from_);
}

void KeyedExportData::ReadRow(TBaseLoader& loader) {
  Key = GetColumnValue(loader, fields_[0]);
  std::size_t entry = 2;
  // Values() must not return more entries than the mapping has from 2 on.
  for (QString* value : Values()) *value = GetColumnValue(loader, fields_[entry++]);
}

void KeyedExportData::SetKeyFilter(const QString& key, const QString& /*firmaID*/) { Key = key; }

}  // namespace qdl
