#pragma once
// The tables each subsystem brings to the program's database. A subsystem registers, by one
// explicit call (RegisterFrameworkSchema, and one per later subsystem), its tables in their
// final form and, where they existed before the first structure step, in their oldest form (a
// Firebird SQL script each, statements separated by ";"), the work of data steps that needs its
// record classes, and structure steps it adds after the fixed history. A new database is created
// from the final forms; an upgraded one gets the registered tables it lacks.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class TDBStrukturUpdateBase;

namespace qdl {

struct SchemaTable {
  QString Name;
  QString FinalScript;
  QString OldestScript;  // empty: the table came with a structure step
};

// A column of another table that holds the key of a table's rows: a row still named there is not
// deleted. Tables of the older structure have no foreign keys, so the records look them up.
struct SchemaReference {
  QString Table;   // the table whose rows are pointed to
  QString ReferencingTable;
  QString Column;  // in ReferencingTable
};

// Work of a step, run inside the engine's update (its connection, log and operations).
using SchemaStepWork = std::function<void(TDBStrukturUpdateBase& engine)>;
// Whether a done step left its work undone (a unique index that duplicates kept out).
using SchemaStepPending = std::function<bool(TDBStrukturUpdateBase& engine)>;

// Splits a script into its statements at ";" outside quotes; blank statements are dropped.
QStringList splitSqlScript(const QString& script);

}  // namespace qdl

class TSchemaRegistry {
 public:
  // Registering a table again replaces it.
  void AddTable(const QString& Name, const QString& FinalScript, const QString& OldestScript = {});
  // A table older than the first structure step that no step changed: one script is its final
  // and its oldest form.
  void AddUnchangedTable(const QString& Name, const QString& Script);
  void SetDataStepWork(int Number, qdl::SchemaStepWork Work);
  void AddStructureStep(int Number, qdl::SchemaStepWork Work);
  // The structure step Number may leave its work undone on purpose: at every later start that
  // finds it `Pending`, its work runs again under the update's lock.
  void RetryStructureStep(int Number, qdl::SchemaStepPending Pending);
  // Work a new database needs once its final forms and the key sequence exist (rows that data
  // steps put into older databases), under a name; registering a name again replaces it.
  void SetCreationWork(const QString& Name, qdl::SchemaStepWork Work);
  // Names are identifiers of the program's own schema, never user input.
  void AddReference(const QString& Table, const QString& ReferencingTable, const QString& Column);

  const std::vector<qdl::SchemaTable>& Tables() const { return tables_; }
  const qdl::SchemaTable* FindTable(const QString& Name) const;  // case-insensitive
  // Null when nothing is registered under the number.
  const qdl::SchemaStepWork* FindDataStepWork(int Number) const;
  const qdl::SchemaStepWork* FindStructureStep(int Number) const;
  const std::map<int, qdl::SchemaStepPending>& RetriedStructureSteps() const {
    return retriedSteps_;
  }
  // In registration order.
  const std::vector<std::pair<QString, qdl::SchemaStepWork>>& CreationWork() const {
    return creationWork_;
  }
  // The references to Table's rows (case-insensitive).
  std::vector<qdl::SchemaReference> ReferencesTo(const QString& Table) const;
  // The highest registered structure step, or `base` when none lies above it.
  int LastStructureStep(int base) const;

  // The script of every final form, in registration order.
  QStringList FinalScripts() const;
  void Clear();

 private:
  std::vector<qdl::SchemaTable> tables_;
  std::map<int, qdl::SchemaStepWork> dataSteps_;
  std::map<int, qdl::SchemaStepWork> structureSteps_;
  std::map<int, qdl::SchemaStepPending> retriedSteps_;
  std::vector<std::pair<QString, qdl::SchemaStepWork>> creationWork_;
  std::vector<qdl::SchemaReference> references_;
};

namespace qdl {
// The structure step that gives the version table the lock holder's attachment and database user
// (WorkAttachment, WorkAttachmentUser), on Firebird.
inline constexpr int kLockAttachmentStep = 100;
// The structure step that widens the version table's LastConnectionString to
// kConnectionStringLength, on Firebird.
inline constexpr int kConnectionStringStep = 105;
// Characters of the database name a Firebird version table keeps: any path the system can open
// (4096 bytes at most) with a server and port before it.
inline constexpr int kConnectionStringLength = 4400;

// The program's registry, filled at start-up by the subsystems' Register... calls.
TSchemaRegistry& schemaRegistry();
}  // namespace qdl

// Registers the framework's own tables: Version, UserLoginList, Sprache, Programmhilfe, Protokoll,
// Grid_Layout, Vorbelegung, Vorbelegung_Komponente.
void RegisterFrameworkSchema(TSchemaRegistry& registry);
