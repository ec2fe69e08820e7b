#pragma once
// The export worker that writes master data into Quarn: its settings ([QUARN] and
// [ExportWorkerQuarn] of the installation INI), its own connection with the accounting year,
// new keys, finding an existing row with the correction of the export mode, statements built
// field by field, and its log file. Each export runs in one transaction of its own connection:
// committed when every statement of it succeeded, rolled back otherwise, so that no customer is
// left half written; a text longer than its Quarn column is refused before it is written, and a
// statement Quarn refuses ends the export with a German message. The writers of customers, countries and currencies are the
// uExportWorkerQuarn*.cpp files beside this one.

#include "accounting/AccountingService.h"
#include "accounting/uExportBase.h"
#include "accounting/uExportWorkerQuarnMapping.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TKundeExportData;
class TLandKodeExportData;
class TWaehrungExportData;
struct TAdresseExportValues;

// The accounting year (Jahrkode) the last connect of a Quarn writer found.
extern QString QuarnExportBHJahr;

class TExportWorkerQuarn : public TBaseExportWorker {
 public:
  // Statement kinds; 3 means that there is nothing to do (a delete of a missing row).
  enum Kind : int { kInsert = 0, kUpdate = 1, kDelete = 2, kNothing = 3 };
  enum FieldKind : int { fkValue = 0, fkKey = 1, fkDeactivation = 2 };

  TExportWorkerQuarn() = default;
  ~TExportWorkerQuarn() override;

  static QString StaticClassName() { return QStringLiteral("TExportWorkerQuarn"); }
  QString ClassName() const override { return StaticClassName(); }
  void ReadSettings() override;
  bool Connect() override;
  void Disconnect() override;
  bool Export(TBaseExportData& data, ExportMode mode) override;

  QString NewKey(const QString& name);
  // Finds the target row by its external key, else by its natural keys; corrects `kind` and,
  // for an insert, makes the new key. `result` (may be null) gets the extra columns.
  void FindExisting(const QString& table, const QString& keyFunction,
                    std::map<QString, QString>* result, QString& key, int& kind, bool upper,
                    const QStringList& extraColumns, const QStringList& naturalValues,
                    const QStringList& naturalColumns, const QString& externalValue,
                    const QString& externalColumn, const QString& keyColumn);
  void BeginStatement(const QString& table, int kind);
  void AddField(const QString& name, bool upper, int fieldKind);
  void EndStatement();
  void SetStringParam(const QString& name, const QString& text, bool emptyAsNull);
  void SetIntegerParam(const QString& name, const QString& text, bool zeroAsNull);
  void SetFloatParam(const QString& name, const QString& text);
  void SetDateParam(const QString& name, const QString& text);
  void ExecuteStatement();
  QString LookupId(const QString& resultColumn, const QString& table, const QString& condition);
  static QString MapCode(const QString& value, const std::vector<TExportWorkerQuarnMapping>& map,
                         const QString& defaultValue);
  void WriteLog(const QString& line);

  // The writers.
  bool WriteKunde(TKundeExportData& data, int mode);
  bool WriteAdresse(const TAdresseExportValues& address, int kind, QString& addressKey);
  void WriteZusatzfeld(int position, const QString& customerKey, const QString& value);
  void WriteKlassifizierung(int position, const QString& customerKey, const QString& codes,
                            const QString& textsDe, const QString& textsIt);
  void WritePreise(const QString& customerKey, const QString& currencyKey,
                   const QString& discount1, const QString& discount2,
                   const QString& discount3);
  bool WriteLand(TLandKodeExportData& data, int mode);
  bool WriteWaehrung(TWaehrungExportData& data, int mode);

  // The statement being built, as its two lines joined (for tests and the debug log).
  QString StatementText() const;
  QString CurrentFirmaID() const { return currentFirmaID_; }
  db::Connection* Connection() const { return connection_.get(); }

 private:
  // The firm ID of one export: the configured one, or the export data's unless the settings
  // say always the configured one.
  void SetCurrentFirmaID(const QString& dataFirmaID);
  void RestoreFirmaID() { currentFirmaID_ = configuredFirmaID_; }
  // Runs a select and reads its first row as text by column name; empty when there is none.
  bool SelectFirstRow(const QString& sql, const std::map<QString, QString>& params,
                      std::map<QString, QString>& row);
  QString NewKlassifizierung(int level);
  QString WriteKlassifizierungTexte(int level);
  QString Quoted(const QString& value) const;
  // The characters a text column of a Quarn table takes, from the server's catalogue (read once
  // per table and connection); 0 where it does not say.
  int ColumnLength(const QString& table, const QString& column);

  QString logDatei_;
  QString dbPassword_;
  QString dbUser_;
  QString dbServer_;
  QString currentFirmaID_;
  QString configuredFirmaID_;
  bool firmaIDImmerAusINI_ = false;
  std::unique_ptr<db::Connection> connection_;
  std::unique_ptr<db::Statement> statement_;
  int statementKind_ = kInsert;
  bool deactivation_ = false;
  QString statementTable_;
  QString line1_;
  QString line2_;
  std::map<QString, std::map<QString, int>> columnLengths_;  // table -> column -> characters

 public:
  // Settings read by ReadSettings.
  bool ExportZahlungsarten = true, ExportAdresse = true, ExportLand = true,
       ExportMwstKode = true, ExportWaehrung = true, ExportVertreter = true,
       ExportKunde = true, ExportKorrespondenzadresse = true,
       ExportKundenzusatzadresse = false, ExportKontakt = false, ExportLieferant = true,
       ExportArtikel = false, ExportRechnungenToCSV = false;
  bool AdrortGrossbuchstaben = false, AdrhausnummerGrossbuchstaben = false,
       AdrstrasseGrossbuchstaben = false, AdrbezeichnungGrossbuchstaben = false,
       AdrzusatzGrossbuchstaben = false;
  QString KundenZusatzfeldDefID_1, KundenKlassifizierungDefID_Gruppe1,
      ArtikelKlassifizierungDefID_Gruppe1, ArtikelKlassifizierungDefID_Gruppe2,
      ArtikelKlassifizierungDefID_Gruppe3;
  bool StammdatenInQuarnBeiAktualisierungUeberschreiben = true;

 private:
  // The classification being written: its definition and the split lists.
  QString klaDefID_;
  QStringList klaCodes_, klaTextsDe_, klaTextsIt_;
  QString klaParent_;
};
