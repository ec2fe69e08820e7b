#pragma once
// Countries and currencies: two small master tables that addresses, the company record and the
// accounting link refer to. Every save and delete is passed on to the accounting export inside
// its transaction; the export's result does not change the save's, its exception ends it.

#include "framework/data/uBaseVKey.h"

#include <QtCore/QDateTime>

class TSchemaRegistry;

namespace qdl {

// A master table that the accounting export follows: each save and delete is passed on to it
// under the export data class the table names.
class ExportedMasterRecord : public TBaseVKey {
 public:
  using TBaseVKey::TBaseVKey;

 protected:
  virtual QString ExportDataClass() const = 0;
  TBaseResult AfterDelete() override;
  TBaseResult AfterWrite() override;
};

}  // namespace qdl

// Value of MWSTNUMMERPRUEFART.
enum class TMwstNummerPruefart : int { mpNein = 0, mpLaenge = 1, mpItalien = 2 };

class TLand : public qdl::ExportedMasterRecord {
  QDL_RECORD_CLASS(TLand)
 public:
  using ExportedMasterRecord::ExportedMasterRecord;

  QString Laendervorwahl;
  int SpracheID = 0;
  int WaehrungID = 0;
  int Provinzverwaltung = 0;
  int EgMitglied = 0;
  QString Isokennzeichen;
  int MwstNummerLaenge = 0;
  int MwstNummerPruefart = 0;
  QString Beschreibung_1;
  QString Beschreibung_2;
  QString Beschreibung_3;
  QString Beschreibung_4;
  QString Beschreibung_5;

  // Index 1 to 5.
  QString& Beschreibung(int index);

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  QString ExportDataClass() const override;
};

class TWaehrung : public qdl::ExportedMasterRecord {
  QDL_RECORD_CLASS(TWaehrung)
 public:
  using ExportedMasterRecord::ExportedMasterRecord;

  QString Beschreibung_1;
  QString Beschreibung_2;
  QString Beschreibung_3;
  QString Beschreibung_4;
  QString Beschreibung_5;
  int Euroteilnehmer = 0;
  QDateTime AbDatumFixkurs;  // invalid: none (NULL)
  double Fixkurs = 0;
  int AnzahlKomma = 0;

  QString& Beschreibung(int index);

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  QString ExportDataClass() const override;
};

namespace qdl {
// The structure step that makes the visible keys of Land and Waehrung unique.
inline constexpr int kUniqueCountryKeyStep = 95;

// The tables of the shell's record classes (Land, Waehrung, Firma), final and oldest form, the
// references between them and the step above.
void registerShellSchema(TSchemaRegistry& registry);
}  // namespace qdl
