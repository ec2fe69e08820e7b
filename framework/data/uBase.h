#pragma once
// The persistence core. A record object holds one row of its table in plain fields, builds its
// own SELECT, INSERT, UPDATE and DELETE texts from its column list, reads rows through a cursor,
// fetches new keys, and writes and deletes inside a transaction with optimistic locking on the
// row version RVS. Writes and deletes report their outcome as a TBaseResult; reads let database
// errors rise (after restoring a lost connection).
//
// Records are made in two phases so that the settings hook can be virtual:
//   auto adresse = qdl::createRecord<TAdresse>(connection);

#include "framework/data/uBaseConfig.h"
#include "framework/data/uBaseTypes.h"
#include "framework/data/uColumns.h"
#include "framework/sql/uSqlParams.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QDateTime>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

// Declares the stable class name of a record class (stored data is keyed by it; never RTTI).
#define QDL_RECORD_CLASS(Name)                                       \
 public:                                                             \
  static QString StaticClassName() { return QStringLiteral(#Name); } \
  QString ClassName() const override { return StaticClassName(); }   \
                                                                     \
 private:

class TBaseStore;

// The key of a row: an integer ID, or for alpha classes a text key (several key columns joined
// with ";").
class TCustomID {
 public:
  virtual ~TCustomID() = default;

  virtual QString ClassName() const = 0;

  virtual void SetID(int value);
  virtual int GetID() const;
  QString GetIDAlpha() const;
  void SetIDAlpha(const QString& value);
  bool IsIDEmpty() const;

  // The class keys its rows by IDAlpha instead of ID.
  bool IsAlpha() const { return isAlpha_; }
  TRecordState State() const { return state_; }
  // Snapshots hand a row's state back to their record; detail lists turn rows into new ones.
  void SetState(TRecordState state) { state_ = state; }

  // The key columns.
  int ID = 0;
  QString IDAlpha;

 protected:
  // Set by the alpha classes after construction and by snapshots from their record.
  void SetIsAlpha(bool value) { isAlpha_ = value; }

 private:
  bool isAlpha_ = false;
  TRecordState state_ = TRecordState::rsNew;
};

class TCustomBase : public TCustomID {
 public:
  explicit TCustomBase(db::Connection* connection = nullptr);
  ~TCustomBase() override;
  TCustomBase(const TCustomBase&) = delete;
  TCustomBase& operator=(const TCustomBase&) = delete;

  // Second construction phase (qdl::createRecord): settings hook, derived lists, company check.
  void Initialize();

  int GetRecordCount(const QString& condition = {});
  // The largest value of the column plus one (1 when there is none). An empty column means the
  // visible-key column of a keyed class. A failed query raises: a key is never -1.
  int GetNextNumber(const QString& column = {}, const QString& condition = {},
                    bool skipDefaultWhere = false);
  void AddLobParam(const QString& name, qdl::LobType type);

  void CheckConnection(bool force = false);
  TBaseResult StartTransaction();
  TBaseResult EndTransaction(TBaseResult code);
  TBaseResult BeginOwnTransaction();
  QString GetKeyText() const;

  // Runs WriteData; while a number the caller assigned meets a duplicate key (another seat took
  // it meanwhile), `renumber` assigns the next free one and the save is tried again, at most
  // kNumberDraws times in all. `renumber` answers false when the next free number is the one
  // assigned: then the key that clashed is another, and drawing again would not help.
  TBaseResult WriteDataNumbered(const std::function<bool()>& renumber);
  static constexpr int kNumberDraws = 10;

  db::Connection* Connection() const { return connection_; }  // not owned
  // The object started the running transaction itself (between BeginOwnTransaction and
  // EndOwnTransaction).
  bool OwnsTransaction() const { return ownsTransaction_; }
  const db::TransactionOptions& TransactionDesc() const { return transactionDesc_; }
  // "NAME=ORACLOB" / "NAME=ORABLOB", filled by AddLobParam.
  const QStringList& LobParams() const { return lobParams_; }
  // Set on a master by its detail lists while they save: a second save without a read or Clear
  // in between is refused.
  bool DetailsSaved() const { return detailsSaved_; }
  void SetDetailsSaved(bool value) { detailsSaved_ = value; }
  // The last read delivered a row.
  bool Found() const { return found_; }
  // The row is to be written: WriteData runs no statement without it. Edit forms and detail
  // lists set it from their change tests.
  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  // Masters read without their detail lists (lookups, caches).
  bool SkipDetails() const { return skipDetails_; }
  void SetSkipDetails(bool value) { skipDetails_ = value; }
  // Reads and deletes leave out the company condition.
  bool IgnoreFirmaID() const { return ignoreFirmaID_; }
  void SetIgnoreFirmaID(bool value) { ignoreFirmaID_ = value; }
  // Called once by the destructor; the class collector forgets the object through it.
  const std::function<void(TCustomBase*)>& OnDestroy() const { return onDestroy_; }
  void SetOnDestroy(std::function<void(TCustomBase*)> handler) { onDestroy_ = std::move(handler); }
  // The statement of the last insert or update (the one SetParams binds), and of the last delete;
  // null before the first. What a failed write ran can be read from them.
  db::Statement* WriteQuery() const { return writeQuery_; }
  db::Statement* DeleteQuery() const { return deleteQuery_.get(); }

  // Settings (InitSettings) and the framework's columns; the table's own columns follow in the
  // record classes.
  QString FirmaID;
  QString IDField = QStringLiteral("ID");
  QString RVSField = QStringLiteral("RVS");
  QString InsertDateField = QStringLiteral("INSERTDATE");
  QString InsertUserField = QStringLiteral("INSERTUSER");
  QString UpdateDateField = QStringLiteral("UPDATEDATE");
  QString UpdateUserField = QStringLiteral("UPDATEUSER");
  QString FirmaIDField = QStringLiteral("FIRMAID");
  QString NewIDField = QStringLiteral("ID");
  QString NewIDSource;
  TNewIDMode NewIDMode = TNewIDMode::niStoredProc;
  int RVS = 0;
  bool AuditActive = false;
  QString InsertUser;
  QDateTime InsertDate;
  QString UpdateUser;
  QDateTime UpdateDate;
  bool FirmaIDActive = false;
  // The UPDATE demands the row version read with the row strictly (no "or RVS is NULL").
  bool StrictRVS = false;

  virtual QString GetTableName() const;
  virtual QString GetFromClause() const;
  virtual QString GetDefaultWhere() const;

  // The table's own columns (without key, version, audit and company columns).
  virtual const qdl::ColumnList& Columns() const;
  // A new, empty snapshot of this table's rows (Store classes).
  virtual std::unique_ptr<TBaseStore> CreateStore() const;
  // Snapshots carry the framework fields that subclasses add: the visible key of keyed records,
  // row numbers, sort key and parent key of detail rows.
  virtual bool IsKeyedRecord() const { return false; }
  virtual bool IsDetailRecord() const { return false; }
  virtual void WriteExtrasToStore(TBaseStore& store) const;
  virtual void ReadExtrasFromStore(const TBaseStore& store);

 protected:
  virtual TBaseResult WriteDataInsert();
  virtual TBaseResult WriteDataUpdate();
  virtual QString GetSelectFields() const;
  virtual QString BuildInsertSQL() const;
  virtual QString BuildUpdateSQL() const;
  virtual QString BuildDeleteSQL() const;
  // Framework columns a subclass adds to the INSERT and UPDATE texts (visible key, sort key, ...);
  // it binds them in its SetParams.
  virtual QStringList ExtraWriteColumns() const;
  virtual void InitNewRecord();
  virtual void ReadFields();
  virtual void SetParams();
  virtual void Clear();
  virtual TBaseResult EndOwnTransaction(TBaseResult code);
  virtual bool FindFirst(const QString& condition, const QString& order = {});
  virtual bool FindByID(int id);
  virtual bool FindByIDAlpha(const QString& id);
  virtual bool Open(const QString& condition, const QString& order = {});
  virtual bool Next();
  virtual void Close();
  virtual TBaseResult CheckDelete();
  virtual TBaseResult DeleteData();
  virtual TBaseResult DeleteWhere(const QString& condition);
  virtual TBaseResult BeforeDelete();
  virtual TBaseResult AfterDelete();
  virtual void Reset();
  virtual TBaseResult WriteData();
  virtual void PrepareCopy();
  virtual TBaseResult AfterWrite();
  virtual void NewID();
  virtual void InitSettings();
  // Runs right after InitSettings, for base classes that derive defaults from what the table
  // class set there.
  virtual void AfterInitSettings() {}
  // Column of the visible key for GetNextNumber without a column; keyed classes answer it.
  virtual QString DefaultNumberColumn() const;

  // Open with the parameters the condition names (":NAME") bound by `bind`: a read repeated for
  // other values keeps its prepared statement.
  bool OpenBound(const QString& condition, const QString& order,
                 const std::function<void(db::Statement&)>& bind);
  // Opens `sql` (already rewritten for the server) on the select cursor, reconnecting while the
  // connection is lost; true when a first row came (not yet read into the fields).
  bool OpenSelect(const QString& sql, const std::function<void(db::Statement&)>& bind = {});
  // The cursor of the last read, for classes that read extra columns in ReadFields; null
  // before the first.
  db::Statement* SelectQuery() const { return selectQuery_.get(); }
  // For reads that step the cursor themselves (LocateVKey).
  void SetFound(bool value) { found_ = value; }
  // Takes keys for the next `count` new rows in one round trip where the key source hands out a
  // block at once (a Firebird generator, whose GEN_ID reserves the block for this seat alone);
  // NewID hands them out before it asks the source again. A key left unused is a gap, as a
  // generator leaves one for every rolled-back insert. A reservation that fails leaves the keys
  // to NewID, whose write reports the failure.
  void ReserveKeys(int count);
  // Forgets the keys reserved and not handed out.
  void DropReservedKeys() { reservedNext_ = reservedEnd_ = 0; }
  // The time the following writes stamp into the audit columns instead of reading the clock each
  // (a detail list stamps all rows of one save alike); an invalid time reads it again per write.
  void SetAuditTime(const QDateTime& time) { auditTime_ = time; }
  // A field of the cursor's current row by name, its position looked up once per open, since
  // ReadFields runs for every row. Throws like db::Statement::value for an unknown field. Valid
  // as db::Statement::valueRef is: until the cursor moves or the next field is asked for.
  const QVariant& CursorValue(const QString& field) const;
  TServerType ServerType() const;
  // `sql` as the record's server needs it (TransformSql), for the version its connection's
  // session found.
  QString ServerSql(const QString& sql, const QStringList& lobParams = {}) const;

 private:
  bool ReadCore(const QString& condition, const QString& order, bool closeAfter,
                const std::function<void(db::Statement&)>& bind = {});
  // Prepares `statement` for `sql` unless it already holds that text.
  void PrepareStatement(std::unique_ptr<db::Statement>& statement, const QString& sql);
  TBaseResult ClassifyWriteError(const db::SqlError& error, const QString& label);
  void PrepareNewIDSource();
  void BindKey(db::Statement& statement, const QString& name);
  // Where the server's write would wait for another seat's lock on the row without end
  // (Oracle), locks it first, waiting no longer than the lock time-out (BoundedRowLock.h).
  void LockRowBeforeWrite();
  // bcForeignKey when a registered reference (TSchemaRegistry::AddReference) still names the row.
  TBaseResult CheckReferences();
  // Company, extra and own columns, in the order the INSERT and UPDATE texts list them.
  QStringList WrittenColumns() const;
  // A new row this object inserted before a commit in doubt (its link broke inside it, or its
  // bound ended it) may stand: written again, the object then changes that row (its state becomes
  // loaded) instead of inserting a second one. With audit columns only a row with this object's
  // insert user and time is taken. A failed look is the write's result.
  TBaseResult TakeStandingInsert();

  db::Connection* connection_ = nullptr;
  bool ownsTransaction_ = false;
  db::TransactionOptions transactionDesc_;
  QStringList lobParams_;
  bool detailsSaved_ = false;
  bool found_ = false;
  bool modified_ = false;
  bool skipDetails_ = false;
  bool ignoreFirmaID_ = false;
  std::function<void(TCustomBase*)> onDestroy_;
  std::unique_ptr<db::Statement> updateQuery_;
  std::unique_ptr<db::Statement> insertQuery_;
  std::unique_ptr<db::Statement> deleteQuery_;
  std::unique_ptr<db::Statement> selectQuery_;
  std::unique_ptr<db::Statement> utilityQuery_;
  std::unique_ptr<db::Statement> newIDDataSet_;
  std::unique_ptr<db::Statement> reserveKeys_;
  std::unique_ptr<db::Statement> standsQuery_;
  // This object started the running transaction (StartTransaction), so its EndTransaction sees
  // how it ends.
  bool endsTransaction_ = false;
  // The keys of the rows this object inserted in a transaction it ends, kept past that end only
  // while the commit is in doubt: after a rollback or a commit seen, another seat may take them.
  QSet<QString> insertedKeys_;
  // Keys reserved by ReserveKeys: [reservedNext_, reservedEnd_).
  qint64 reservedNext_ = 0;
  qint64 reservedEnd_ = 0;
  db::Statement* writeQuery_ = nullptr;
  bool newIDPrepared_ = false;
  QDateTime auditTime_;
  // Field positions of the columns in the open cursor, resolved once per open.
  std::vector<int> columnFieldIndex_;
  // The same for the fields read by name (key, version, audit, sort key, ...).
  mutable std::vector<std::pair<QString, int>> namedFieldIndex_;
  // GetTableName's default, fixed once the class is known.
  QString defaultTableName_;
  // BuildDeleteSQL's last text and what it was made of.
  mutable QString deleteSql_;
  mutable QString deleteSqlTable_;
  mutable QString deleteSqlWhere_;
  mutable QString deleteSqlIDField_;
  // Where the statements go when the object does; held weakly, as the object may outlive its
  // connection.
  std::weak_ptr<db::StatementPool> statementPool_;
};

// A plain table: reading, writing and deleting are public.
class TBase : public TCustomBase {
 public:
  using TCustomBase::AfterWrite;
  using TCustomBase::CheckDelete;
  using TCustomBase::Clear;
  using TCustomBase::Close;
  using TCustomBase::DeleteData;
  using TCustomBase::DeleteWhere;
  using TCustomBase::FindByID;
  using TCustomBase::FindFirst;
  using TCustomBase::Next;
  using TCustomBase::Open;
  using TCustomBase::PrepareCopy;
  using TCustomBase::Reset;
  using TCustomBase::TCustomBase;
  using TCustomBase::WriteData;
};

// A plain table with a text key.
class TBaseAlpha : public TBase {
 public:
  explicit TBaseAlpha(db::Connection* connection = nullptr);
  using TCustomBase::FindByIDAlpha;
};

// A read-only record over a join, without key and row version.
class TBaseView : public TCustomBase {
 public:
  explicit TBaseView(db::Connection* connection = nullptr);
  using TCustomBase::Close;
  using TCustomBase::FindFirst;
  using TCustomBase::Next;
  using TCustomBase::Open;
  using TCustomBase::Reset;
  bool FindByID(int id) override;

 protected:
  void InitSettings() override;
};

namespace qdl {

template <class Record>
std::unique_ptr<Record> createRecord(db::Connection* connection = nullptr) {
  return createInitialized<Record>(connection);
}

}  // namespace qdl

// "bcOK", "bcRecordChanged", ..., "bcUnknownError (" + LastErrorText + ")".
QString GetResultCodeText(TBaseResult code);
// Deletes the first occurrence of `name` (any case, from the second character on) that follows
// "(", a blank, ",", CR or LF.
QString RemoveColumnReference(const QString& text, const QString& name);
// Pads a generated text key to eleven characters behind the configured prefix.
QString FormatAlphaID(const QString& value);
