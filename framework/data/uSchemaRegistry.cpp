#include "framework/data/uSchemaRegistry.h"

#include "framework/data/uDBStrukturUpdateBase.h"

#include <algorithm>

void TSchemaRegistry::AddTable(const QString& Name, const QString& FinalScript,
                               const QString& OldestScript) {
  for (auto& table : tables_) {
    if (table.Name.compare(Name, Qt::CaseInsensitive) == 0) {
      table = {Name, FinalScript, OldestScript};
      return;
    }
  }
  tables_.push_back({Name, FinalScript, OldestScript});
}

void TSchemaRegistry::AddUnchangedTable(const QString& Name, const QString& Script) {
  AddTable(Name, Script, Script);
}

void TSchemaRegistry::SetDataStepWork(int Number, qdl::SchemaStepWork Work) {
  dataSteps_[Number] = std::move(Work);
}

void TSchemaRegistry::AddStructureStep(int Number, qdl::SchemaStepWork Work) {
  structureSteps_[Number] = std::move(Work);
}

void TSchemaRegistry::SetCreationWork(const QString& Name, qdl::SchemaStepWork Work) {
  for (auto& [name, work] : creationWork_) {
    if (name == Name) {
      work = std::move(Work);
      return;
    }
  }
  creationWork_.emplace_back(Name, std::move(Work));
}

void TSchemaRegistry::AddReference(const QString& Table, const QString& ReferencingTable,
                                   const QString& Column) {
  for (const auto& reference : references_)
    if (reference.Table.compare(Table, Qt::CaseInsensitive) == 0 &&
        reference.ReferencingTable.compare(ReferencingTable, Qt::CaseInsensitive) == 0 &&
        reference.Column.compare(Column, Qt::CaseInsensitive) == 0)
      return;
  references_.push_back({Table, ReferencingTable, Column});
}

std::vector<qdl::SchemaReference> TSchemaRegistry::ReferencesTo(const QString& Table) const {
  std::vector<qdl::SchemaReference> found;
  for (const auto& reference : references_)
    if (reference.Table.compare(Table, Qt::CaseInsensitive) == 0) found.push_back(reference);
  return found;
}

const qdl::SchemaTable* TSchemaRegistry::FindTable(const QString& Name) const {
  for (const auto& table : tables_) {
    if (table.Name.compare(Name, Qt::CaseInsensitive) == 0) return &table;
  }
  return nullptr;
}

const qdl::SchemaStepWork* TSchemaRegistry::FindDataStepWork(int Number) const {
  const auto found = dataSteps_.find(Number);
  return found == dataSteps_.end() ? nullptr : &found->second;
}

void TSchemaRegistry::RetryStructureStep(int Number, qdl::SchemaStepPending Pending) {
  retriedSteps_[Number] = std::move(Pending);
}

const qdl::SchemaStepWork* TSchemaRegistry::FindStructureStep(int Number) const {
  const auto found = structureSteps_.find(Number);
  return found == structureSteps_.end() ? nullptr : &found->second;
}

int TSchemaRegistry::LastStructureStep(int base) const {
  if (structureSteps_.empty()) return base;
  return std::max(base, structureSteps_.rbegin()->first);
}

QStringList TSchemaRegistry::FinalScripts() const {
  QStringList scripts;
  for (const auto& table : tables_) scripts << table.FinalScript;
  return scripts;
}

void TSchemaRegistry::Clear() {
  tables_.clear();
  dataSteps_.clear();
  structureSteps_.clear();
  retriedSteps_.clear();
  creationWork_.clear();
  references_.clear();
}

QStringList qdl::splitSqlScript(const QString& script) {
  QStringList statements;
  QString current;
  QChar quote;
  for (const QChar c : script) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u';') {
      if (!current.trimmed().isEmpty()) statements << current.trimmed();
      current.clear();
      continue;
    }
    current += c;
  }
  if (!current.trimmed().isEmpty()) statements << current.trimmed();
  return statements;
}

TSchemaRegistry& qdl::schemaRegistry() {
  static TSchemaRegistry registry;
  return registry;
}

void RegisterFrameworkSchema(TSchemaRegistry& registry) {
  // The version table as the engine completes it: the lock columns and, on Firebird, the last
  // connection string were added to it over time; the lock's attachment came with a step.
  registry.AddTable(QStringLiteral("Version"),
                    QStringLiteral("Create Table Version (UpdateNumber Integer, UpdateNumberData "
                                   "Integer, Lastmodification Date, WorkInProgress SmallInt, "
                                   "WorkUser varchar(200), WorkSince Timestamp, "
                                   "LastConnectionString VarChar(%1), WorkAttachment BigInt, "
                                   "WorkAttachmentUser varchar(63))")
                        .arg(qdl::kConnectionStringLength),
                    QStringLiteral("Create Table Version (UpdateNumber Integer, UpdateNumberData "
                                   "Integer, Lastmodification Date, WorkInProgress SmallInt, "
                                   "WorkUser varchar(200))"));
  registry.AddStructureStep(qdl::kLockAttachmentStep, [](TDBStrukturUpdateBase& engine) {
    // Firebird only: the lock names the holder's attachment, which the other servers lack.
    if (engine.ServerType() != TServerType::stInterBase) {
      engine.Changed = true;
      return;
    }
    engine.AddColumn(QStringLiteral("Version"), QStringLiteral("WorkAttachment"),
                     QStringLiteral("BigInt"));
    if (!engine.Changed) return;
    engine.AddColumn(QStringLiteral("Version"), QStringLiteral("WorkAttachmentUser"),
                     QStringLiteral("varchar(63)"));
  });
  registry.AddStructureStep(qdl::kConnectionStringStep, [](TDBStrukturUpdateBase& engine) {
    // The engine adds the column on Firebird only, and there at once in this width.
    const QString version = QStringLiteral("Version");
    const QString column = QStringLiteral("LastConnectionString");
    if (engine.HasColumn(version, column) == true)
      engine.AlterColumnType(version, column,
                             QStringLiteral("VarChar(%1)").arg(qdl::kConnectionStringLength));
    engine.Changed = true;
  });
  registry.AddUnchangedTable(
      QStringLiteral("UserLoginList"),
      QStringLiteral(
          "create table UserLoginList (LoginUserName varChar(120) not null, LoginComputerName "
          "varChar(32) not null, LoginTime Date, constraint PK_USERLOGINLIST Primary key "
          "(LoginUserName, LoginComputerName))"));
  // As structure step 59 makes it; no oldest form.
  registry.AddTable(QStringLiteral("PROTOKOLL"),
                    QStringLiteral("Create Table PROTOKOLL (ID INTEGER NOT NULL, RVS INTEGER, "
                                   "BEFEHL VARCHAR(100), MELDUNG VARCHAR(250), INSERTUSER "
                                   "VARCHAR(16), INSERTDATE TIMESTAMP, UPDATEUSER VARCHAR(16), "
                                   "UPDATEDATE TIMESTAMP);\n"
                                   "Alter Table PROTOKOLL add constraint PK_PROTOKOLL primary key "
                                   "(ID)"));
  // Older than the structure steps, and unchanged by them.
  registry.AddUnchangedTable(
      QStringLiteral("SPRACHE"),
      QStringLiteral(
          "Create Table SPRACHE (ID INTEGER NOT NULL, RVS INTEGER, VKEY VARCHAR(10) NOT NULL, "
          "BESCHREIBUNG_1 VARCHAR(30), BESCHREIBUNG_2 VARCHAR(30), BESCHREIBUNG_3 VARCHAR(30), "
          "BESCHREIBUNG_4 VARCHAR(30), BESCHREIBUNG_5 VARCHAR(30), SPRACHENUMMER INTEGER, "
          "DOKUMENTSPRACHE INTEGER);\n"
          "Alter Table SPRACHE add constraint PK_SPRACHE primary key (ID);\n"
          "Alter Table SPRACHE add constraint UK_SPRACHE unique (VKEY)"));
  // As structure step 21 makes it; no oldest form.
  registry.AddTable(QStringLiteral("PROGRAMMHILFE"),
                    QStringLiteral("Create Table PROGRAMMHILFE (ID INTEGER NOT NULL, RVS INTEGER, "
                                   "VKEY Integer, FORM VARCHAR(150), COMPONENT VARCHAR(150), "
                                   "TEXT BLOB SUB_TYPE 1 SEGMENT SIZE 80);\n"
                                   "Alter Table PROGRAMMHILFE add constraint PK_PROGRAMMHILFE "
                                   "primary key (ID)"));
  // As structure step 44 makes it; no oldest form.
  registry.AddTable(QStringLiteral("GRID_LAYOUT"),
                    QStringLiteral("Create Table GRID_LAYOUT (ID INTEGER NOT NULL, RVS INTEGER, "
                                   "LAYOUT_NAME VARCHAR(100), COMPONENT_NAME VARCHAR(128), "
                                   "FORM_NAME VARCHAR(128), OPERATOR VARCHAR(16), LAYOUT BLOB "
                                   "SUB_TYPE 1 SEGMENT SIZE 512, IS_STANDARD SMALLINT);\n"
                                   "Alter Table GRID_LAYOUT add constraint PK_GRID_LAYOUT primary "
                                   "key (ID);\n"
                                   "create index GRID_LAYOUT_IDX1 on GRID_LAYOUT (OPERATOR);\n"
                                   "create index GRID_LAYOUT_IDX2 on GRID_LAYOUT (FORM_NAME)"));
  // Older than the structure steps, which never touch them. A value is as long as its control
  // allows, so it is a text BLOB; the value rows are found by their preset.
  registry.AddUnchangedTable(
      QStringLiteral("VORBELEGUNG"),
      QStringLiteral(
          "Create Table VORBELEGUNG (ID INTEGER NOT NULL, RVS INTEGER, VKEY VARCHAR(100) NOT NULL, "
          "OPERATOR VARCHAR(30), STANDARD INTEGER, CONTAINER VARCHAR(250));\n"
          "Alter Table VORBELEGUNG add constraint PK_VORBELEGUNG primary key (ID)"));
  registry.AddUnchangedTable(
      QStringLiteral("VORBELEGUNG_KOMPONENTE"),
      QStringLiteral(
          "Create Table VORBELEGUNG_KOMPONENTE (ID INTEGER NOT NULL, RVS INTEGER, KOMPONENTENNAME "
          "VARCHAR(100), KOMPONENTENWERT BLOB SUB_TYPE 1 SEGMENT SIZE 80, "
          "VORBELEGUNG_ID INTEGER);\n"
          "Alter Table VORBELEGUNG_KOMPONENTE add constraint PK_VORBELEGUNG_KOMPONENTE primary key "
          "(ID);\n"
          "create index VORBELEGUNG_KOMPONENTE_IDX1 on VORBELEGUNG_KOMPONENTE (VORBELEGUNG_ID)"));
}
