#pragma once
// The export-data classes of countries and currencies: the record's ID is the key filter, the
// columns come from the country and currency export mappings.

#include "accounting/uExportBase.h"

class TLandKodeExportData : public TBaseExportData {
 public:
  static QString StaticClassName() { return QStringLiteral("TLandKodeExportData"); }
  QString BuildSelect() override;
  void ReadRow(TBaseLoader& loader) override;
  void SetKeyFilter(const QString& key, const QString& firmaID) override;

  QString Key;
  QString Landkode;
  QString Bezeichnung1;
  QString Bezeichnung2;
  QString Bezeichnung3;
};

class TWaehrungExportData : public TBaseExportData {
 public:
  static QString StaticClassName() { return QStringLiteral("TWaehrungExportData"); }
  QString BuildSelect() override;
  void ReadRow(TBaseLoader& loader) override;
  void SetKeyFilter(const QString& key, const QString& firmaID) override;

  QString Key;
  QString Waehrungskode;
  QString Bezeichnung1;
  QString Bezeichnung2;
  QString Bezeichnung3;
  QString Kurs;
  QString Dezimalstellen;
};
