#pragma once
// The company: the association's own names, addresses, tax numbers, current business year and
// date. The first row of Firma (lowest ID) is the current company; start-up loads it into the
// framework configuration (LoadCurrentCompany), creating it through its edit window when the
// table is empty.

#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

#include <QtCore/QDate>
#include <QtCore/QString>

class TSchemaRegistry;

namespace qdl {
// Defined with the checks of the edit windows (framework/ui/fBaseChecks.h): whether a step may
// open a window or show a message.
enum class Interaction;
}  // namespace qdl

class TFirma : public TBaseVKey {
  QDL_RECORD_CLASS(TFirma)
 public:
  using TBaseVKey::TBaseVKey;

  // Reads the first row of Firma (by ID) into the object; true when there is one.
  bool ReadCurrentCompany();
  // Reads the current company into BaseConfig (names, business year and date). Interactively
  // an empty table opens the edit window for a new company (modally), and a year that does not
  // match the computer's, a business year the program cannot use, or a failed write of the year
  // is shown; silently none of these. With several companies the settings are read again, from
  // the company's own installation INI where there is one. False when there is no company or the
  // settings files cannot be read.
  bool LoadCurrentCompany(qdl::Interaction interaction);

  void Clear() override;
  std::unique_ptr<TBaseStore> CreateStore() const override;

  QString MASKENBEZ;
  QString LISTENBEZ;
  QString NAME1;
  QString NAME2;
  QString STRASSE;
  int LAND_ID = 0;
  QString PLZ;
  QString ORT;
  QString PROVINZ;
  QString NAME1_ITA;
  QString NAME2_ITA;
  QString STRASSE_ITA;
  QString ORT_ITA;
  QString TELEFON;
  QString FAX;
  QString TEL_MOBIL;
  QString E_MAIL;
  QString URL;
  QString PIVA;
  QString COFI;
  int LFDJAHR = 0;
  int BHJAHR = 0;
  QDate LFDDATUM;  // invalid: none (NULL)
  int WAEHRUNG_ID = 0;
  int STDLAGERNR = 0;
  int STDPREISLNR = 0;
  int PHYSISCHEPERSON = 0;
  QString VORWAHL;
  QString GEBURTSORT;
  QDate GEBURTSDATUM;  // invalid: none (NULL)
  QString GESCHLECHT;
  QString REGISTROTRIBUNALE;
  double KAPITAL = 0;
  QString CODEHANDELSKAMMER;

  // VKEY of the company's country, looked up with each row read; empty when not found.
  QString LandVKey;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  void ReadFields() override;
};

// The company's snapshot: the columns, then the (always empty) e-invoice keys FIRMAID and
// FIRMAIDSEQUENZ in its XML.
class TFirmaStore : public TBaseStore {
 public:
  QString ClassName() const override { return QStringLiteral("TFirmaStore"); }
  void BuildXML(QStringList& lines) const override;
};

namespace qdl {

// The business years the program can hold as a date.
inline constexpr int kFirstBusinessYear = 1;
inline constexpr int kLastBusinessYear = 9999;
inline bool isValidBusinessYear(int year) {
  return year >= kFirstBusinessYear && year <= kLastBusinessYear;
}

// The installation INI of a company in a database with several companies: NAME1 as a plain
// file name with ".ini" in `folder` (the folder of the program's installation INI). Path
// separators and control characters in the name become "_". Empty when the file is missing or
// its resolved path (links followed) leaves the folder: the program's own INI stays in use.
QString companyIniFile(const QString& name1, const QString& folder);

// The table Firma, final and oldest form.
void registerCompanySchema(TSchemaRegistry& registry);

}  // namespace qdl
