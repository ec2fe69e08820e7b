#include "tests/support/StructureFixtures.h"

#include "framework/data/uSchemaRegistry.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <stdexcept>

namespace structuretest {

namespace {

// Order matters: a table that a foreign key references stands before the table that declares the
// key, as ADRESSE does before ADRESSE_EIGENSCHAFT. A step that drops a constraint finds it by
// name, so a name changed here must change there too.
QString allStandIns() {
  return QStringLiteral(R"(
create generator G_COMMON_ID;

create table LAND (ID integer not null, RVS integer, VKEY varchar(10) not null,
  constraint PK_LAND primary key (ID));

create table ADRESSE (ID integer not null, RVS integer, VKEY varchar(20) not null,
  ANREDE varchar(30), NAME1 varchar(50), NAME2 varchar(50), VORNAME varchar(50),
  STRASSE varchar(50), PLZ varchar(8), ORT varchar(50), PROVINZ varchar(3), LAND_ID integer,
  constraint PK_ADRESSE primary key (ID), constraint UK_ADRESSE unique (VKEY));

create table EIGENSCHAFT (ID integer not null, RVS integer, VKEY varchar(20) not null,
  constraint PK_EIGENSCHAFT primary key (ID));
create table ADRESSE_EIGENSCHAFT (ID integer not null, RVS integer, ADRESSE_ID integer,
  EIGENSCHAFT_ID integer, constraint PK_ADRESSE_EIGENSCHAFT primary key (ID),
  constraint FK_ADRESSE_EIGENS_ADRESSE foreign key (ADRESSE_ID) references ADRESSE (ID));

create table BEZIRK (ID integer not null, RVS integer, VKEY varchar(20) not null,
  constraint PK_BEZIRK primary key (ID));
create table MITGLIEDSCHAFT (ID integer not null, RVS integer, VKEY varchar(20),
  AUFNAHMEDATUM date, constraint PK_MITGLIEDSCHAFT primary key (ID));
create table MITGLIEDSCHAFT_ADRESSE (ID integer not null, RVS integer, MITGLIEDSCHAFT_ID integer,
  ADRESSE_ID integer, constraint PK_MITGLIEDSCHAFT_ADRESSE primary key (ID),
  constraint FK_MITGLIEDSCHAFT_ADR_MTIGLIED foreign key (MITGLIEDSCHAFT_ID)
    references MITGLIEDSCHAFT (ID));
create table MITGLIEDSCHAFT_FAELLIGKEIT (ID integer not null, RVS integer,
  MITGLIEDSCHAFT_ID integer, FAELLIGKEITSBETRAG double precision, BEZAHLT smallint,
  GUELTIG_VON timestamp, GUELTIG_BIS timestamp,
  constraint PK_MITGLIEDSCHAFT_FAELLIGKEIT primary key (ID),
  constraint FK_MITGLIEDSCHAFT_FAELL_MITGLI foreign key (MITGLIEDSCHAFT_ID)
    references MITGLIEDSCHAFT (ID));
create table SPENDE (ID integer not null, RVS integer, ADRESSE_ID integer,
  BETRAG double precision, constraint PK_SPENDE primary key (ID));

create table FIRMA (ID integer not null, RVS integer, NAME1 varchar(50), LFDJAHR integer,
  BHJAHR integer, constraint PK_FIRMA primary key (ID));
create table RECHTE_SPERRE (ID integer not null, RVS integer, KLASSE varchar(50),
  constraint PK_RECHTE_SPERRE primary key (ID));

create table BEGLEITDIENST (ID integer not null, RVS integer, ADRESSE_ID integer,
  LINIE varchar(50), constraint PK_BEGLEITDIENST primary key (ID));
create table FERIENTURNUS (ID integer not null, RVS integer, VKEY varchar(30),
  constraint PK_FERIENTURNUS primary key (ID));
create table FERIENTURNUS_TEILNEHMER (ID integer not null, RVS integer, FERIENTURNUS_ID integer,
  ADRESSE_ID integer, constraint PK_FERIENTURNUS_TEILNEHMER primary key (ID));
create table FERIENTURNUS_BETREUER (ID integer not null, RVS integer, FERIENTURNUS_ID integer,
  ADRESSE_ID integer, constraint PK_FERIENTURNUS_BETREUER primary key (ID));
create table TAETIGKEIT (ID integer not null, RVS integer, VKEY varchar(20),
  constraint PK_TAETIGKEIT primary key (ID));
create table BETREUUNG (ID integer not null, RVS integer, ADRESSE_ID integer,
  constraint PK_BETREUUNG primary key (ID));
create table BETREUUNG_TAETIGKEIT (ID integer not null, RVS integer, BETREUUNG_ID integer,
  TAETIGKEIT_ID integer, constraint PK_BETREUUNG_TAETIGKEIT primary key (ID));
create table BETREUUNG_MELDUNG (ID integer not null, RVS integer, BETREUUNG_ID integer,
  DATUM date, ART integer, MENGE double precision,
  constraint PK_BETREUUNG_MELDUNG primary key (ID));

create table KURSART (ID integer not null, RVS integer, VKEY varchar(20),
  constraint PK_KURSART primary key (ID));
create table KURS (ID integer not null, RVS integer, VKEY varchar(30), KURSART_ID integer,
  constraint PK_KURS primary key (ID));
create table FUNKTION (ID integer not null, RVS integer, VKEY varchar(20),
  constraint PK_FUNKTION primary key (ID));
create table KURS_TEILNEHMER (ID integer not null, RVS integer, KURS_ID integer,
  ADRESSE_ID integer, constraint PK_KURS_TEILNEHMER primary key (ID));
create table KURS_BETREUER (ID integer not null, RVS integer, KURS_ID integer, ADRESSE_ID integer,
  FUNKTION_ID integer, constraint PK_KURS_BETREUER primary key (ID));
create table KURS_TEILNEHMER_ANWESEND (ID integer not null, RVS integer,
  KURS_TEILNEHMER_ID integer, DATUM date, ABGERECHNET_BT smallint, ABGERECHNET_BT_DATUM date,
  constraint PK_KURS_TEILNEHMER_ANWESEND primary key (ID));
)");
}

std::unique_ptr<QTemporaryDir> makeDir() {
  // Called for its effect, not its result. When builtDatabase() finds a finished file in the run
  // folder it constructs no TestDatabase, so without this call a process could connect to its copy
  // before the Firebird root is prepared.
  testsupport::firebirdRoot();
  auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/qdl-structure-XXXXXX");
  // QTemporaryDir does not throw when it cannot create the folder; isValid() is the sign of it.
  if (!dir->isValid()) throw std::runtime_error("Cannot create a temporary folder");
  return dir;
}

// Each DDL statement commits on its own; with forced writes every commit waits for the disk,
// which makes a run through all steps take a minute. A missing gfix only costs time. One that
// runs is waited for until it ends (the test's time-out bounds a hang): QProcess's default of
// 30 s can run out on a busy machine, and a gfix killed amid its attachment leaves its share of
// the engine's locks on the file to a dead process while the build goes on with it.
void writeAsynchronously(const QString& path) {
  QProcess gfix;
  // The error text below is read from one channel, so what gfix writes to stderr has to arrive
  // there too.
  gfix.setProcessChannelMode(QProcess::MergedChannels);
  gfix.start("gfix", {"-write", "async", path, "-user", "SYSDBA"});
  if (!gfix.waitForStarted()) return;
  // The exit code means something only after a normal exit, so a crash is tested first.
  if (!gfix.waitForFinished(-1) || gfix.exitStatus() != QProcess::NormalExit ||
      gfix.exitCode() != 0)
    throw std::runtime_error("gfix -write async failed on " + path.toStdString() + ": " +
                             gfix.readAll().toStdString());
}

// System table names are blank-padded CHAR columns; untrimmed, the padding would end up in the
// joined lines. A NULL gives an empty string.
QString trimmedText(const QVariant& value) { return value.toString().trimmed(); }

// Server-made names (RDB$PRIMARY12, INTEG_34) differ from database to database.
QString stableName(const QString& name) {
  // Either prefix is enough for the star: INTEG_34 becomes "*", PK_LAND stays PK_LAND.
  return name.startsWith("RDB$") || name.startsWith("INTEG_") ? QStringLiteral("*") : name;
}

// The columns come in key order, because an index on (A,B) is not the same as one on (B,A). An
// empty or unknown index name matches no segment and gives an empty string.
QString indexColumns(db::Connection& connection, const QString& index) {
  auto query = connection.prepare(
      "select RDB$FIELD_NAME from RDB$INDEX_SEGMENTS where RDB$INDEX_NAME = :I "
      "order by RDB$FIELD_POSITION");
  query->setParam("I", index);
  query->open();
  QStringList columns;
  while (query->next()) columns << trimmedText(query->value(0));
  return columns.join(',');
}

}  // namespace

QString standInScript(const TSchemaRegistry& registry) {
  // Without the multiline option "^" matches only at the start of a statement, and "\s*" skips
  // line breaks left there by the splitting. From "create table LAND (ID ..." it captures LAND.
  static const QRegularExpression createTable(QStringLiteral("^\\s*create\\s+table\\s+(\\w+)"),
                                              QRegularExpression::CaseInsensitiveOption);
  QStringList kept;
  for (const QString& statement : qdl::splitSqlScript(allStandIns())) {
    const QRegularExpressionMatch match = createTable.match(statement);
    // Only a create table statement can be dropped. The generator does not match the pattern, so
    // it is kept whatever the registry holds.
    if (match.hasMatch() && registry.FindTable(match.captured(1))) continue;
    kept << statement;
  }
  return kept.join(QStringLiteral(";\n"));
}

QString oldestStructureScript(const TSchemaRegistry& registry) {
  QString script;
  for (const auto& table : registry.Tables()) script += table.OldestScript + ";\n";
  return script + standInScript(registry);
}

StructureDatabase::StructureDatabase() : dir_(makeDir()) {
  // Set before params() is called, which reads path_.
  path_ = dir_->filePath("structure.fdb");
  db::createFirebirdDatabase(params());
  writeAsynchronously(path_);
}

// No gfix run is needed here: Firebird keeps the write mode in the database file itself, so the
// copy inherits it from the build.
StructureDatabase::StructureDatabase(const QString& copyOf) : dir_(makeDir()) {
  path_ = dir_->filePath("structure.fdb");
  if (!QFile::copy(copyOf, path_)) throw std::runtime_error("Cannot copy the oldest structure");
  // QFile::copy takes over the permissions of the source; the copy must be writable whatever those
  // are.
  QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

// Defined here, where QTemporaryDir is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
StructureDatabase::~StructureDatabase() = default;

std::unique_ptr<StructureDatabase> StructureDatabase::oldest(const TSchemaRegistry& registry) {
  // The empty key stands for the build without work, so a caller of oldestAfter() that passes work
  // needs a key of its own. Two different works under one key would share whichever was built
  // first.
  return oldestAfter(registry, QString(), {});
}

std::unique_ptr<StructureDatabase> StructureDatabase::oldestAfter(
    const TSchemaRegistry& registry, const QString& key,
    const std::function<void(db::Connection&)>& work) {
  const QString script = oldestStructureScript(registry);
  // The script is part of the name, so that programs and cases with other registries never
  // share a build.
  const QString scriptHash = QString::fromLatin1(
      QCryptographicHash::hash(script.toUtf8(), QCryptographicHash::Sha1).toHex());
  // Capturing by reference is enough, since builtDatabase() calls the function before it returns
  // or not at all.
  const auto build = [&](const testsupport::TestDatabase& database) {
    writeAsynchronously(database.path());
    auto connection = database.connect();
    for (const QString& statement : qdl::splitSqlScript(script))
      connection->executeImmediate(statement);
    // Runs on the same connection, after the whole script. An exception from it leaves
    // builtDatabase() before the result is stored.
    if (work) work(*connection);
    // Closed before the file is copied, so that the copy holds everything written here.
    connection->close();
  };
  // The two-argument arg() replaces both places in one pass, so a "%1" inside key stays as it is.
  // The slash does no harm in a file name, because builtDatabase() hashes the key.
  const QString path = testsupport::builtDatabase(
      QStringLiteral("structure-oldest-%1/%2").arg(scriptHash, key), build);
  // make_unique cannot reach the private constructor.
  return std::unique_ptr<StructureDatabase>(new StructureDatabase(path));
}

db::ConnectionParams StructureDatabase::params() const {
  db::ConnectionParams params;
  params.kind = db::ServerKind::Firebird;
  params.database = path_;
  params.user = "SYSDBA";
  params.lockTimeoutSeconds = 2;
  return params;
}

std::unique_ptr<db::Connection> StructureDatabase::connect() const {
  auto connection = db::createConnection(params());
  connection->open();
  return connection;
}

void StructureDatabase::execute(const QString& sql) const {
  auto connection = connect();
  connection->executeImmediate(sql);
  connection->close();
}

QVariant StructureDatabase::value(const QString& sql) const {
  auto connection = connect();
  auto query = connection->prepare(sql);
  query->open();
  // Without a row the result is an invalid QVariant, for which isNull() is true as well, so a
  // caller that must tell this from a NULL column should use rows().
  return query->next() ? query->value(0) : QVariant();
}

void StructureDatabase::execute(std::initializer_list<const char*> statements) const {
  auto connection = connect();
  // A statement that throws ends the loop; those before it stay committed.
  for (const char* statement : statements)
    connection->executeImmediate(QString::fromUtf8(statement));
  connection->close();
}

QStringList StructureDatabase::rows(const QString& sql) const {
  auto connection = connect();
  // Qualified because the member rows() hides the free function of the same name.
  return structuretest::rows(*connection, sql);
}

QStringList rows(db::Connection& connection, const QString& sql) {
  auto query = connection.prepare(sql);
  query->open();
  QStringList rows;
  while (query->next()) {
    QStringList values;
    for (int i = 0; i < query->fieldCount(); ++i) {
      const QVariant value = query->value(i);
      // A row of 7, NULL and A becomes "7|null|A". Nothing is escaped, so the text "null" reads
      // the same as a NULL. Rows keep the order of the query.
      values << (value.isNull() ? QStringLiteral("null") : value.toString());
    }
    rows << values.join('|');
  }
  return rows;
}

QStringList describeTable(db::Connection& connection, const QString& table) {
  // Firebird stores unquoted names in upper case, and the comparison is exact. An unknown table
  // gives an empty list.
  const QString name = table.toUpper();
  QStringList lines;

  // Length is taken in characters where there is such a count, so the character set does not
  // change it. Missing numbers count as 0, and a NOT NULL flag on the column goes before that of
  // its domain. VKEY varchar(10) not null in LAND gives "column VKEY 37 0 10 0 0 0 not null".
  auto columns = connection.prepare(
      "select rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, coalesce(f.RDB$FIELD_SUB_TYPE, 0), "
      "coalesce(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH), coalesce(f.RDB$FIELD_PRECISION, 0), "
      "coalesce(f.RDB$FIELD_SCALE, 0), coalesce(f.RDB$SEGMENT_LENGTH, 0), "
      "coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) "
      "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
      "where rf.RDB$RELATION_NAME = :T");
  columns->setParam("T", name);
  columns->open();
  while (columns->next()) {
    QStringList parts{"column", trimmedText(columns->value(0))};
    for (int i = 1; i <= 6; ++i) parts << columns->value(i).toString();
    parts << (columns->value(7).toInt() == 1 ? "not null" : "null");
    lines << parts.join(' ');
  }

  // The path to a referenced table runs from the constraint through its reference row to the
  // unique or primary constraint it points at. The left joins keep keys that reference nothing.
  // NOT NULL is left out because the column lines show it.
  auto constraints = connection.prepare(
      "select c.RDB$CONSTRAINT_NAME, c.RDB$CONSTRAINT_TYPE, c.RDB$INDEX_NAME, "
      "r.RDB$DELETE_RULE, u.RDB$RELATION_NAME, u.RDB$INDEX_NAME "
      "from RDB$RELATION_CONSTRAINTS c "
      "left join RDB$REF_CONSTRAINTS r on r.RDB$CONSTRAINT_NAME = c.RDB$CONSTRAINT_NAME "
      "left join RDB$RELATION_CONSTRAINTS u on u.RDB$CONSTRAINT_NAME = r.RDB$CONST_NAME_UQ "
      "where c.RDB$RELATION_NAME = :T and c.RDB$CONSTRAINT_TYPE <> 'NOT NULL'");
  constraints->setParam("T", name);
  constraints->open();
  while (constraints->next()) {
    // indexColumns() opens a second query while this one is still being read, so the connection
    // must allow both at once.
    QStringList parts{"key", stableName(trimmedText(constraints->value(0))),
                      trimmedText(constraints->value(1)),
                      indexColumns(connection, trimmedText(constraints->value(2)))};
    // The referenced table is set only for a foreign key.
    if (!constraints->value(4).isNull()) {
      parts << "references" << trimmedText(constraints->value(4))
            << indexColumns(connection, trimmedText(constraints->value(5))) << "on delete"
            << trimmedText(constraints->value(3));
    }
    lines << parts.join(' ');
  }

  // Indexes behind keys are listed too, so the primary key of LAND shows up as a key line and as
  // an index line.
  auto indexes = connection.prepare(
      "select RDB$INDEX_NAME, coalesce(RDB$UNIQUE_FLAG, 0), coalesce(RDB$INDEX_TYPE, 0) "
      "from RDB$INDICES where RDB$RELATION_NAME = :T");
  indexes->setParam("T", name);
  indexes->open();
  while (indexes->next()) {
    const QString index = trimmedText(indexes->value(0));
    lines << QStringList{"index", stableName(index),
                         indexes->value(1).toInt() == 1 ? "unique" : "plain",
                         indexes->value(2).toInt() == 1 ? "descending" : "ascending",
                         indexColumns(connection, index)}
                 .join(' ');
  }

  // The queries set no order, so sorting makes two descriptions comparable. Column positions are
  // not part of the lines: tables that differ only in column order read the same.
  lines.sort();
  return lines;
}

}  // namespace structuretest
