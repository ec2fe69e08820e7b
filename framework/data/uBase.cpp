/*
 * Keeps one table row in an object: builds the SQL from the class's settings and column list,
 * binds and reads the values, and turns SQL errors of a write into result codes. Initialize has to
 * follow construction, since the hooks it runs fill those settings. Lookups go through ReadCore,
 * OpenSelect and ReadFields and share one select cursor with Next. WriteData and DeleteData run
 * their hooks and statement between BeginOwnTransaction and EndOwnTransaction, which join a
 * running transaction or open and end their own. The record state picks INSERT or UPDATE, and the
 * version field makes an UPDATE miss a row changed meanwhile.
 */
#include "framework/data/uBase.h"

#include "base/uClock.h"
#include "base/uDebugLog.h"
#include "framework/data/uBaseStore.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/sql/BoundedRowLock.h"
#include "framework/sql/uConnectionGuard.h"
#include "framework/sql/uConnectionSetup.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uSqlErrors.h"
#include "framework/sql/uTransformSql.h"

#include <QtCore/QHash>

#include <algorithm>
#include <limits>

namespace {

// Zero is refused along with negatives because an integer key of 0 means "no key yet" (IsIDEmpty).
// The source text goes into the error, so a failing generator can be traced to its statement.
int checkedNewID(const QVariant& value, const QString& source) {
  // The generator is 64 bits wide, the keys 32: a value beyond them must not be cut into
  // another row's or a negative key.
  bool ok = false;
  // A NULL skips the conversion and leaves ok false, so it ends in the throw below. 2147483647
  // still passes, 2147483648 does not.
  const qlonglong key = value.isNull() ? 0 : value.toLongLong(&ok);
  if (ok && key >= 1 && key <= std::numeric_limits<int>::max()) return static_cast<int>(key);
  throw db::SqlError(
      QStringLiteral("Die Schlüsselquelle lieferte den Wert %1; ein Schlüssel muss zwischen 1 und "
                     "%2 liegen. Der Datensatz wurde nicht gespeichert.")
          .arg(value.isNull() ? QStringLiteral("NULL") : value.toString())
          .arg(std::numeric_limits<int>::max()),
      db::ErrorKind::Other, {}, 0, source);
}

// ---- TCustomID --------------------------------------------------------------------------

QString mustUseText(const TCustomID& record, const char* which) {
  return QStringLiteral("Für die Klasse %1 muss %2 verwendet werden")
      .arg(record.ClassName(), QString::fromLatin1(which));
}

// A column name joined to the table unless it is already qualified.
QString qualified(const QString& table, const QString& field) {
  // "ID" in table "Orders" becomes "Orders.ID", while "o.ID" stays as it is.
  return field.contains(u'.') ? field : table + u'.' + field;
}

}  // namespace

// The two kinds of key exclude each other. Throwing on the wrong accessor keeps a caller from
// filling the member that BindKey would not send.
void TCustomID::SetID(int value) {
  if (IsAlpha()) throw qdl::BaseError(mustUseText(*this, "IDAlpha"));
  ID = value;
}

int TCustomID::GetID() const {
  if (IsAlpha()) throw qdl::BaseError(mustUseText(*this, "IDAlpha"));
  return ID;
}

QString TCustomID::GetIDAlpha() const {
  if (!IsAlpha()) throw qdl::BaseError(mustUseText(*this, "ID"));
  return IDAlpha;
}

void TCustomID::SetIDAlpha(const QString& value) {
  if (!IsAlpha()) throw qdl::BaseError(mustUseText(*this, "ID"));
  IDAlpha = value;
}

// This test decides whether NewID draws a key, so 0 and the empty text cannot serve as real keys.
bool TCustomID::IsIDEmpty() const { return IsAlpha() ? IDAlpha.isEmpty() : ID == 0; }

// ---- construction ------------------------------------------------------------------------

TCustomBase::TCustomBase(db::Connection* connection)
    : NewIDSource(BaseConfig.NewIDSource),
      NewIDMode(BaseConfig.NewIDMode),
      connection_(connection ? connection : BaseConfig.Connection) {
  // The pool is referenced weakly and does not outlive its connection on this object's account;
  // the destructor has to lock it first. Without a connection the reference stays empty and
  // nothing is handed back.
  if (connection_) statementPool_ = connection_->statementPool();
}

TCustomBase::~TCustomBase() {
  // The reading statements go back to the connection for the next object of the class, unless
  // the connection has gone (then they go with this object, whose destructor closes a cursor
  // without throwing: a close may fail, and a destructor has nobody to tell).
  if (const std::shared_ptr<db::StatementPool> pool = statementPool_.lock()) {
    pool->give(std::move(selectQuery_));
    pool->give(std::move(utilityQuery_));
  }
  // By now the derived parts of the object are already destroyed, so the callback can use the
  // pointer to identify the object but must not reach into a derived class.
  if (onDestroy_) onDestroy_(this);
}

// Calls overridable hooks, which a base constructor could not reach in their derived versions;
// hence a separate step on the finished object. The hooks come first because the column loop and
// the final check depend on what they set.
void TCustomBase::Initialize() {
  // The default table name is the class name without its first letter, cut to 32 characters:
  // "TInvoice" gives "Invoice".
  defaultTableName_ = ClassName().mid(1, 32).trimmed();
  InitSettings();
  AfterInitSettings();
  // Large objects of the INSERT and UPDATE texts follow from the column list.
  for (const qdl::Column& column : Columns()) {
    // Read-only columns appear in neither the INSERT nor the UPDATE, so they have no parameter to
    // declare.
    if (column.has(qdl::Column::ReadOnly)) continue;
    if (column.has(qdl::Column::Memo))
      AddLobParam(column.name(), qdl::LobType::Clob);
    else if (column.type() == qdl::ColumnType::Blob)
      AddLobParam(column.name(), qdl::LobType::Blob);
  }
  // Tested after the hooks because they may switch FirmaIDActive on. An empty value would
  // otherwise end up in the default filter and in the written rows.
  if (FirmaIDActive && BaseConfig.FirmaID.isEmpty())
    throw qdl::BaseError(
        QStringLiteral("Ist FirmaIDActive, dann darf die BaseConfig.FirmaID nicht leer sein"));
}

void TCustomBase::InitSettings() {}

const qdl::ColumnList& TCustomBase::Columns() const {
  // Returned by reference, so the empty list has to outlive the call; objects without columns of
  // their own share this one.
  static const qdl::ColumnList none;
  return none;
}

QString TCustomBase::DefaultNumberColumn() const { return {}; }

TServerType TCustomBase::ServerType() const {
  // Without a connection the configured type is resolved instead, so SQL texts can be built before
  // a connection exists.
  return connection_ ? GetServerType(*connection_) : qdl::resolveServerType(TServerType::stCurrent);
}

QString TCustomBase::ServerSql(const QString& sql, const QStringList& lobParams) const {
  return connection_ ? TransformSql(sql, *connection_, lobParams)
                     : TransformSql(sql, ServerType(), lobParams);
}

// Entries have the form "name=type". An earlier entry of the same name is dropped, so the last
// call decides; in Initialize that is the column list, which overrides what the hooks registered.
void TCustomBase::AddLobParam(const QString& name, qdl::LobType type) {
  // The equals sign belongs to the prefix: without it, adding "NOTE" would also remove the entry
  // "NOTE2=...".
  const QString prefix = name + u'=';
  lobParams_.erase(std::remove_if(lobParams_.begin(), lobParams_.end(),
                                  [&](const QString& entry) { return entry.startsWith(prefix); }),
                   lobParams_.end());
  lobParams_ << prefix + LobTypeToText(type);
}

// ---- names and texts ---------------------------------------------------------------------

QString TCustomBase::GetTableName() const {
  // Snapshots ask for it once per row.
  return defaultTableName_.isNull() ? ClassName().mid(1, 32).trimmed() : defaultTableName_;
}

QString TCustomBase::GetFromClause() const { return GetTableName(); }

QString TCustomBase::GetSelectFields() const { return {}; }

// This filter is joined to the caller's condition in reads, counts and deletes. With
// ignoreFirmaID_ set, those statements reach rows of other FirmaID values too.
QString TCustomBase::GetDefaultWhere() const {
  if (!FirmaIDActive || ignoreFirmaID_) return {};
  return BuildSqlCondition(GetTableName() + u'.' + FirmaIDField, QStringLiteral("="),
                           BaseConfig.FirmaID, false, true, TServerType::stCurrent);
}

// INSERT and UPDATE both take their columns from here. The names double as parameter names, so a
// column added to this list also needs a value bound under exactly that name before the statement
// runs.
QStringList TCustomBase::WrittenColumns() const {
  QStringList columns;
  if (FirmaIDActive) columns << FirmaIDField;
  columns << ExtraWriteColumns();
  for (const qdl::Column& column : Columns())
    if (!column.has(qdl::Column::ReadOnly)) columns << column.name();
  return columns;
}

QStringList TCustomBase::ExtraWriteColumns() const { return {}; }

std::unique_ptr<TBaseStore> TCustomBase::CreateStore() const {
  return IsAlpha() ? std::make_unique<TBaseStoreAlpha>() : std::make_unique<TBaseStore>();
}

void TCustomBase::WriteExtrasToStore(TBaseStore&) const {}
void TCustomBase::ReadExtrasFromStore(const TBaseStore&) {}

// With key ID, version RVS and one column Name the text is "Insert into T (ID, RVS, Name) values
// (:ID, :RVS, :Name)". Both lists come from the same sequence, so names and parameters cannot get
// out of step.
QString TCustomBase::BuildInsertSQL() const {
  QStringList columns;
  // An identity key is assigned by the server during the insert and must not be named in the
  // statement.
  if (!IDField.isEmpty() && NewIDMode != TNewIDMode::niIdentity) columns << IDField;
  if (!RVSField.isEmpty()) columns << RVSField;
  if (AuditActive)
    columns << InsertUserField << InsertDateField << UpdateUserField << UpdateDateField;
  columns << WrittenColumns();
  QStringList params;
  for (const QString& column : columns) params << u':' + column;
  return QStringLiteral("Insert into %1 (%2) values (%3)")
      .arg(GetTableName(), columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

// The version field carries the optimistic lock. A record read with RVS 5 updates "where ID = :ID
// and RVS = :RVS"; if another write has raised the row to 6, no row matches and WriteDataUpdate
// answers bcRecordChanged.
QString TCustomBase::BuildUpdateSQL() const {
  QStringList sets;
  if (!RVSField.isEmpty())
    sets << RVSField + QStringLiteral(" = ") + RVSField + QStringLiteral(" + 1");
  QStringList columns;
  // The insert fields are written back as well, with the values the object holds, so they have to
  // be loaded or set before an update.
  if (AuditActive)
    columns << InsertUserField << InsertDateField << UpdateUserField << UpdateDateField;
  columns << WrittenColumns();
  for (const QString& column : columns) sets << column + QStringLiteral(" = :") + column;
  QString sql = QStringLiteral("Update %1 set %2 where %3 = :%3")
                    .arg(GetTableName(), sets.join(QStringLiteral(", ")), IDField);
  // Without StrictRVS a row whose version is still NULL is accepted too, such as one written by
  // something that does not fill the field.
  if (!RVSField.isEmpty()) {
    sql += StrictRVS ? QStringLiteral(" and %1 = :%1").arg(RVSField)
                     : QStringLiteral(" and (%1 = :%1 or %1 is NULL)").arg(RVSField);
  }
  return sql;
}

QString TCustomBase::BuildDeleteSQL() const {
  // Asked for each row deleted: built anew only when what it is made of changed.
  QString table = GetTableName();
  QString defaultWhere = GetDefaultWhere();
  // GetDefaultWhere can change during the object's life through ignoreFirmaID_ or
  // BaseConfig.FirmaID, which is why the filter is compared along with the names.
  if (deleteSql_.isNull() || table != deleteSqlTable_ || defaultWhere != deleteSqlWhere_ ||
      IDField != deleteSqlIDField_) {
    // The default filter applies besides the key, so a key outside the filter deletes nothing. The
    // parameter is called ID whatever the key field's name is, and DeleteData binds it under that
    // name.
    const QString where = BuildWhereClause(IDField + QStringLiteral(" = :ID"), defaultWhere);
    QString sql;
    // 13 is the 12 characters of "Delete from " plus the blank after the table name, so the text
    // is put together in one allocation.
    sql.reserve(13 + table.size() + where.size());
    sql.append(u"Delete from ").append(table).append(u' ').append(where);
    deleteSql_ = std::move(sql);
    deleteSqlTable_ = std::move(table);
    deleteSqlWhere_ = std::move(defaultWhere);
    deleteSqlIDField_ = IDField;
  }
  return deleteSql_;
}

// Also the form in which insertedKeys_ remembers a key, so both kinds of key fit one set.
QString TCustomBase::GetKeyText() const { return IsAlpha() ? IDAlpha : QString::number(ID); }

void TCustomBase::PrepareStatement(std::unique_ptr<db::Statement>& statement, const QString& sql) {
  // The same text keeps the prepared statement. A caller therefore binds its parameters again
  // before each run, as values of the previous run may still be set.
  if (statement && statement->sql() == sql) return;
  if (statement && statement->isOpen()) statement->close();
  statement = connection_->prepare(sql);
}

// ---- record state -------------------------------------------------------------------------

void TCustomBase::InitNewRecord() {
  // Resets key, version, state and audit fields but leaves the column values alone, which
  // PrepareCopy relies on.
  ID = 0;
  IDAlpha.clear();
  RVS = 0;
  FirmaID = BaseConfig.FirmaID;
  SetState(TRecordState::rsNew);
  // A fresh record counts as modified, so WriteData inserts it even if no column was touched.
  modified_ = true;
  InsertUser.clear();
  InsertDate = {};
  UpdateUser.clear();
  UpdateDate = {};
  detailsSaved_ = false;
  // The remembered keys belong to the record held until now; kept, they could make
  // TakeStandingInsert take a new record for one already stored.
  insertedKeys_.clear();
}

// The columns need their own pass because InitNewRecord does not touch them. The result is an
// empty record in state rsNew.
void TCustomBase::Clear() {
  for (const qdl::Column& column : Columns()) column.clear(*this);
  InitNewRecord();
}

void TCustomBase::Reset() {
  Clear();
  found_ = false;
}

// The column values stay, while key, version and audit fields are emptied: the next WriteData
// draws a new key and inserts the content as a second row.
void TCustomBase::PrepareCopy() { InitNewRecord(); }

// ---- reading ------------------------------------------------------------------------------

const QVariant& TCustomBase::CursorValue(const QString& field) const {
  // Three steps from cheap to dear: same text buffer, equal characters, then the statement's own
  // lookup, whose result is kept for the following rows. OpenSelect empties the list once another
  // statement delivers the rows.
  const db::Statement& cursor = *selectQuery_;
  // The names asked for are mostly the object's own field names, which share their text with
  // the names kept here: the same text is a match without comparing characters (the audit
  // fields' names are all of one length).
  for (const auto& [name, index] : namedFieldIndex_)
    if (name.constData() == field.constData() && name.size() == field.size())
      return cursor.valueRef(index);
  for (const auto& [name, index] : namedFieldIndex_)
    if (name == field) return cursor.valueRef(index);
  const int index = cursor.fieldIndex(field);
  if (index < 0) cursor.value(field);  // raises the statement's own error
  namedFieldIndex_.emplace_back(field, index);
  return cursor.valueRef(index);
}

// Takes over the cursor's current row, so selectQuery_ must be open and standing on one. The key
// is emptied first, since a class without a key field must not keep that of the previous row.
void TCustomBase::ReadFields() {
  const db::Statement& cursor = *selectQuery_;
  ID = 0;
  IDAlpha.clear();
  detailsSaved_ = false;
  if (!IDField.isEmpty()) {
    if (!IsAlpha()) {
      ID = GetFieldInteger(CursorValue(IDField));
    } else if (IDField.contains(u';')) {
      // A composite key is joined in the order of the field names: IDField "A;B" with the values 7
      // and 12 gives "7;12". Such a record can be read, but SetParams refuses to write it.
      QStringList parts;
      for (const QString& field : IDField.split(u';')) parts << GetFieldString(CursorValue(field));
      IDAlpha = parts.join(u';');
    } else {
      IDAlpha = GetFieldString(CursorValue(IDField));
    }
  }
  SetState(TRecordState::rsLoaded);
  // -1 marks a class without a version field and cannot be confused with the 0 of a new record.
  RVS = RVSField.isEmpty() ? -1 : GetFieldInteger(CursorValue(RVSField));
  // A loaded record also starts as modified, so WriteData sends its UPDATE without checking for
  // real changes.
  modified_ = true;
  if (AuditActive) {
    InsertUser = GetFieldString(CursorValue(InsertUserField));
    InsertDate = GetFieldDateTime(CursorValue(InsertDateField));
    UpdateUser = GetFieldString(CursorValue(UpdateUserField));
    UpdateDate = GetFieldDateTime(CursorValue(UpdateDateField));
  } else {
    InsertUser.clear();
    InsertDate = {};
    UpdateUser.clear();
    UpdateDate = {};
  }
  if (FirmaIDActive) FirmaID = GetFieldString(CursorValue(FirmaIDField));

  const qdl::ColumnList& columns = Columns();
  // The positions are resolved at the first row and reused while the sizes agree. If a missing
  // field throws halfway, the shorter list fails this test and is built anew next time.
  if (columnFieldIndex_.size() != columns.size()) {
    columnFieldIndex_.clear();
    // The cursor's names in one pass (the first of a repeated name counts, as in fieldIndex):
    // a table of sixty columns looked up one by one compares every pair.
    QHash<QString, int> positions;
    // This map matches names exactly, case included; a name it misses gets a second chance through
    // the statement's own lookup below.
    positions.reserve(cursor.fieldCount());
    for (int field = 0; field < cursor.fieldCount(); ++field) {
      QString name = cursor.fieldName(field);
      if (!positions.contains(name)) positions.insert(std::move(name), field);
    }
    for (const qdl::Column& column : columns) {
      int index = positions.value(column.name(), -1);
      if (index < 0) index = cursor.fieldIndex(column.name());  // a name in another case
      if (index < 0)
        throw db::SqlError(QStringLiteral("Feld %1 nicht gefunden").arg(column.name()),
                           db::ErrorKind::Misuse, {}, 0, cursor.sql());
      columnFieldIndex_.push_back(index);
    }
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const qdl::Column& column = columns[i];
    const QVariant& value = cursor.valueRef(columnFieldIndex_[i]);
    // For columns so flagged NULL becomes the marker value, which keeps it apart from a real 0.
    // SetParams passes the same flag on when the value is written.
    if (column.has(qdl::Column::NullMarker) && column.type() == qdl::ColumnType::Integer &&
        value.isNull())
      column.set(*this, qdl::kNullMarkerInt);
    else if (column.type() == qdl::ColumnType::Boolean && value.typeId() != QMetaType::Bool)
      column.set(*this, value.toInt() == 1);  // flags are small integers; only 1 is true
    else
      column.set(*this, value);
  }
}

bool TCustomBase::ReadCore(const QString& condition, const QString& order, bool closeAfter,
                           const std::function<void(db::Statement&)>& bind) {
  // The table name in front of the star keeps columns of joined tables out of the default list.
  QString selectList = GetSelectFields();
  if (selectList.isEmpty()) selectList = GetTableName() + QStringLiteral(".*");
  const QString sql = QStringLiteral("Select ") + selectList + QStringLiteral(" from ") +
                      GetFromClause() + u' ' + BuildWhereClause(condition, GetDefaultWhere()) +
                      u' ' + order;
  // A miss does not leave the previous record in place: the object is cleared to state rsNew.
  // Callers have to look at the result, because a WriteData after a miss would insert a new row.
  found_ = OpenSelect(ServerSql(sql, lobParams_), bind);
  if (found_)
    ReadFields();
  else
    Clear();
  // Left open, the cursor serves Next; closed, the object keeps the values already copied into its
  // fields.
  if (closeAfter) selectQuery_->close();
  return found_;
}

bool TCustomBase::OpenSelect(const QString& sql, const std::function<void(db::Statement&)>& bind) {
  // The field positions hold while the same prepared statement delivers the rows: a lookup by
  // key that runs again resolves none of its columns' names.
  const db::Statement* prepared = selectQuery_.get();
  try {
    const bool row = OpenWithReconnect(*connection_, selectQuery_, sql, bind);
    // A different statement object may deliver its columns in another order, so positions learned
    // from the old one would read wrong fields.
    if (selectQuery_.get() != prepared) {
      columnFieldIndex_.clear();
      namedFieldIndex_.clear();
    }
    return row;
  } catch (...) {
    // After a failure it is open which statement is in place, so the positions are given up here
    // as well.
    columnFieldIndex_.clear();
    namedFieldIndex_.clear();
    throw;
  }
}

// Closes the cursor after the first row, so Next cannot continue from here; use Open to walk
// through several rows.
bool TCustomBase::FindFirst(const QString& condition, const QString& order) {
  return ReadCore(condition, order, true);
}

// Open already delivers the first row. A loop handles that record first and then calls Next until
// it returns false, and ends with Close if it stops early.
bool TCustomBase::Open(const QString& condition, const QString& order) {
  return ReadCore(condition, order, false);
}

// The bind callback sets the parameters named in the condition. It may have to run again when the
// statement is repeated on a new connection, so it should do nothing but set parameters.
bool TCustomBase::OpenBound(const QString& condition, const QString& order,
                            const std::function<void(db::Statement&)>& bind) {
  return ReadCore(condition, order, false, bind);
}

bool TCustomBase::FindByID(int id) {
  if (IDField.isEmpty()) throw qdl::BaseError(QStringLiteral("ID-Feld nicht definiert"));
  // The key goes in as a parameter: the statement stays prepared for the next key, which makes
  // the caches' look-ups of many single rows cheap.
  return ReadCore(qualified(GetTableName(), IDField) + QStringLiteral(" = :FIND_ID"), QString(), true,
                  [id](db::Statement& statement) {
                    statement.setParam(QStringLiteral("FIND_ID"), id);
                  });
}

bool TCustomBase::FindByIDAlpha(const QString& id) {
  if (IDField.isEmpty()) throw qdl::BaseError(QStringLiteral("ID-Feld nicht definiert"));
  // An empty key keeps the text condition, which on Oracle also matches NULL.
  if (id.isEmpty())
    return FindFirst(BuildSqlCondition(qualified(GetTableName(), IDField), QStringLiteral("="), id,
                                       true, false, TServerType::stCurrent));
  // As in FindByID the key goes in as a parameter (upper-cased, as the text condition compares
  // it), so one prepared statement serves every key.
  const QString key = qdl::sqlUpperCase(id);
  return ReadCore(
      qualified(GetTableName(), IDField) + QStringLiteral(" = :FIND_ID"), QString(), true,
      [&key](db::Statement& statement) { statement.setParam(QStringLiteral("FIND_ID"), key); });
}

bool TCustomBase::Next() {
  // With no open cursor the outcome is the same as after the last row: the record is cleared and
  // false returned, so values needed later have to be copied before this call.
  bool row = false;
  if (selectQuery_ && selectQuery_->isOpen()) row = selectQuery_->next();
  if (row)
    ReadFields();
  else
    Clear();
  found_ = row;
  return row;
}

// The fields keep the last row read; just the found flag is taken back.
void TCustomBase::Close() {
  if (selectQuery_ && selectQuery_->isOpen()) selectQuery_->close();
  found_ = false;
}

// ---- counting and numbering ---------------------------------------------------------------

int TCustomBase::GetRecordCount(const QString& condition) {
  const QString selectList = GetSelectFields().trimmed();
  const QString where = BuildWhereClause(condition, GetDefaultWhere());
  // "distinct" is recognised by its eight letters at the start of the select list. Count(*) would
  // count the rows before duplicates are removed, so in that case the real selection runs and its
  // rows are counted here.
  const bool distinct =
      selectList.left(8).compare(QStringLiteral("distinct"), Qt::CaseInsensitive) == 0;
  const QString sql =
      distinct ? QStringLiteral("Select ") + selectList + QStringLiteral(" from ") +
                     GetFromClause() + u' ' + where
               : QStringLiteral("Select Count(*) from ") + GetFromClause() + u' ' + where;
  const bool row =
      OpenWithReconnect(*connection_, utilityQuery_, ServerSql(sql, lobParams_));
  int count = 0;
  if (distinct) {
    // OpenWithReconnect has already fetched the first row, so it is counted apart: three rows give
    // 1 here and 2 in the loop.
    if (row) ++count;
    while (utilityQuery_->next()) ++count;
  } else if (row) {
    count = utilityQuery_->value(0).toInt();
  }
  utilityQuery_->close();
  return count;
}

int TCustomBase::GetNextNumber(const QString& column, const QString& condition,
                               bool skipDefaultWhere) {
  // An empty column name falls back to the class's default. The number is merely read, not
  // reserved: two seats can draw the same one, and WriteDataNumbered handles the resulting
  // duplicate key.
  QString field = column;
  if (field.isEmpty()) field = DefaultNumberColumn();
  if (field.isEmpty()) throw qdl::BaseError(QStringLiteral("Der Feldname ist nicht definiert"));
  const QString where =
      BuildWhereClause(condition, skipDefaultWhere ? QString() : GetDefaultWhere());
  const QString sql = QStringLiteral("Select Max(") + field + QStringLiteral(") from ") +
                      GetFromClause() + u' ' + where;
  // On an empty selection Max yields NULL, which converts to 0, so numbering starts at 1. A
  // highest value of 41 gives 42.
  qint64 maximum = 0;
  if (OpenWithReconnect(*connection_, utilityQuery_, ServerSql(sql, lobParams_)))
    maximum = utilityQuery_->value(0).toLongLong();
  utilityQuery_->close();
  return static_cast<int>(maximum + 1);
}

// ---- transactions -------------------------------------------------------------------------

void TCustomBase::CheckConnection(bool force) {
  // An open connection is taken at its word and costs no round trip; force sends the small query
  // regardless and lets OpenWithReconnect repair the connection.
  if (!force && connection_->isOpen()) return;
  QString sql;
  switch (ServerType()) {
    case TServerType::stInterBase:
      sql = QStringLiteral("SELECT * FROM RDB$DATABASE");
      break;
    case TServerType::stOracle:
      sql = QStringLiteral("SELECT * FROM dual");
      break;
    default:
      sql = QStringLiteral("SELECT 1");
      break;  // MySQL and SQL Server know no dual table
  }
  OpenWithReconnect(*connection_, utilityQuery_, sql);
  utilityQuery_->close();
}

TBaseResult TCustomBase::StartTransaction() {
  try {
    CheckConnection();
    transactionDesc_ = InitTransactionDesc();
    connection_->startTransaction(transactionDesc_);
    // Set once the transaction really runs. WriteDataInsert remembers its keys while this flag
    // stands, because then the outcome of the commit is seen by this object.
    endsTransaction_ = true;
    return TBaseResult::bcOK;
  } catch (const db::SqlError& error) {
    LastErrorText.clear();
    LastErrorKind = error.kind();
    // A lost connection is reported by its code alone, with LastErrorText left empty; other errors
    // carry their message.
    if (IsConnectionLostError(error, ServerType())) {
      CloseConnection(*connection_);
      return TBaseResult::bcLostConnection;
    }
    LastErrorText = error.message();
    return TBaseResult::bcUnknownError;
  }
}

TBaseResult TCustomBase::EndTransaction(TBaseResult code) {
  // A commit asked for but not seen to run (someone else ended the transaction) is in doubt too.
  bool inDoubt = code == TBaseResult::bcOK;
  if (connection_->isOpen() && connection_->inTransaction()) {
    if (code == TBaseResult::bcOK) {
      try {
        connection_->commit();
        inDoubt = false;
      } catch (const db::SqlError& error) {
        // A commit that fails must not be reported as a save. Only a rollback that went through
        // says the commit did not stand.
        try {
          connection_->rollback();
          // With the rollback through, doubt remains only if the commit failed by losing the
          // connection, since the server may have finished it before the answer got lost. If the
          // rollback fails too, inDoubt simply stays true.
          inDoubt = error.isLostConnection();
        } catch (const db::SqlError&) {
        }
        code = ClassifyWriteError(error, QStringLiteral("Commit"));
      }
    } else {
      try {
        // A failing rollback is swallowed because the caller is to receive the code that led here,
        // not a follow-up error.
        connection_->rollback();
      } catch (const db::SqlError&) {
      }
    }
  }
  // While the commit is in doubt the keys are kept, so that a repeated WriteData can ask through
  // TakeStandingInsert whether the row is already there.
  if (!inDoubt) insertedKeys_.clear();
  endsTransaction_ = false;
  if (code == TBaseResult::bcLostConnection) CloseConnection(*connection_);
  return code;
}

TBaseResult TCustomBase::BeginOwnTransaction() {
  // Cleared before anything can return, so a failed start does not leave EndOwnTransaction ending
  // a transaction this call did not open.
  ownsTransaction_ = false;
  try {
    CheckConnection();
  } catch (const db::SqlError& error) {
    return ClassifyWriteError(error, QStringLiteral("BeginOwnTransaction"));
  }
  // A running transaction is joined and stays with whoever started it, which lets several objects
  // be saved or given up together.
  if (connection_->inTransaction()) return TBaseResult::bcOK;
  const TBaseResult code = StartTransaction();
  ownsTransaction_ = code == TBaseResult::bcOK;
  return code;
}

// In a joined transaction the code is passed through and nothing is rolled back here; the outer
// owner has to act on a failure. In an own transaction the commit may still turn bcOK into an
// error.
TBaseResult TCustomBase::EndOwnTransaction(TBaseResult code) {
  if (ownsTransaction_) code = EndTransaction(code);
  ownsTransaction_ = false;
  return code;
}

// The order counts: a lost connection is tested first and closes the connection, then the
// duplicate key. Those two speak through their code and leave LastErrorText empty; what remains
// gets its message stored and logged together with the statement.
TBaseResult TCustomBase::ClassifyWriteError(const db::SqlError& error, const QString& label) {
  LastErrorText.clear();
  LastErrorKind = error.kind();
  const TServerType type = ServerType();
  if (IsConnectionLostError(error, type)) {
    CloseConnection(*connection_);
    return TBaseResult::bcLostConnection;
  }
  if (IsDuplicateKeyError(error, type)) return TBaseResult::bcDoubleKey;
  LastErrorText = error.message();
  qdl::debugLog(label, error.message());
  if (!error.statement().isEmpty())
    qdl::debugLog(label + QStringLiteral(" - Sql"), error.statement());
  return TBaseResult::bcUnknownError;
}

// ---- writing ------------------------------------------------------------------------------

void TCustomBase::BindKey(db::Statement& statement, const QString& name) {
  if (IsAlpha())
    statement.setParam(name, IDAlpha);
  else
    statement.setParam(name, ID);
}

// Belongs between binding and executing, inside the write's transaction, because a row lock ends
// with its transaction. On servers that do not need it, it returns at once.
void TCustomBase::LockRowBeforeWrite() {
  if (!qdl::locksRowsBeforeWrite(ServerType())) return;
  qdl::lockRowsBeforeWrite(*connection_, GetTableName(), IDField,
                           IDField + QStringLiteral(" = :ID"),
                           {{QStringLiteral("ID"), IsAlpha() ? QVariant(IDAlpha) : QVariant(ID)}});
}

void TCustomBase::SetParams() {
  // writeQuery_ has to point at the statement about to run; the same binding serves INSERT and
  // UPDATE, matching the columns from WrittenColumns by name.
  db::Statement& statement = *writeQuery_;
  // A key of several fields has no single parameter to go into, so such classes can read but not
  // write through this path.
  if (IDField.isEmpty() || IDField.contains(u';'))
    throw qdl::BaseError(QStringLiteral("ID-Feld ist zusammengesetzt oder leer!"));
  const TServerType type = ServerType();
  // An identity INSERT has no key parameter, but an UPDATE of the same class needs it for its
  // where clause.
  if (!(NewIDMode == TNewIDMode::niIdentity && State() == TRecordState::rsNew))
    BindKey(statement, IDField);
  // In an INSERT this is the starting version, in an UPDATE the version last read, against which
  // the row is compared.
  if (!RVSField.isEmpty()) SetParamInteger(statement, RVSField, RVS, false, false, type);
  if (AuditActive) {
    SetParamString(statement, InsertUserField, InsertUser, false, type);
    SetParamDateTime(statement, InsertDateField, InsertDate);
    SetParamString(statement, UpdateUserField, UpdateUser, false, type);
    SetParamDateTime(statement, UpdateDateField, UpdateDate);
  }
  if (FirmaIDActive) SetParamString(statement, FirmaIDField, FirmaID, false, type);

  for (const qdl::Column& column : Columns()) {
    if (column.has(qdl::Column::ReadOnly)) continue;
    const QString& name = column.name();
    const QVariant value = column.get(*this);
    switch (column.type()) {
      case qdl::ColumnType::Integer:
        SetParamInteger(statement, name, value.toInt(), column.has(qdl::Column::ZeroAsNull),
                        column.has(qdl::Column::NullMarker), type);
        break;
      case qdl::ColumnType::BigInt:
        // The empty QVariant still carries its type, so the parameter goes out as a 64-bit NULL.
        if (column.has(qdl::Column::ZeroAsNull) && value.toLongLong() == 0)
          statement.setParam(name, QVariant(QMetaType::fromType<qint64>()));
        else
          statement.setParam(name, value);
        break;
      case qdl::ColumnType::Float:
        SetParamFloat(statement, name, value.toDouble(), type);
        break;
      case qdl::ColumnType::Boolean:
        SetParamBoolean(statement, name, value.toBool(), type);
        break;
      case qdl::ColumnType::String:
        // Memo texts take their own route, in keeping with the Clob entry Initialize made for
        // them.
        if (column.has(qdl::Column::Memo))
          SetParamMemo(statement, name, value.toString(), type);
        else
          SetParamString(statement, name, value.toString(), column.has(qdl::Column::EmptyAsNull),
                         type);
        break;
      case qdl::ColumnType::Date: {
        // An invalid date stands for "no date" and is written as NULL; the time case below does
        // the same.
        const QDate date = value.toDate();
        statement.setParam(
            name, date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>()));
        break;
      }
      case qdl::ColumnType::DateTime:
        SetParamDateTime(statement, name, value.toDateTime());
        break;
      case qdl::ColumnType::Time: {
        const QTime time = value.toTime();
        statement.setParam(
            name, time.isValid() ? QVariant(time) : QVariant(QMetaType::fromType<QTime>()));
        break;
      }
      case qdl::ColumnType::Blob: {
        // Null and empty differ here: a null byte array is written as NULL, an empty but existing
        // one as an empty value.
        const QByteArray bytes = value.toByteArray();
        statement.setParam(
            name, bytes.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes));
        break;
      }
    }
  }
}

void TCustomBase::PrepareNewIDSource() {
  // Identity keys are used on SQL Server alone; elsewhere the configured fallback replaces the
  // mode for good, which also changes whether BuildInsertSQL names the key column.
  if (NewIDMode == TNewIDMode::niIdentity && ServerType() != TServerType::stSqlServer)
    NewIDMode = BaseConfig.NewIDFallbackMode;
  QString sql;
  switch (NewIDMode) {
    case TNewIDMode::niStoredProc:
      sql = QStringLiteral("EXECUTE PROCEDURE ") + NewIDSource;
      break;
    case TNewIDMode::niIdentity:
      // Prepared here but not run by NewID: WriteDataInsert opens it after the INSERT, when the
      // server has assigned the key.
      sql = QStringLiteral("select cast(IDENT_CURRENT('%1') as INT)").arg(GetTableName());
      break;
    case TNewIDMode::niGenerator:
    case TNewIDMode::niQuarn:
      switch (ServerType()) {
        case TServerType::stInterBase:
          if (NewIDMode == TNewIDMode::niQuarn) {
            // Only a stand-in that offers the key functions through a view DUAL takes them.
            if (!connection_->params().dualKeyFunctions)
              throw qdl::BaseError(
                  QStringLiteral("niQuarn darf für interbase nicht verwendet werden"));
            sql = QStringLiteral("SELECT %1 %2 FROM dual").arg(NewIDSource, NewIDField);
            break;
          }
          // GEN_ID with step 1 advances the generator and returns the new value. The alias
          // NewIDField names the result column, under which NewID reads it.
          sql = QStringLiteral("SELECT GEN_ID(%1, 1) %2 FROM RDB$DATABASE")
                    .arg(NewIDSource, NewIDField);
          break;
        case TServerType::stOracle:
          sql = NewIDMode == TNewIDMode::niGenerator
                    ? QStringLiteral("SELECT %1.NextVal %2 FROM dual").arg(NewIDSource, NewIDField)
                    : QStringLiteral("SELECT %1 %2 FROM dual").arg(NewIDSource, NewIDField);
          break;
        default:
          break;
      }
      break;
    case TNewIDMode::niNone:
      break;
  }
  // Where no text was chosen, nothing is prepared, and NewID returns without setting a key.
  if (!sql.isEmpty()) newIDDataSet_ = connection_->prepare(sql);
  // Only now: a source that could not be prepared (a lost connection) is prepared again at the
  // next write instead of leaving that write without a key.
  newIDPrepared_ = true;
}

void TCustomBase::ReserveKeys(int count) {
  // A new request discards what is left of the previous block. The generator does not take those
  // keys back, so gaps in the numbering are normal.
  DropReservedKeys();
  // One key is one round trip either way; text keys and other sources take theirs one by one.
  if (count < 2 || IsAlpha() || NewIDMode != TNewIDMode::niGenerator || NewIDSource.isEmpty() ||
      ServerType() != TServerType::stInterBase)
    return;
  try {
    if (!reserveKeys_)
      reserveKeys_ = connection_->prepare(
          QStringLiteral("SELECT GEN_ID(%1, CAST(:KEYS AS INTEGER)) %2 FROM RDB$DATABASE")
              .arg(NewIDSource, NewIDField));
    reserveKeys_->setParam(QStringLiteral("KEYS"), count);
    reserveKeys_->open();
    const bool row = reserveKeys_->next();
    const QVariant last = row ? reserveKeys_->value(0) : QVariant();
    reserveKeys_->close();
    bool ok = false;
    const qlonglong end = last.toLongLong(&ok);
    // Without a usable number no block is set, and NewID goes on drawing its keys singly.
    if (!ok) return;
    // GEN_ID answers the last key of the block.
    reservedNext_ = end - count + 1;
    // The end lies one past the last key. Ten keys with the answer 110 give 101 as the first and
    // 111 as the end, so NewID hands out 101 to 110.
    reservedEnd_ = end + 1;
  } catch (const db::SqlError&) {
    // A failed reservation is no failed write: the keys are then fetched one at a time.
    DropReservedKeys();
  }
}

void TCustomBase::NewID() {
  if (!newIDPrepared_) PrepareNewIDSource();
  // An existing key is kept, whether the caller set it or an earlier attempt drew it, so repeating
  // a failed write does not use up another key.
  if (State() != TRecordState::rsNew || !IsIDEmpty()) return;
  if (NewIDMode == TNewIDMode::niNone || NewIDMode == TNewIDMode::niIdentity || !newIDDataSet_)
    return;
  // The block is used up before the generator is asked again, and its keys pass the same range
  // check as single ones.
  if (reservedNext_ < reservedEnd_ && NewIDMode == TNewIDMode::niGenerator) {
    ID = checkedNewID(QVariant(reservedNext_++), reserveKeys_->sql());
    return;
  }
  // Runs inside the write's transaction; a lost connection becomes the write's result code.
  newIDDataSet_->open();
  if (!newIDDataSet_->next()) {
    // Closed before throwing, so the next write finds the statement ready to be opened again.
    newIDDataSet_->close();
    throw db::SqlError(QStringLiteral("Die Schlüsselquelle lieferte keinen Wert"),
                       db::ErrorKind::Other, {}, 0, newIDDataSet_->sql());
  }
  // A stored procedure hands its text key back as a parameter and it is taken as it comes; a
  // selected value is first brought to the fixed length by FormatAlphaID.
  if (IsAlpha())
    IDAlpha = NewIDMode == TNewIDMode::niStoredProc
                  ? GetParamString(*newIDDataSet_, NewIDField)
                  : FormatAlphaID(GetFieldString(*newIDDataSet_, NewIDField));
  else
    ID = checkedNewID(newIDDataSet_->value(NewIDField), newIDDataSet_->sql());
  newIDDataSet_->close();
}

TBaseResult TCustomBase::WriteDataInsert() {
  try {
    // A valid auditTime_ takes precedence over the clock. Both fields have to be set before
    // SetParams, and TakeStandingInsert later recognises the row by them.
    if (AuditActive) {
      InsertUser = BaseConfig.OperatorName;
      InsertDate = auditTime_.isValid() ? auditTime_ : qdl::currentDateTime();
    }
    // Has to come before the INSERT is built: the first call may replace identity mode by the
    // fallback, and the text depends on the mode.
    NewID();
    if (!insertQuery_) {
      QString sql = ServerSql(BuildInsertSQL(), lobParams_);
      if (NewIDMode == TNewIDMode::niIdentity) {
        // Takes out the key's parameter and column if the text still carries them; a text without
        // them comes back unchanged.
        sql = RemoveColumnReference(sql, u':' + IDField + u',');
        sql = RemoveColumnReference(sql, IDField + u',');
      }
      insertQuery_ = connection_->prepare(sql);
    }
    // A borrowed pointer that tells SetParams which statement to fill; insertQuery_ stays the
    // owner.
    writeQuery_ = insertQuery_.get();
    SetParams();
    insertQuery_->execute();
    // The server's key is known only after the insert, so it is read here and put into the object.
    if (NewIDMode == TNewIDMode::niIdentity && newIDDataSet_) {
      newIDDataSet_->open();
      if (newIDDataSet_->next()) {
        if (IsAlpha())
          IDAlpha = newIDDataSet_->value(0).toString();
        else
          ID = newIDDataSet_->value(0).toInt();
      }
      newIDDataSet_->close();
    }
    // In a transaction of someone else the outcome is not seen here, so nothing is remembered. The
    // key is noted after a successful execute and matters if the commit then stays in doubt.
    if (endsTransaction_ && !IsIDEmpty()) insertedKeys_.insert(GetKeyText());
    return TBaseResult::bcOK;
  } catch (const db::SqlError& error) {
    const TBaseResult code = ClassifyWriteError(error, QStringLiteral("WriteDataInsert"));
    if (code == TBaseResult::bcUnknownError && newIDDataSet_)
      qdl::debugLog(NewIDMode == TNewIDMode::niStoredProc ? QStringLiteral("NewID - CommandText")
                                                          : QStringLiteral("NewID - Sql"),
                    newIDDataSet_->sql());
    return code;
  }
}

TBaseResult TCustomBase::WriteDataUpdate() {
  try {
    if (AuditActive) {
      UpdateUser = BaseConfig.OperatorName;
      UpdateDate = auditTime_.isValid() ? auditTime_ : qdl::currentDateTime();
    }
    // Prepared when there is none yet; changing a setting alone afterwards does not alter the
    // text.
    if (!updateQuery_)
      updateQuery_ = connection_->prepare(ServerSql(BuildUpdateSQL(), lobParams_));
    writeQuery_ = updateQuery_.get();
    SetParams();
    LockRowBeforeWrite();
    // Zero rows mean the key is gone or the version no longer matches. Both are reported as a
    // changed record, and WriteData then ends the transaction with that code.
    return updateQuery_->execute() == 0 ? TBaseResult::bcRecordChanged : TBaseResult::bcOK;
  } catch (const db::SqlError& error) {
    // Another seat holds or changed the row: the same answer as a version that no longer matches.
    if (qdl::isRecordConflictError(error, ServerType())) {
      LastErrorText.clear();
      return TBaseResult::bcRecordChanged;
    }
    return ClassifyWriteError(error, QStringLiteral("WriteDataUpdate"));
  }
}

TBaseResult TCustomBase::AfterWrite() { return TBaseResult::bcOK; }

TBaseResult TCustomBase::WriteData() {
  // Guards master-detail objects against a second save in a row; the failure paths below clear the
  // flag so that a failed save can be repeated.
  if (detailsSaved_)
    throw qdl::BaseError(QStringLiteral(
        "Interner Fehler: Master-Detail Objekte dürfen nicht mehrfach hintereinander gespeichert "
        "werden!"));
  if (State() == TRecordState::rsDeleted)
    throw qdl::BaseError(QStringLiteral(
        "Interner Fehler: Die Daten können nicht geschrieben werden, da bereits DeleteData "
        "aufgerufen wurde"));

  TBaseResult code = BeginOwnTransaction();
  if (code != TBaseResult::bcOK) {
    detailsSaved_ = false;
    return code;  // nothing is written outside a transaction
  }
  bool ranUpdate = false;
  try {
    if (modified_) {
      // Must run before the state is looked at, because it may turn rsNew into rsLoaded and so
      // make this write an UPDATE.
      code = TakeStandingInsert();
      if (code == TBaseResult::bcOK) {
        ranUpdate = State() == TRecordState::rsLoaded;
        code = State() == TRecordState::rsNew ? WriteDataInsert() : WriteDataUpdate();
      }
    }
    // Runs even if the record itself was not modified, so details can be saved alone. It is still
    // inside the transaction: a failure code here takes the main row back too, if the transaction
    // is this object's own.
    if (code == TBaseResult::bcOK) code = AfterWrite();
  } catch (...) {
    // Any code but bcOK makes EndTransaction roll back, so no transaction opened here is left
    // running when the exception leaves.
    EndOwnTransaction(TBaseResult::bcUnknownError);
    detailsSaved_ = false;
    throw;
  }
  code = EndOwnTransaction(code);
  if (code == TBaseResult::bcOK) {
    // The UPDATE raised the version in the row, and the object follows once the transaction has
    // ended well: 5 becomes 6 on both sides. Raised earlier, a rolled back write would leave the
    // object one ahead and its next update would find no row.
    if (ranUpdate) ++RVS;
  } else {
    detailsSaved_ = false;
  }
  return code;
}

TBaseResult TCustomBase::TakeStandingInsert() {
  // Concerns just a new record whose key was inserted before a commit of unknown outcome; other
  // records pass at once without a query.
  if (State() != TRecordState::rsNew || IsIDEmpty() || !insertedKeys_.contains(GetKeyText()))
    return TBaseResult::bcOK;
  try {
    QString sql = QStringLiteral("select 1 from %1 where %2 = :ID").arg(GetTableName(), IDField);
    // The audit fields tell this object's own row from one that another seat stored under the same
    // key.
    if (AuditActive)
      sql += QStringLiteral(" and %1 = :INSERTUSER and %2 = :INSERTDATE")
                 .arg(InsertUserField, InsertDateField);
    PrepareStatement(standsQuery_, sql);
    BindKey(*standsQuery_, QStringLiteral("ID"));
    if (AuditActive) {
      SetParamString(*standsQuery_, QStringLiteral("INSERTUSER"), InsertUser, false, ServerType());
      SetParamDateTime(*standsQuery_, QStringLiteral("INSERTDATE"), InsertDate);
    }
    standsQuery_->open();
    const bool stands = standsQuery_->next();
    standsQuery_->close();
    // The row is there, so the write continues as an UPDATE. The INSERT stored the version the
    // object still holds, so the version check fits.
    if (stands) SetState(TRecordState::rsLoaded);
    return TBaseResult::bcOK;
  } catch (const db::SqlError& error) {
    return ClassifyWriteError(error, QStringLiteral("TakeStandingInsert"));
  }
}

TBaseResult TCustomBase::WriteDataNumbered(const std::function<bool()>& renumber) {
  // renumber puts a new number into the record and returns false to give up. The first write
  // counts as well: with kNumberDraws at 5 there would be at most five writes. Results other than
  // bcDoubleKey end the loop.
  TBaseResult code = WriteData();
  // Each number that clashed was taken, so every draw reads a higher maximum; the bound keeps a
  // crowd of seats from holding one save for ever.
  for (int draw = 1;
       code == TBaseResult::bcDoubleKey && renumber && draw < kNumberDraws && renumber(); ++draw)
    code = WriteData();
  return code;
}

// ---- deleting -----------------------------------------------------------------------------

TBaseResult TCustomBase::CheckDelete() { return TBaseResult::bcOK; }
// BeforeDelete and AfterDelete run inside the delete's transaction, so a failure code from either
// undoes the delete if this object owns it; CheckDelete runs before the transaction begins.
TBaseResult TCustomBase::BeforeDelete() { return TBaseResult::bcOK; }
TBaseResult TCustomBase::AfterDelete() { return TBaseResult::bcOK; }

TBaseResult TCustomBase::DeleteData() {
  // Statement and key are fixed before CheckDelete, which may load another record into this object
  // or change its filter.
  const QString sql = BuildDeleteSQL();
  const int id = IsAlpha() ? 0 : GetID();
  const QString idAlpha = IsAlpha() ? GetIDAlpha() : QString();
  TBaseResult code = CheckDelete();
  if (code != TBaseResult::bcOK) return code;
  // A CheckDelete that read through this object must not change which row goes.
  if (IsAlpha())
    IDAlpha = idAlpha;
  else
    ID = id;

  code = BeginOwnTransaction();
  if (code != TBaseResult::bcOK) return code;
  try {
    code = BeforeDelete();
    // After BeforeDelete, which removes the record's own details, inside the delete's
    // transaction.
    if (code == TBaseResult::bcOK) code = CheckReferences();
    if (code == TBaseResult::bcOK) {
      PrepareStatement(deleteQuery_, ServerSql(sql, lobParams_));
      BindKey(*deleteQuery_, QStringLiteral("ID"));
      LockRowBeforeWrite();
      // Exactly one row must go. None means that the row was already deleted or lies outside the
      // default filter, and AfterDelete is then not called.
      code = deleteQuery_->execute() == 1 ? AfterDelete() : TBaseResult::bcRecordChanged;
    }
  } catch (const db::SqlError& error) {
    LastErrorText.clear();
    // Tested before the general classification, so that a row still in use gets its own code
    // instead of an unknown error. This also catches references CheckReferences does not know.
    if (IsForeignKeyError(error, ServerType()))
      code = TBaseResult::bcForeignKey;
    else if (qdl::isRecordConflictError(error, ServerType()))
      code = TBaseResult::bcRecordChanged;
    else
      code = ClassifyWriteError(error, QStringLiteral("DeleteData"));
  } catch (...) {
    EndOwnTransaction(TBaseResult::bcUnknownError);
    throw;
  }
  code = EndOwnTransaction(code);
  // Set after the transaction has ended well, so a failed delete leaves the record usable; from
  // then on WriteData refuses it.
  if (code == TBaseResult::bcOK) SetState(TRecordState::rsDeleted);
  return code;
}

TBaseResult TCustomBase::CheckReferences() {
  // Asks each table registered as pointing here for a row with this key and stops at the first
  // hit. One row is enough, so the rest of the result is not fetched.
  for (const qdl::SchemaReference& reference :
       qdl::schemaRegistry().ReferencesTo(GetTableName())) {
    auto query = connection_->prepare(
        ServerSql(QStringLiteral("select %1 from %2 where %1 = :ID")
                         .arg(reference.Column, reference.ReferencingTable), {}));
    BindKey(*query, QStringLiteral("ID"));
    query->open();
    const bool used = query->next();
    query->close();
    if (used) return TBaseResult::bcForeignKey;
  }
  return TBaseResult::bcOK;
}

TBaseResult TCustomBase::DeleteWhere(const QString& condition) {
  // Works on rows, not on the loaded record: no delete hooks and no CheckReferences run. If both
  // the condition and the default filter are empty, the whole table is emptied.
  const QString where = BuildWhereClause(condition, GetDefaultWhere());
  const QString sql = QStringLiteral("Delete from ") + GetTableName() + u' ' + where;
  // Where the server's own wait for a row lock has no bound (Oracle), the rows are locked first
  // with one, in the delete's transaction: one of its own when none runs.
  const QString lockColumn =
      IDField.isEmpty() || IDField.contains(u';') ? QStringLiteral("1") : IDField;
  QString lockWhere = where.trimmed();
  // The lock takes a bare condition, so the five letters of "where" are cut off: "where A = 1"
  // becomes "A = 1". Without a where clause "1 = 1" stands for every row.
  lockWhere = lockWhere.isEmpty() ? QStringLiteral("1 = 1") : lockWhere.mid(5).trimmed();
  // An empty lock text means the server needs no locking beforehand; then no transaction is opened
  // here.
  const bool lockFirst = !qdl::rowLockBeforeWrite(ServerType(), connection_->rowLockClause(),
                                                  GetTableName(), lockColumn, lockWhere)
                              .isEmpty();
  TBaseResult code = TBaseResult::bcOK;
  if (lockFirst) {
    code = BeginOwnTransaction();
    if (code != TBaseResult::bcOK) return code;
  }
  try {
    // Needed for the path without a lock, where BeginOwnTransaction has not checked the
    // connection.
    EnsureConnection(*connection_);
    PrepareStatement(deleteQuery_, ServerSql(sql, lobParams_));
    if (lockFirst)
      qdl::lockRowsBeforeWrite(*connection_, GetTableName(), lockColumn, lockWhere, {});
    // The number of rows is not looked at: matching none is a success here, unlike in DeleteData.
    deleteQuery_->execute();
  } catch (const db::SqlError& error) {
    LastErrorText.clear();
    code = IsForeignKeyError(error, ServerType())
               ? TBaseResult::bcForeignKey
               : ClassifyWriteError(error, QStringLiteral("DeleteData"));
  } catch (...) {
    if (lockFirst) EndOwnTransaction(TBaseResult::bcUnknownError);
    throw;
  }
  return lockFirst ? EndOwnTransaction(code) : code;
}

// ---- alpha and view classes ---------------------------------------------------------------

TBaseAlpha::TBaseAlpha(db::Connection* connection) : TBase(connection) { SetIsAlpha(true); }

TBaseView::TBaseView(db::Connection* connection) : TCustomBase(connection) { SetIsAlpha(true); }

void TBaseView::InitSettings() {
  TCustomBase::InitSettings();
  // Cleared after the inherited settings, which might fill them. Without both fields a view's rows
  // are read with an empty key and version -1, and SetParams refuses to write them.
  IDField.clear();
  RVSField.clear();
}

// View objects hold text keys, so the number is searched as text: 42 becomes "42".
bool TBaseView::FindByID(int id) { return FindByIDAlpha(QString::number(id)); }

// ---- plain routines -----------------------------------------------------------------------

QString GetResultCodeText(TBaseResult code) {
  // Only the low seven bits choose the name, so a code with higher bits set, such as 0x83, is
  // still named bcDoubleKey. The texts in brackets are the ones stored at the moment of the call.
  switch (static_cast<int>(code) & 0x7F) {
    case 0:
      return QStringLiteral("bcRecordChanged");
    case 1:
      return QStringLiteral("bcOK");
    case 3:
      return QStringLiteral("bcDoubleKey");
    case 4:
      return QStringLiteral("bcForeignKey");
    case 5:
      return QStringLiteral("bcNoPosition");
    case 6:
      return QStringLiteral("bcLostConnection");
    case 7:
      return QStringLiteral("bcCustomError (") + CustomErrorText + u')';
    default:
      return QStringLiteral("bcUnknownError (") + LastErrorText + u')';
  }
}

QString RemoveColumnReference(const QString& text, const QString& name) {
  // Starts at 1 because the character before a hit is inspected; a hit at position 0 would have
  // none.
  qsizetype from = 1;
  for (;;) {
    const qsizetype at = text.indexOf(name, from, Qt::CaseInsensitive);
    if (at < 0) return text;
    const QChar before = text.at(at - 1);
    // Accepts a hit just where a name can begin. Removing "ID," from "(KID, ID, X)" skips the end
    // of KID and takes the second hit. The comma that callers include in the name guards the other
    // end, and one occurrence is removed per call.
    if (before == u'(' || before == u' ' || before == u',' || before == u'\r' || before == u'\n') {
      QString result = text;
      return result.remove(at, name.length());
    }
    from = at + 1;
  }
}

QString FormatAlphaID(const QString& value) {
  // Of a 14-character value the first three are dropped, leaving the 11 that the padding below
  // aims at.
  const QString text = value.length() == 14 ? value.mid(3) : value;
  // Pads with zeros to 11 characters behind the prefix: "123" gets eight zeros and becomes
  // "00000000123". The max keeps the count from turning negative for longer texts, which stay
  // uncut.
  return BaseConfig.AlphaIDPrefix + QString(std::max<qsizetype>(0, 11 - text.length()), u'0') +
         text;
}
