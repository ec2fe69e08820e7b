#include "accounting/uOffeneVerbuchungen.h"

#include "framework/data/uDBStrukturUpdateBase.h"
#include "framework/data/uProtokoll.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/sql/uConnectionGuard.h"

namespace offeneverbuchungen {

// %1: the due's column, %2: the columns the structure steps added.
const QString kColumns = QStringLiteral(
    "Create Table FAELLIGKEIT_VERBUCHUNG (%1 INTEGER NOT NULL, DOKID VARCHAR(20) NOT NULL, "
    "BEFEHL VARCHAR(100)%2);\n"
    "Alter Table FAELLIGKEIT_VERBUCHUNG add constraint PK_FAELLIGKEIT_VERBUCHUNG primary key "
    "(%1);");

// Runs `work` in a transaction of its own on `connection`: committed when it returns, rolled
// back when it raises (and the exception passed on). A closed connection is connected again as
// the records do; a run's link, which is not, raises the lost connection (not a misuse).
template <class Work>
void inOwnTransaction(db::Connection& connection, Work&& work,
                      const db::TransactionOptions& options = {}) {
  EnsureConnection(connection);
  connection.startTransaction(options);
  try {
    work();
    connection.commit();
  } catch (...) {
    try {
      connection.rollback();
    } catch (const std::exception&) {
      // The first failure is the one to report.
    }
    throw;
  }
}

// The row of a pair only while it names the pair's document: a row another run took over is its.
void deletePairs(db::Connection& connection, const QList<qdl::DueDocument>& pairs) {
  auto remove =
      connection.prepare(QStringLiteral("delete from FAELLIGKEIT_VERBUCHUNG where "
                                        "MITGLIEDSCHAFT_FAELLIGKEIT_ID = :ID and DOKID = :DOKID"));
  for (const qdl::DueDocument& pair : pairs) {
    remove->setParam(QStringLiteral("ID"), pair.DueID);
    remove->setParam(QStringLiteral("DOKID"), pair.DOKID);
    remove->execute();
  }
}

// The other servers: a table or column exists when a select of it can be run.
bool selectRuns(TDBStrukturUpdateBase& engine, const QString& columns) {
  try {
    auto select = engine.GetConnection().prepare(QStringLiteral("select ") + columns +
                                                 QStringLiteral(" from FAELLIGKEIT_VERBUCHUNG "
                                                                "where 1 = 0"));
    select->open();
    select->close();
    return true;
  } catch (const db::SqlError&) {
    return false;
  }
}

bool tableExists(TDBStrukturUpdateBase& engine) {
  if (const std::optional<bool> known =
          engine.HasTable(QString::fromLatin1(qdl::kPendingPostingsTable)))
    return *known;
  return selectRuns(engine, QStringLiteral("*"));
}

bool columnExists(TDBStrukturUpdateBase& engine, const QString& column) {
  if (const std::optional<bool> known =
          engine.HasColumn(QString::fromLatin1(qdl::kPendingPostingsTable), column))
    return *known;
  return selectRuns(engine, column);
}

}  // namespace offeneverbuchungen

namespace qdl {

void registerAccountingSchema(TSchemaRegistry& registry) {
  using offeneverbuchungen::kColumns;
  registry.AddTable(QString::fromLatin1(kPendingPostingsTable),
                    kColumns.arg(QStringLiteral("MITGLIEDSCHAFT_FAELLIGKEIT_ID"),
                                 QStringLiteral(", ATTACHMENT_ID BIGINT, ATTACHMENT_USER "
                                                "VARCHAR(63), JOURNALREGID VARCHAR(20), "
                                                "JAHRKODE VARCHAR(60)")),
                    kColumns.arg(QStringLiteral("FAELLIGKEIT_ID"), QString()));
  registry.AddStructureStep(kPendingPostingRunStep, &addPendingPostingRun);
  registry.AddStructureStep(kPendingPostingRegisterStep, &addPendingPostingRegister);
  registry.AddStructureStep(kPendingPostingFenceStep, &fenceEarlierPostings);
}

void addPendingPostingRun(TDBStrukturUpdateBase& engine) {
  // A database without the table gets it in its final form once the steps are through.
  if (!offeneverbuchungen::tableExists(engine)) {
    engine.Changed = true;
    return;
  }
  const QString table = QString::fromLatin1(kPendingPostingsTable);
  engine.AddColumn(table, QStringLiteral("ATTACHMENT_ID"), QStringLiteral("BigInt"));
  if (!engine.Changed) return;
  engine.AddColumn(table, QStringLiteral("ATTACHMENT_USER"), QStringLiteral("varchar(63)"));
}

void addPendingPostingRegister(TDBStrukturUpdateBase& engine) {
  if (!offeneverbuchungen::tableExists(engine)) {
    engine.Changed = true;
    return;
  }
  const QString table = QString::fromLatin1(kPendingPostingsTable);
  engine.AddColumn(table, QStringLiteral("JOURNALREGID"), QStringLiteral("varchar(20)"));
  if (!engine.Changed) return;
  engine.AddColumn(table, QStringLiteral("JAHRKODE"), QStringLiteral("varchar(60)"));
}

void fenceEarlierPostings(TDBStrukturUpdateBase& engine) {
  // A database without the table gets it in its final form; one renamed by a seat killed
  // before the step was counted is done (the other servers' catalogues are not read).
  if (!offeneverbuchungen::tableExists(engine) ||
      offeneverbuchungen::columnExists(engine, QStringLiteral("MITGLIEDSCHAFT_FAELLIGKEIT_ID"))) {
    engine.Changed = true;
    return;
  }
  engine.RenameColumn(QString::fromLatin1(kPendingPostingsTable), QStringLiteral("FAELLIGKEIT_ID"),
                      QStringLiteral("MITGLIEDSCHAFT_FAELLIGKEIT_ID"));
}

QString describeDueDocuments(const QList<DueDocument>& pairs) {
  QStringList lines;
  for (const DueDocument& pair : pairs)
    lines << QStringLiteral("Fälligkeit ") + QString::number(pair.DueID) +
                 QStringLiteral(" → Dokument ") + pair.DOKID;
  return lines.join(QStringLiteral("\r\n"));
}

QList<DueDocument> readPendingPostings(db::Connection& connection) {
  // Only Firebird names the attachments. A pair whose attachment is seen is a live run's and is
  // passed over; any other is decided under its register. Without the rights of SYSDBA, the owner
  // or RDB$ADMIN the monitoring tables show the own user's attachments only, so another user's
  // live run is found out by its register, not here.
  const bool firebird = connection.kind() == db::ServerKind::Firebird;
  const QString runOpen =
      firebird ? QStringLiteral(
                     "case when p.ATTACHMENT_ID is null or p.ATTACHMENT_ID = CURRENT_CONNECTION "
                     "then 0 when exists (select 1 from MON$ATTACHMENTS a where "
                     "a.MON$ATTACHMENT_ID = p.ATTACHMENT_ID) then 1 else 0 end")
               : QStringLiteral("0");
  QList<DueDocument> pairs;
  // The monitoring tables are a snapshot per transaction: the look gets a fresh one.
  db::TransactionOptions readOnly;
  readOnly.readOnly = true;
  offeneverbuchungen::inOwnTransaction(
      connection,
      [&] {
        auto query =
            connection.prepare(QStringLiteral("select p.MITGLIEDSCHAFT_FAELLIGKEIT_ID, p.DOKID, "
                                              "p.BEFEHL, p.JOURNALREGID, p.JAHRKODE, ") +
                               runOpen +
                               QStringLiteral(" from FAELLIGKEIT_VERBUCHUNG p order by "
                                              "p.MITGLIEDSCHAFT_FAELLIGKEIT_ID"));
        query->open();
        while (query->next()) {
          DueDocument pair;
          pair.DueID = query->value(0).toInt();
          pair.DOKID = query->value(1).toString();
          pair.Command = query->value(2).toString();
          pair.RunOpen = query->value(5).toInt() != 0;
          pair.JournalRegister = query->value(3).toString();
          pair.YearCode = query->value(4).toString();
          pairs << pair;
        }
        query->close();
      },
      readOnly);
  return pairs;
}

QList<int> claimPendingPostings(db::Connection& connection, const QList<DueDocument>& pairs) {
  // The attachment of the run goes with its claims: until the server no longer has it, the run
  // may still hold the Quarn transaction of their documents.
  const QString sql =
      connection.kind() == db::ServerKind::Firebird
          ? QStringLiteral(
                "insert into FAELLIGKEIT_VERBUCHUNG (MITGLIEDSCHAFT_FAELLIGKEIT_ID, DOKID, BEFEHL, "
                "JOURNALREGID, JAHRKODE, ATTACHMENT_ID, ATTACHMENT_USER) values (:ID, "
                ":DOKID, :BEFEHL, :REG, :JAHR, CURRENT_CONNECTION, CURRENT_USER)")
          : QStringLiteral(
                "insert into FAELLIGKEIT_VERBUCHUNG (MITGLIEDSCHAFT_FAELLIGKEIT_ID, DOKID, BEFEHL, "
                "JOURNALREGID, JAHRKODE) values (:ID, :DOKID, :BEFEHL, :REG, :JAHR)");
  QList<int> refused;
  offeneverbuchungen::inOwnTransaction(connection, [&] {
    refused.clear();
    auto insert = connection.prepare(sql);
    for (const DueDocument& pair : pairs) {
      insert->setParam(QStringLiteral("ID"), pair.DueID);
      insert->setParam(QStringLiteral("DOKID"), pair.DOKID);
      insert->setParam(QStringLiteral("BEFEHL"), pair.Command.left(100));
      insert->setParam(QStringLiteral("REG"), pair.JournalRegister);
      insert->setParam(QStringLiteral("JAHR"), pair.YearCode);
      try {
        insert->execute();
      } catch (const db::SqlError& error) {
        // Another run's row, committed or not: the statement alone failed, the others stand.
        if (!error.isDuplicateKey() && !error.isConflict()) throw;
        refused << pair.DueID;
      }
    }
  });
  return refused;
}

void sealPendingPostings(db::Connection& connection, const QList<DueDocument>& pairs) {
  offeneverbuchungen::inOwnTransaction(connection, [&] {
    auto seal = connection.prepare(QStringLiteral(
        "update FAELLIGKEIT_VERBUCHUNG set BEFEHL = :BEFEHL where MITGLIEDSCHAFT_FAELLIGKEIT_ID "
        "= :ID and DOKID = :DOKID"));
    for (const DueDocument& pair : pairs) {
      seal->setParam(QStringLiteral("BEFEHL"), pair.Command.left(100));
      seal->setParam(QStringLiteral("ID"), pair.DueID);
      seal->setParam(QStringLiteral("DOKID"), pair.DOKID);
      if (seal->execute() != 1)
        throw BaseError(QStringLiteral("Die Fälligkeit %1 ist nicht mehr für diesen Lauf vorgemerkt.")
                            .arg(pair.DueID));
    }
  });
}

void dropPendingPostings(db::Connection& connection, const QList<DueDocument>& pairs) {
  offeneverbuchungen::inOwnTransaction(connection,
                                       [&] { offeneverbuchungen::deletePairs(connection, pairs); });
}

void releasePendingPostings(db::Connection& connection, const QList<DueDocument>& pairs) {
  offeneverbuchungen::inOwnTransaction(connection, [&] {
    auto release = connection.prepare(
        QStringLiteral("update FAELLIGKEIT_VERBUCHUNG set ATTACHMENT_ID = NULL where "
                       "MITGLIEDSCHAFT_FAELLIGKEIT_ID = :ID and DOKID = :DOKID"));
    for (const DueDocument& pair : pairs) {
      release->setParam(QStringLiteral("ID"), pair.DueID);
      release->setParam(QStringLiteral("DOKID"), pair.DOKID);
      release->execute();
    }
  });
}

KeyWriteBack writeBackDocumentKeys(db::Connection& connection, const QList<DueDocument>& pairs,
                                   const DocumentKeyWriter& writer) {
  KeyWriteBack result;
  try {
    auto protokoll = createRecord<TProtokoll>(&connection);
    offeneverbuchungen::inOwnTransaction(connection, [&] {
      result.NotSet.clear();
      for (const DueDocument& pair : pairs) {
        const DueKeyWrite written = writer(connection, pair.DueID, pair.DOKID);
        if (written == DueKeyWrite::NotSet) result.NotSet << pair;
        if (written != DueKeyWrite::Written) continue;
        // As writeProtokoll writes it, joining the running transaction; a row it cannot write
        // fails them all.
        protokoll->Reset();
        protokoll->BEFEHL = pair.Command.left(100);
        protokoll->MELDUNG = QStringLiteral("OK");
        if (protokoll->WriteData() != TBaseResult::bcOK) throw BaseError(LastErrorText);
      }
      offeneverbuchungen::deletePairs(connection, pairs);
    });
    result.Written = true;
  } catch (const db::SqlError& error) {
    result.Error = error.message();
    result.Kind = error.kind();
  } catch (const std::exception& error) {
    result.Error = QString::fromUtf8(error.what());
  }
  return result;
}

}  // namespace qdl
