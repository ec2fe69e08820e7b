#include "accounting/uOffeneVerbuchungen.h"

#include "framework/data/uProtokoll.h"
#include "framework/data/uSchemaRegistry.h"

namespace qdl {

void registerAccountingSchema(TSchemaRegistry& registry) {
  registry.AddTable(
      QString::fromLatin1(kPendingPostingsTable),
      QStringLiteral("Create Table FAELLIGKEIT_VERBUCHUNG (FAELLIGKEIT_ID INTEGER NOT NULL, "
                     "DOKID VARCHAR(20) NOT NULL, BEFEHL VARCHAR(100));\n"
                     "Alter Table FAELLIGKEIT_VERBUCHUNG add constraint PK_FAELLIGKEIT_VERBUCHUNG "
                     "primary key (FAELLIGKEIT_ID);"));
}

QString describeDueDocuments(const QList<DueDocument>& pairs) {
  QStringList lines;
  for (const DueDocument& pair : pairs)
    lines << QStringLiteral("Fälligkeit ") + QString::number(pair.DueID) +
                 QStringLiteral(" → Dokument ") + pair.DOKID;
  return lines.join(QStringLiteral("\r\n"));
}

QList<DueDocument> readPendingPostings(db::Connection& connection) {
  auto query = connection.prepare(QStringLiteral(
      "select FAELLIGKEIT_ID, DOKID, BEFEHL from FAELLIGKEIT_VERBUCHUNG order by FAELLIGKEIT_ID"));
  query->open();
  QList<DueDocument> pairs;
  while (query->next())
    pairs << DueDocument{query->value(0).toInt(), query->value(1).toString(),
                         query->value(2).toString()};
  query->close();
  return pairs;
}

namespace {

// Runs `work` in a transaction of its own on `connection`: committed when it returns, rolled
// back when it raises (and the exception passed on).
template <class Work>
void inOwnTransaction(db::Connection& connection, Work&& work) {
  connection.startTransaction();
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

void deletePairs(db::Connection& connection, const QList<DueDocument>& pairs) {
  auto remove = connection.prepare(
      QStringLiteral("delete from FAELLIGKEIT_VERBUCHUNG where FAELLIGKEIT_ID = :ID"));
  for (const DueDocument& pair : pairs) {
    remove->setParam(QStringLiteral("ID"), pair.DueID);
    remove->execute();
  }
}

}  // namespace

void recordPendingPostings(db::Connection& connection, const QList<DueDocument>& pairs) {
  inOwnTransaction(connection, [&] {
    auto insert = connection.prepare(QStringLiteral(
        "insert into FAELLIGKEIT_VERBUCHUNG (FAELLIGKEIT_ID, DOKID, BEFEHL) values (:ID, :DOKID, "
        ":BEFEHL)"));
    for (const DueDocument& pair : pairs) {
      insert->setParam(QStringLiteral("ID"), pair.DueID);
      insert->setParam(QStringLiteral("DOKID"), pair.DOKID);
      insert->setParam(QStringLiteral("BEFEHL"), pair.Command.left(100));
      insert->execute();
    }
  });
}

void dropPendingPostings(db::Connection& connection, const QList<DueDocument>& pairs) {
  inOwnTransaction(connection, [&] { deletePairs(connection, pairs); });
}

KeyWriteBack writeBackDocumentKeys(db::Connection& connection, const QList<DueDocument>& pairs,
                                   const DocumentKeyWriter& writer) {
  KeyWriteBack result;
  try {
    auto protokoll = createRecord<TProtokoll>(&connection);
    inOwnTransaction(connection, [&] {
      result.NotSet.clear();
      for (const DueDocument& pair : pairs) {
        if (writer(connection, pair.DueID, pair.DOKID) != 1) {
          result.NotSet << pair;
          continue;
        }
        // As writeProtokoll writes it, joining the running transaction; a row it cannot write
        // fails them all.
        protokoll->Reset();
        protokoll->BEFEHL = pair.Command.left(100);
        protokoll->MELDUNG = QStringLiteral("OK");
        if (protokoll->WriteData() != TBaseResult::bcOK) throw BaseError(LastErrorText);
      }
      deletePairs(connection, pairs);
    });
    result.Written = true;
  } catch (const std::exception& error) {
    result.Error = QString::fromUtf8(error.what());
  }
  return result;
}

}  // namespace qdl
