#include "framework/data/uDBStrukturUpdateBase.h"

#include "framework/data/uBaseConfig.h"
#include "framework/data/uSchemaRegistry.h"

QString qdl::UpdateQuery::Text() const {
  QString text;
  for (const QString& line : SQL) text += line + u'\n';
  return text;
}

int qdl::structureLockTimeoutMinutes() { return 30; }

QString qdl::structureLogFileName(const QDateTime& time) {
  return QStringLiteral("DBUpdate_") + time.toString(QStringLiteral("yyyyddMMhhmmss")) +
         QStringLiteral(".txt");
}

TDBStrukturUpdateBase::TDBStrukturUpdateBase(db::Connection* connection,
                                             const QString& versionTableName)
    : VersionTableName(versionTableName), Connection(connection) {}

TDBStrukturUpdateBase::~TDBStrukturUpdateBase() = default;

bool TDBStrukturUpdateBase::UpdateStructure(int) { return true; }
bool TDBStrukturUpdateBase::UpdateData(int) { return true; }
int TDBStrukturUpdateBase::GetLastStructureStep() { return -1; }
int TDBStrukturUpdateBase::GetLastDataStep() { return -1; }
bool TDBStrukturUpdateBase::Execute() { return false; }

const TSchemaRegistry* TDBStrukturUpdateBase::SchemaRegistry() const {
  return schemaRegistry_ ? schemaRegistry_ : &qdl::schemaRegistry();
}

void TDBStrukturUpdateBase::CreateTable(const QString&, qdl::TableKey) {}
void TDBStrukturUpdateBase::DropTable(const QString&) {}
void TDBStrukturUpdateBase::AddPrimaryKey(const QString&, const QString&, const QString&) {}
void TDBStrukturUpdateBase::AddForeignKey(const QString&, const QString&, const QString&,
                                          const QString&, const QString&, const QString&) {}
void TDBStrukturUpdateBase::AddColumn(const QString&, const QString&, const QString&) {}
void TDBStrukturUpdateBase::DropColumn(const QString&, const QString&) {}
void TDBStrukturUpdateBase::CreateIndex(const QString&, const QString&, const QString&) {}
void TDBStrukturUpdateBase::CreateUniqueIndex(const QString&, const QString&, const QString&) {}
void TDBStrukturUpdateBase::UpdateColumn(const QString&, const QString&, const QString&) {}
void TDBStrukturUpdateBase::AddUniqueConstraint(const QString&, const QString&) {}
void TDBStrukturUpdateBase::AlterColumnType(const QString&, const QString&, const QString&) {}
bool TDBStrukturUpdateBase::ExecuteSQL(const QString&) { return false; }
QString TDBStrukturUpdateBase::MapType(const QString& Type) const { return Type; }
QString TDBStrukturUpdateBase::MapType(const QString& Type, TServerType) { return Type; }
TServerType TDBStrukturUpdateBase::ServerType() const { return GetServerType(*Connection); }
void TDBStrukturUpdateBase::AddLogLine(const QString& line) { StatementLog << line; }
void TDBStrukturUpdateBase::RecordLogin() {}
void TDBStrukturUpdateBase::ReadVersionTable() {}
void TDBStrukturUpdateBase::CheckConnectionString() {}
bool TDBStrukturUpdateBase::Lock() { return false; }
void TDBStrukturUpdateBase::Unlock() {}
void TDBStrukturUpdateBase::IncUpdateNumber(int) {}
void TDBStrukturUpdateBase::IncUpdateNumberData(int) {}
int TDBStrukturUpdateBase::RunStatement(qdl::UpdateQuery&, qdl::StatementLog, qdl::StatementKind) {
  return 0;
}
bool TDBStrukturUpdateBase::CreateNewDatabase() { return false; }
void TDBStrukturUpdateBase::CreateMissingTables() {}
bool TDBStrukturUpdateBase::RunLoops() { return false; }
void TDBStrukturUpdateBase::SaveLog() {}
bool TDBStrukturUpdateBase::TableExists(const QString&) { return false; }
void TDBStrukturUpdateBase::RenewLock() {}
