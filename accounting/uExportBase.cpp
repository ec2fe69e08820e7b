/*
 * Runs the export of master data: a registered data class builds a select, a loader reads its
 * rows, and the active workers of a group receive them one by one. ExportMasterData finds the data
 * class by name, sets its key filter and starts a run with a group of its own. The group creates
 * loader and worker from two global hooks, so these must be set before a group is built. Building
 * the group reads the worker's settings and connects it if active; destroying the group
 * disconnects it.
 */
#include "accounting/uExportBase.h"

#include "base/uDebugLog.h"
#include "base/uMessageDialogs.h"
#include "base/uMessageTranslation.h"
#include "base/uProgress.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseTypes.h"
#include "framework/data/uCustomDataAccess.h"

#include <map>

// While this is empty a group gets no loader, and a run with an active worker stops with a
// message.
std::function<std::unique_ptr<TBaseLoader>()> ExportLoaderClass;
TExportWorkerRegistration ExportWorkerRegistration;

namespace {

// The map lives inside the function, so it exists at the first registration even if that comes
// from a static initialiser in another source file.
std::map<QString, qdl::ExportDataFactory>& ExportDataClasses() {
  static std::map<QString, qdl::ExportDataFactory> classes;
  return classes;
}

// Hides the progress window however the run ends.
struct ProgressGuard {
  bool shown = false;
  ~ProgressGuard() {
    if (shown) HideProgress();
  }
};

}  // namespace

// ---- loader -------------------------------------------------------------------------------

TDBXLoader::TDBXLoader() : access_(std::make_unique<TCustomDataAccess>(nullptr)) {}

TDBXLoader::~TDBXLoader() = default;

QString TDBXLoader::GetValue(const QString& fieldName) { return access_->GetValue(fieldName); }

// A false result from the data access means either no row or an error; only the error text tells
// them apart. An empty result just leaves HasRow() false, while an error throws with the statement
// appended.
void TDBXLoader::Open(const QString& sql) {
  hasRow_ = access_->Open(sql);
  if (!hasRow_ && !access_->LastError().isEmpty())
    throw qdl::BaseError(access_->LastError() + QStringLiteral("\r\n\r\n") + sql);
}

void TDBXLoader::Next() { hasRow_ = access_->Next(); }

void TDBXLoader::Close() {
  access_->Close();
  hasRow_ = false;
}

bool TDBXLoader::HasRow() { return hasRow_; }

// A result of 0 counts as false, so false alone does not prove that the statement failed.
bool TDBXLoader::Execute(const QString& sql) { return access_->Execute(sql) > 0; }

// ---- export data --------------------------------------------------------------------------

void TBaseExportData::Clear() {
  Columns.clear();
  Where.clear();
}

// An empty select means there is nothing to export: Run then ends with true before it opens the
// loader.
QString TBaseExportData::BuildSelect() { return {}; }

bool TBaseExportData::AcceptRow(TBaseLoader& /*loader*/) { return true; }

void TBaseExportData::ReadRow(TBaseLoader& /*loader*/) {}

void TBaseExportData::SetKeyFilter(const QString& /*key*/, const QString& /*firmaID*/) {}

void TBaseExportData::AddColumn(const QString& expression) {
  if (expression.isEmpty()) return;
  if (!Columns.isEmpty()) Columns += QStringLiteral(", ");
  Columns += expression;
}

// Only the part before the first blank is compared, which drops an alias: "a.ID as KEY" with "="
// and 7, quoted, gives "a.ID = '7'". Quoting doubles inner apostrophes, so O'Neil becomes
// 'O''Neil'; without it the value enters the statement as it stands.
void TBaseExportData::AddKeyCondition(const QString& expression, const QString& op,
                                      const QString& value, bool quote) {
  if (expression.isEmpty()) return;
  QString column = expression.trimmed();
  const qsizetype blank = column.indexOf(u' ');
  if (blank >= 0) column = column.left(blank).trimmed();
  const QString text =
      quote ? u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'' : value;
  AddCondition(column + u' ' + op + u' ' + text);
}

// The first condition brings " Where ", later ones " and ". The text persists between calls, so
// Clear() must run before a different filter is built on the same object.
void TBaseExportData::AddCondition(const QString& condition) {
  Where = Where.isEmpty() ? QStringLiteral(" Where ") + condition
                          : Where + QStringLiteral(" and ") + condition;
}

QString TBaseExportData::BuildSelectText(const QString& from) const {
  if (from.isEmpty()) return {};
  return QStringLiteral("Select distinct ") + Columns + QStringLiteral(" from ") + from + Where +
         u' ';
}

// Keeps everything from the first " FROM " on, in the select's own spelling. The "distinct" is
// lost with the column list, so the count can exceed the rows the select returns; Run uses it only
// for the progress display.
QString TBaseExportData::BuildCountSelect(const QString& select) {
  const qsizetype at = select.toUpper().indexOf(QStringLiteral(" FROM "));
  if (at < 0) return {};
  return QStringLiteral("Select Count(*) CountRecords ") + select.mid(at);
}

bool TBaseExportData::RunWithNewGroup(ExportMode mode) {
  TExportWorkerGroup group;
  return Run(group, mode);
}

// True means that no worker failed, not that something was exported: no active worker, no loader,
// an empty select and an empty result all give true. RowCount tells how many rows went out, and
// stays 0 for a delete by key alone.
bool TBaseExportData::Run(TExportWorkerGroup& group, ExportMode mode) {
  bool result = true;
  RowCount = 0;
  if (!group.AnyActive()) return true;
  if (!group.Loader) {
    qdl::messageDlg(QStringLiteral("Loader für Export nicht initialisiert"),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return true;
  }
  TBaseLoader& loader = *group.Loader;
  const QString select = BuildSelect();
  qdl::debugLog(QStringLiteral("Export"), select);
  if (select.isEmpty()) return true;

  int expected = 0;
  const QString count = BuildCountSelect(select);
  if (!count.isEmpty()) {
    loader.Open(count);
    if (loader.HasRow()) expected = loader.GetValue(QStringLiteral("CountRecords")).toInt();
    // The same loader runs the main select next, so the count query is closed first.
    loader.Close();
  }
  // Declared before the main select is opened, so the window also disappears when Open or a worker
  // throws.
  ProgressGuard progress;
  if (expected > 1) {
    ShowProgress(qdl::translateMessageText(QStringLiteral("Export läuft. Bitte warten...")),
                 expected);
    progress.shown = true;
  }
  loader.Open(select);
  if (!loader.HasRow() && mode == ExportMode::Delete) {
    // The source row is gone: the workers delete by the key alone.
    result = group.ExportAll(*this, mode);
  } else {
    while (loader.HasRow()) {
      // A rejected row is neither read, exported nor counted in RowCount, but the loop still moves
      // on and steps the progress.
      if (AcceptRow(loader)) {
        ReadRow(loader);
        // The first failure ends the run; rows already handed to the workers are not taken back
        // here.
        if (!group.ExportAll(*this, mode)) {
          result = false;
          break;
        }
        ++RowCount;
      }
      loader.Next();
      if (expected > 1) StepProgress();
    }
  }
  loader.Close();
  return result;
}

// Finds the result column's name in a select expression: "Nvl(a.X, 0) as SUMME" gives SUMME,
// "a.NAME" gives NAME and "a.NAME KURZ" gives KURZ. The alias is cut out first, so that dots and
// blanks in the expression before it no longer matter.
QString GetColumnValue(TBaseLoader& loader, const QString& expression) {
  QString name = expression;
  const qsizetype as = name.indexOf(QStringLiteral(" as "));
  if (as >= 0) name = name.mid(as + 4, 999);
  const qsizetype dot = name.indexOf(u'.');
  if (dot >= 0) name = name.mid(dot + 1);
  const qsizetype blank = name.indexOf(u' ');
  if (blank >= 0) name = name.mid(blank + 1);
  name = name.trimmed();
  return name.isEmpty() ? QString() : loader.GetValue(name);
}

// ---- workers ------------------------------------------------------------------------------

QString TBaseExportWorker::GetSectionName() const { return ClassName().mid(1); }

void TBaseExportWorker::ReadSettings() {
  Aktiv = GlobalIniReadBool(GetSectionName(), QStringLiteral("Aktiv"), false);
}

bool TBaseExportWorker::Connect() { return true; }

void TBaseExportWorker::Disconnect() {}

// The base reports failure, so an active worker class that does not override this ends the run at
// its first row.
bool TBaseExportWorker::Export(TBaseExportData& /*data*/, ExportMode /*mode*/) { return false; }

// Aktiv is cleared first, so a worker stays inactive if the ini files cannot be opened.
// ReadSettings must run between opening and closing them.
void TBaseExportWorker::Initialize() {
  Aktiv = false;
  if (OpenIniFiles()) {
    ReadSettings();
    CloseIniFiles();
  }
  if (Aktiv) Connect();
}

TExportWorkerGroup::TExportWorkerGroup() {
  if (ExportLoaderClass) Loader = ExportLoaderClass();
  if (ExportWorkerRegistration.Enabled && ExportWorkerRegistration.WorkerClass) {
    std::unique_ptr<TBaseExportWorker> worker = ExportWorkerRegistration.WorkerClass();
    worker->Initialize();
    Workers.push_back(std::move(worker));
  }
}

TExportWorkerGroup::~TExportWorkerGroup() {
  for (auto& worker : Workers)
    if (worker->Aktiv) worker->Disconnect();
}

bool TExportWorkerGroup::AnyActive() const {
  for (const auto& worker : Workers)
    if (worker->Aktiv) return true;
  return false;
}

// Inactive workers are skipped, and with none active the result is true. After a failure the
// remaining workers do not get the row.
bool TExportWorkerGroup::ExportAll(TBaseExportData& data, ExportMode mode) {
  bool result = true;
  for (auto& worker : Workers) {
    if (!worker->Aktiv) continue;
    result = worker->Export(data, mode);
    if (!result) break;
  }
  return result;
}

// ---- entry points -------------------------------------------------------------------------

namespace qdl {

// Registering a name again replaces its factory.
void registerExportDataClass(const QString& name, ExportDataFactory factory) {
  ExportDataClasses()[name] = std::move(factory);
}

// The pointer leads into the map and stays valid when further names are registered, since std::map
// does not move its entries.
const ExportDataFactory* findExportDataClass(const QString& name) {
  const auto found = ExportDataClasses().find(name);
  return found == ExportDataClasses().end() ? nullptr : &found->second;
}

}  // namespace qdl

bool ExportMasterData(const QString& exportDataClass, ExportMode mode, const QString& key,
                      const QString& firmaID, const ExportBeforeWrite& beforeWrite) {
  const qdl::ExportDataFactory* factory = qdl::findExportDataClass(exportDataClass);
  if (!factory)
    throw qdl::BaseError(
        QStringLiteral("Die Exportklasse %1 ist nicht registriert").arg(exportDataClass));
  std::unique_ptr<TBaseExportData> data = (*factory)();
  // The filter has to be set before the run, because Run builds the select from it.
  data->SetKeyFilter(key, firmaID);
  data->BeforeWrite = beforeWrite;
  return data->RunWithNewGroup(mode);
}

ExportMode GetExportMode(bool recordWasNew) {
  return recordWasNew ? ExportMode::Insert : ExportMode::Update;
}

// Building and at once destroying a group runs the worker's Initialize and, if it is active,
// Connect and Disconnect, without exporting anything.
void InitExportWorkers() { TExportWorkerGroup group; }
