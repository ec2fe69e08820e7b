#pragma once
// The master-data export: records of the program's own database are pushed into an outside
// system as soon as they change. An export-data class selects the source rows of one record
// through a loader; a group of export workers hands each row to its target. The loader class
// and the one worker slot are registered at start-up; without an active worker an export ends
// at once.

#include "accounting/uExportMapping.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCustomDataAccess;
class TExportWorkerGroup;

namespace db {
class Connection;
}

// Writes that belong with an export, run by the worker on its own connection inside the export's
// transaction before a row is written: false (or an exception) undoes them with the row.
using ExportBeforeWrite = std::function<bool(db::Connection& target)>;

enum class ExportMode : std::uint8_t { Insert = 0, Update = 1, Delete = 2 };

// Reads the source rows of an export.
class TBaseLoader {
 public:
  virtual ~TBaseLoader() = default;
  // The named field of the current row as text; empty for a missing field.
  virtual QString GetValue(const QString& fieldName) = 0;
  // Runs a select and stands on its first row.
  virtual void Open(const QString& sql) = 0;
  virtual void Next() = 0;
  virtual void Close() = 0;
  virtual bool HasRow() = 0;
  // True when the statement changed at least one row.
  virtual bool Execute(const QString& sql) = 0;
};

// The loader over the program's main connection.
class TDBXLoader : public TBaseLoader {
 public:
  TDBXLoader();
  ~TDBXLoader() override;
  QString GetValue(const QString& fieldName) override;
  // A select that fails raises its error text, CR LF CR LF and the SQL text.
  void Open(const QString& sql) override;
  void Next() override;
  void Close() override;
  bool HasRow() override;
  bool Execute(const QString& sql) override;

 private:
  std::unique_ptr<TCustomDataAccess> access_;
  bool hasRow_ = false;
};

// The rows of one record to export: builds its select, reads each row into its value fields.
class TBaseExportData {
 public:
  virtual ~TBaseExportData() = default;

  virtual void Clear();
  virtual QString BuildSelect();
  virtual bool AcceptRow(TBaseLoader& loader);
  virtual void ReadRow(TBaseLoader& loader);
  virtual void SetKeyFilter(const QString& key, const QString& firmaID);

  // Runs the export through a group made for this run.
  bool RunWithNewGroup(ExportMode mode);
  bool Run(TExportWorkerGroup& group, ExportMode mode);

  void AddColumn(const QString& expression);
  // "column operator value"; an alias behind the column is dropped, `quote` makes the value an
  // SQL text literal.
  void AddKeyCondition(const QString& expression, const QString& op, const QString& value,
                       bool quote);
  void AddCondition(const QString& condition);
  QString BuildSelectText(const QString& from) const;
  static QString BuildCountSelect(const QString& select);

  QString Columns;
  QString Where;
  // Rows handed to the workers by the last run.
  int RowCount = 0;
  ExportBeforeWrite BeforeWrite;
};

// The value of an expression's result column ("ADRESSE.ID AID" -> AID, "'IT' as ISOKZ" -> ISOKZ).
QString GetColumnValue(TBaseLoader& loader, const QString& expression);

// Writes export rows into one target system. Made through its registration, then Initialize()
// reads its settings and connects when active.
class TBaseExportWorker {
 public:
  virtual ~TBaseExportWorker() = default;
  virtual QString ClassName() const = 0;

  // The class name without its first letter: the worker's INI section.
  virtual QString GetSectionName() const;
  virtual void ReadSettings();
  virtual bool Connect();
  virtual void Disconnect();
  virtual bool Export(TBaseExportData& data, ExportMode mode);

  // What the worker's construction does once the virtual calls reach the derived class.
  void Initialize();

  bool Aktiv = false;
};

// The loader and the active workers of one export.
class TExportWorkerGroup {
 public:
  TExportWorkerGroup();
  ~TExportWorkerGroup();
  TExportWorkerGroup(const TExportWorkerGroup&) = delete;
  TExportWorkerGroup& operator=(const TExportWorkerGroup&) = delete;

  bool AnyActive() const;
  // Each active worker in turn; the first false ends the round.
  bool ExportAll(TBaseExportData& data, ExportMode mode);

  std::vector<std::unique_ptr<TBaseExportWorker>> Workers;
  std::unique_ptr<TBaseLoader> Loader;
};

// The registered loader class (empty until start-up sets TDBXLoader).
extern std::function<std::unique_ptr<TBaseLoader>()> ExportLoaderClass;

// The one worker slot; the target system's unit fills it.
struct TExportWorkerRegistration {
  bool Enabled = false;
  std::function<std::unique_ptr<TBaseExportWorker>()> WorkerClass;
};
extern TExportWorkerRegistration ExportWorkerRegistration;

namespace qdl {

// Export-data classes by name, so that the records that export need not know the classes.
using ExportDataFactory = std::function<std::unique_ptr<TBaseExportData>()>;
void registerExportDataClass(const QString& name, ExportDataFactory factory);
// Null when the name is not registered.
const ExportDataFactory* findExportDataClass(const QString& name);

}  // namespace qdl

// Exports the record `key` with the export-data class registered under `exportDataClass`.
// True when nothing was to be exported or every worker took every row. Raises qdl::BaseError
// for an unknown class; errors of the loader and the workers rise to the caller. `beforeWrite`
// runs with each row's writing, in its transaction.
bool ExportMasterData(const QString& exportDataClass, ExportMode mode, const QString& key,
                      const QString& firmaID, const ExportBeforeWrite& beforeWrite = {});
ExportMode GetExportMode(bool recordWasNew);
// Makes one group and frees it: the registered worker reads (and completes) its settings and,
// when active, connects once.
void InitExportWorkers();
