#pragma once
// The export-data classes of countries and currencies: the record's ID is the key filter, the
// columns come from the country and currency export mappings.

#include "accounting/uExportBase.h"
#include "accounting/uExportMapping.h"

#include <span>
#include <vector>

namespace qdl {

// Export data keyed by the record's ID alone: entry 0 of the mapping's fields is the key,
// entry 1 is not read, and the entries from 2 on are read in order into Values().
class KeyedExportData : public TBaseExportData {
 public:
  // `fields` and `from` are the mapping's, which the settings may change later.
  KeyedExportData(std::span<const QString> fields, const QString& from)
      : fields_(fields), from_(from) {}
  KeyedExportData(const KeyedExportData&) = delete;
  KeyedExportData& operator=(const KeyedExportData&) = delete;

  QString BuildSelect() override;
  void ReadRow(TBaseLoader& loader) override;
  void SetKeyFilter(const QString& key, const QString& firmaID) override;

  QString Key;

 protected:
  virtual std::vector<QString*> Values() = 0;

 private:
  std::span<const QString> fields_;
  const QString& from_;
};

}  // namespace qdl

class TLandKodeExportData : public qdl::KeyedExportData {
 public:
  TLandKodeExportData()
      : KeyedExportData(LandKodeExportMapping.Fields, LandKodeExportMapping.From) {}
  static QString StaticClassName() { return QStringLiteral("TLandKodeExportData"); }

  QString Landkode;
  QString Bezeichnung1;
  QString Bezeichnung2;
  QString Bezeichnung3;

 protected:
  std::vector<QString*> Values() override {
    return {&Landkode, &Bezeichnung1, &Bezeichnung2, &Bezeichnung3};
  }
};

class TWaehrungExportData : public qdl::KeyedExportData {
 public:
  TWaehrungExportData()
      : KeyedExportData(WaehrungExportMapping.Fields, WaehrungExportMapping.From) {}
  static QString StaticClassName() { return QStringLiteral("TWaehrungExportData"); }

  QString Waehrungskode;
  QString Bezeichnung1;
  QString Bezeichnung2;
  QString Bezeichnung3;
  QString Kurs;
  QString Dezimalstellen;

 protected:
  std::vector<QString*> Values() override {
    return {&Waehrungskode, &Bezeichnung1, &Bezeichnung2, &Bezeichnung3, &Kurs, &Dezimalstellen};
  }
};
