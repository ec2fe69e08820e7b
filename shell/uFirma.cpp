/*
 * Maps the company's row to its columns and carries it into BaseConfig at start.
 * LoadCurrentCompany reads the row, repairs the business year and date so that they agree,
 * publishes them, and only then decides whether another settings file applies. That order matters,
 * since the file is looked up by the NAME1 just read. The global state it changes is BaseConfig
 * and the name of the global INI file. The table scripts and the column list describe the same
 * fields and have to be changed together.
 */
#include "shell/uFirma.h"

#include "base/uClock.h"
#include "base/uDebugLog.h"
#include "base/uMessageDialogs.h"
#include "base/uTextEncoders.h"
#include "framework/config/uIniDaten.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/fBaseChecks.h"
#include "shell/fInidaten.h"
#include "shell/uLand.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <exception>

namespace {

// The table as it stood before the first structure step; KAPITAL and CODEHANDELSKAMMER (step
// 39) and URL (step 54) came later.
const char* const kFirmaOldestScript = R"(
create table FIRMA (ID integer not null, VKEY varchar(20), RVS integer,
  MASKENBEZ varchar(50), LISTENBEZ varchar(50), NAME1 varchar(60), NAME2 varchar(60),
  STRASSE varchar(60), LAND_ID integer, PLZ varchar(10), ORT varchar(50), PROVINZ varchar(10),
  NAME1_ITA varchar(60), NAME2_ITA varchar(60), STRASSE_ITA varchar(60), ORT_ITA varchar(50),
  TELEFON varchar(30), FAX varchar(30), TEL_MOBIL varchar(30), E_MAIL varchar(100),
  PIVA varchar(20), COFI varchar(20), LFDJAHR integer, BHJAHR integer, LFDDATUM date,
  WAEHRUNG_ID integer, STDLAGERNR integer, STDPREISLNR integer, PHYSISCHEPERSON smallint,
  VORWAHL varchar(10), GEBURTSORT varchar(50), GEBURTSDATUM date, GESCHLECHT varchar(1),
  REGISTROTRIBUNALE varchar(50),
  constraint PK_FIRMA primary key (ID));
)";

// The table's final form. After ID, VKEY and RVS its columns stand in the same order as in
// TFirma::Columns; against the oldest form it adds URL, KAPITAL and CODEHANDELSKAMMER.
const char* const kFirmaScript = R"(
create table FIRMA (ID integer not null, VKEY varchar(20), RVS integer,
  MASKENBEZ varchar(50), LISTENBEZ varchar(50), NAME1 varchar(60), NAME2 varchar(60),
  STRASSE varchar(60), LAND_ID integer, PLZ varchar(10), ORT varchar(50), PROVINZ varchar(10),
  NAME1_ITA varchar(60), NAME2_ITA varchar(60), STRASSE_ITA varchar(60), ORT_ITA varchar(50),
  TELEFON varchar(30), FAX varchar(30), TEL_MOBIL varchar(30), E_MAIL varchar(100),
  URL varchar(200), PIVA varchar(20), COFI varchar(20), LFDJAHR integer, BHJAHR integer,
  LFDDATUM date, WAEHRUNG_ID integer, STDLAGERNR integer, STDPREISLNR integer,
  PHYSISCHEPERSON smallint, VORWAHL varchar(10), GEBURTSORT varchar(50), GEBURTSDATUM date,
  GESCHLECHT varchar(1), REGISTROTRIBUNALE varchar(50), KAPITAL double precision,
  CODEHANDELSKAMMER varchar(50),
  constraint PK_FIRMA primary key (ID));
)";

// Without interaction the text goes to the debug log, so that a silent start does not wait on a
// message box.
void warn(qdl::Interaction interaction, const QString& text) {
  if (interaction == qdl::Interaction::Interactive)
    qdl::messageDlg(text, qdl::MsgDlgType::mtWarning, qdl::mbOK);
  else
    qdl::debugLog(QStringLiteral("TFirma.LoadCurrentCompany"), text);
}

}  // namespace

// ---- TFirma ---------------------------------------------------------------------------------

void TFirma::InitSettings() {
  // The base settings come first, so that the assignments below have the last word.
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmFirmaSearch");
  EditFormClass = QStringLiteral("TfmFirmaEdit");
  NumericKey = false;
  ExtraSearchField = QStringLiteral("Name1");
  // The main window opens the company itself, not a list of companies.
  DefaultShowMode = 1;
  AuditActive = false;
  FirmaIDActive = false;
}

// The list is built once, on the first call, and shared by all objects; the member pointers tie
// each column to the field of the object in hand.
const qdl::ColumnList& TFirma::Columns() const {
  // The order of the table, of the statements and of the snapshot's XML.
  static const qdl::ColumnList columns{
      {"MASKENBEZ", &TFirma::MASKENBEZ},
      {"LISTENBEZ", &TFirma::LISTENBEZ},
      {"NAME1", &TFirma::NAME1},
      {"NAME2", &TFirma::NAME2},
      {"STRASSE", &TFirma::STRASSE},
      {"LAND_ID", &TFirma::LAND_ID, qdl::Column::ZeroAsNull},
      {"PLZ", &TFirma::PLZ},
      {"ORT", &TFirma::ORT},
      {"PROVINZ", &TFirma::PROVINZ},
      {"NAME1_ITA", &TFirma::NAME1_ITA},
      {"NAME2_ITA", &TFirma::NAME2_ITA},
      {"STRASSE_ITA", &TFirma::STRASSE_ITA},
      {"ORT_ITA", &TFirma::ORT_ITA},
      {"TELEFON", &TFirma::TELEFON},
      {"FAX", &TFirma::FAX},
      {"TEL_MOBIL", &TFirma::TEL_MOBIL},
      {"E_MAIL", &TFirma::E_MAIL},
      {"URL", &TFirma::URL},
      {"PIVA", &TFirma::PIVA},
      {"COFI", &TFirma::COFI},
      {"LFDJAHR", &TFirma::LFDJAHR},
      {"BHJAHR", &TFirma::BHJAHR},
      {"LFDDATUM", &TFirma::LFDDATUM},
      {"WAEHRUNG_ID", &TFirma::WAEHRUNG_ID, qdl::Column::ZeroAsNull},
      {"STDLAGERNR", &TFirma::STDLAGERNR},
      {"STDPREISLNR", &TFirma::STDPREISLNR},
      {"PHYSISCHEPERSON", &TFirma::PHYSISCHEPERSON},
      {"VORWAHL", &TFirma::VORWAHL},
      {"GEBURTSORT", &TFirma::GEBURTSORT},
      {"GEBURTSDATUM", &TFirma::GEBURTSDATUM},
      {"GESCHLECHT", &TFirma::GESCHLECHT},
      {"REGISTROTRIBUNALE", &TFirma::REGISTROTRIBUNALE},
      {"KAPITAL", &TFirma::KAPITAL},
      {"CODEHANDELSKAMMER", &TFirma::CODEHANDELSKAMMER},
  };
  return columns;
}

void TFirma::ReadFields() {
  TBaseVKey::ReadFields();
  // Cleared before the early return: otherwise a row without a country, or with one that is not
  // found, would keep the key of the row read before.
  LandVKey.clear();
  if (LAND_ID == 0) return;
  auto land = qdl::createRecord<TLand>(Connection());
  land->SetSkipDetails(true);
  if (land->FindByID(LAND_ID)) LandVKey = land->VKey;
}

void TFirma::Clear() {
  TBaseVKey::Clear();
  // LandVKey is not among the Columns, so it is reset here by hand.
  LandVKey.clear();
}

std::unique_ptr<TBaseStore> TFirma::CreateStore() const { return std::make_unique<TFirmaStore>(); }

// The empty condition admits every row; without the order the database would be free to choose
// which company comes first.
bool TFirma::ReadCurrentCompany() { return FindFirst({}, QStringLiteral("order by ID")); }

bool TFirma::LoadCurrentCompany(qdl::Interaction interaction) {
  int count = GetRecordCount();
  bool found = ReadCurrentCompany();
  // Both tests are needed: when rows exist but none could be read, no second company may be
  // created. After the window, count and row are read again, because it may have been closed
  // without saving, and the count decides about the settings further down.
  if (!found && count == 0 && interaction == qdl::Interaction::Interactive) {
    ShowEditForm(TEditMode::emNew, true);
    count = GetRecordCount();
    found = ReadCurrentCompany();
  }
  if (!found) return false;

  BaseConfig.FirmaListName = LISTENBEZ.isEmpty() ? NAME1 : LISTENBEZ;
  BaseConfig.FirmaCaption = MASKENBEZ.isEmpty() ? NAME1 : MASKENBEZ;
  BaseConfig.FirmaName1 = NAME1;
  BaseConfig.FirmaName1Ita = NAME1_ITA;
  BaseConfig.FirmaOrt = ORT;
  BaseConfig.FirmaOrtIta = ORT_ITA;

  const QDate today = qdl::currentDateTime().date();
  // A year no date can hold (written by another program) would end the start; it is replaced
  // like a missing one, after saying so.
  if (LFDJAHR != 0 && !qdl::isValidBusinessYear(LFDJAHR)) {
    warn(interaction, QStringLiteral("Das laufende Jahr %1 der Firma ist ungültig. Es wird durch "
                                     "das laufende Jahr des Computers (%2) ersetzt.")
                          .arg(LFDJAHR)
                          .arg(today.year()));
    // Zero sends the year through the block for a missing one: 20245 is reported, becomes 0 and is
    // then replaced by the computer's year. The message has to come first, as it still names the
    // old value.
    LFDJAHR = 0;
  }
  if (LFDJAHR == 0) {
    LFDJAHR = today.year();
    SetModified(true);
    // The start goes on with the year in memory when it cannot be stored.
    QString failure;
    // A write can fail by its result code or by an exception; both end as text in failure, and an
    // empty failure means the year was stored.
    try {
      const TBaseResult code = WriteData();
      if (code != TBaseResult::bcOK) failure = GetResultCodeText(code);
    } catch (const std::exception& error) {
      const auto* baseError = dynamic_cast<const qdl::BaseError*>(&error);
      failure = baseError ? baseError->text() : QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty())
      warn(interaction, QStringLiteral("Das laufende Jahr %1 konnte nicht in den Firmendaten "
                                       "gespeichert werden (%2). Es gilt nur bis zum Ende des "
                                       "Programms.")
                            .arg(LFDJAHR)
                            .arg(failure));
  }
  // The date is filled in first, because an invalid QDate has no year to compare. With LFDJAHR
  // 2023, no stored date and a computer date of 5 March 2024, it becomes 5 March 2024, then, as
  // the years differ, 31 December 2023. Nothing is written after this point, so the adjusted date
  // lives only in this object and in BaseConfig.
  if (!LFDDATUM.isValid()) LFDDATUM = today;
  if (LFDDATUM.year() != LFDJAHR) {
    LFDDATUM = QDate(LFDJAHR, 12, 31);
    warn(interaction, QStringLiteral("Das laufende Jahr der Datenbank stimmt nicht mit dem "
                                     "laufenden Jahr des Computers überein. Deshalb wird ") +
                          LFDDATUM.toString(QStringLiteral("dd.MM.yyyy")) +
                          QStringLiteral(" als aktuelles Datum verwendet."));
  }
  BaseConfig.CurrentYear = LFDJAHR;
  BaseConfig.CurrentDate = LFDDATUM;

  if (count <= 1) return true;
  // Several companies: the settings come from the company's own installation INI when there is
  // one beside the program's.
  const QString companyIni =
      qdl::companyIniFile(NAME1, QFileInfo(GetGlobalIniFileName()).absolutePath());
  // The bare file name is enough, since companyIniFile only returns files that lie directly in the
  // folder of the present INI. Without such a file the settings are still read again, from the INI
  // already in use.
  if (!companyIni.isEmpty()) qdl::setGlobalIniFileName(QFileInfo(companyIni).fileName());
  return LoadIniSettings(&TfmInidaten::ReadSettings);
}

// ---- TFirmaStore ----------------------------------------------------------------------------

void TFirmaStore::BuildXML(QStringList& lines) const {
  TBaseStore::BuildXML(lines);
  lines << BuildXmlElement(QStringLiteral("FIRMAID"), QString())
        << BuildXmlElement(QStringLiteral("FIRMAIDSEQUENZ"), QString());
}

namespace qdl {

// The name "A/B" leads to "A_B.ini". The result is the resolved path, so for a link within the
// folder it names the link's target.
QString companyIniFile(const QString& name1, const QString& folder) {
  QString name = name1;
  for (QChar& c : name)
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) c = u'_';
  // "." and ".." as a whole name would still name a folder.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return {};
  // The folder is resolved like the file below; if the folder itself were reached through a link,
  // the comparison of the two paths would otherwise fail for every file.
  const QString base = QFileInfo(folder).canonicalFilePath();
  if (base.isEmpty()) return {};
  const QFileInfo file(QDir(base).filePath(name + QStringLiteral(".ini")));
  const QString resolved = file.canonicalFilePath();  // empty when missing or a dangling link
  if (resolved.isEmpty() || !QFileInfo(resolved).isFile()) return {};
  if (QFileInfo(resolved).absolutePath() != base) return {};
  return resolved;
}

void registerCompanySchema(TSchemaRegistry& registry) {
  // The final form goes first, the oldest second. A new column belongs in the final script and in
  // TFirma::Columns, while the oldest script keeps the state before the first structure step.
  registry.AddTable(QStringLiteral("Firma"), QString::fromUtf8(kFirmaScript),
                    QString::fromUtf8(kFirmaOldestScript));
}

}  // namespace qdl
