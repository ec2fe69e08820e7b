// Cost of the posting of paid dues into the Quarn ledger, against the same statements and calls
// bare through platform/sql on both databases (the program's and the accounting system's
// Firebird stand-in): 10,000 paid dues of as many memberships, each read from the dues view, its
// two accounts looked up, one document, one booking numbered through the register's lock,
// update and unlock, two journal lines and the cost posting, all in one Quarn transaction under
// the register locked first; the dues claimed with drawn document keys before the bookings, the
// claims sealed with their commands before the Quarn commit, then the keys, the "OK" protocol
// rows and the emptied claims in one transaction of the program's (target 1.5). Between the runs the dues lose their
// keys and the Quarn rows go. Ours and bare take turns; afterwards prints the median ratio.

#include "accounting/AccountingService.h"
#include "accounting/uBuchungen.h"
#include "accounting/uDokumente.h"
#include "accounting/uJournalbewegungen.h"
#include "addresses/AddressesService.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "framework/config/uIniDaten.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uProtokoll.h"
#include "members/MembersService.h"
#include "tests/support/QuarnStandInScript.h"
#include "tests/support/RecordingMessages.h"

#include <benchmark/benchmark.h>

namespace {

const int kDues = bench::sized(10000);
// This key and the four below begin with the firm's "001", the same prefix drawKey() puts before a
// drawn value.
const QString kTemplate = QStringLiteral("00100000000042");
const QString kRegister = QStringLiteral("00100000000090");
const QString kBank = QStringLiteral("00100000000007");
// The district row below carries the same key as a literal, while the bare side books on this
// constant; change both together.
const QString kRevenue = QStringLiteral("00100000000008");
const QString kMainCurrency = QStringLiteral("00100000000011");
// The bare run aborts unless a year with this JAHRKODE and JAHRTYP 2 exists for the firm.
const QString kYear = QStringLiteral("20242024");
const QDateTime kBookingDate(QDate(2024, 6, 30), QTime(0, 0));

// Holds both databases for the whole process. The member order matters: `program` is declared
// first and owns the folder in which the ledger file lies, so the folder exists before that file
// is made and goes after the ledger connection is destroyed.
struct Databases {
  Databases() : program(QStringLiteral("bench_ledger")) {
    // Both files in one folder: the process's Firebird runs on one root.
    quarn.connection = db::createConnection(
        qdl::prepareLocalDatabase(program.folder.path() + QStringLiteral("/quarn.fdb")));
    quarn.connection->open();
    bench::createBenchSchema(*program.connection, [](TSchemaRegistry& registry) {
      qdl::registerAddressesSchema(registry);
      qdl::registerMembersSchema(registry);
      qdl::registerAccountingSchema(registry);
    });
    bench::useForRecords(*program.connection);
    // The one district that the seeded memberships refer to. The dues query reaches BEZIRK through
    // an inner join, so without this row it would return nothing and the bare run would abort.
    program.connection->executeImmediate(QStringLiteral(
        "insert into BEZIRK (ID, RVS, VKEY, KONTEN_ID_ERLOESQUARN) values (2, 0, 'NORD', "
        "'00100000000008')"));
    // One membership, address, link and paid due per m, with IDs set apart by 100000: for m = 1
    // they are 1, 100001, 200001 and 300001. The single link with HAUPTADRESSE = 1 gives the dues
    // query one row per due.
    program.connection->executeImmediate(QStringLiteral(
        "execute block as declare m integer = 1; begin "
        "while (m <= %1) do begin "
        "  insert into MITGLIEDSCHAFT (ID, RVS, VKEY, BEZIRK_ID, AUFNAHMEDATUM) values (:m, 0, "
        "    :m, 2, '2020-01-01'); "
        "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, ORT, IS_VERSTORBEN) values "
        "    (:m + 100000, 0, 'A' || :m, 'Rossi', 'Anna', 'Bozen', 0); "
        "  insert into MITGLIEDSCHAFT_ADRESSE (ID, RVS, MITGLIEDSCHAFT_ID, ADRESSE_ID, "
        "    HAUPTADRESSE) values (:m + 200000, 0, :m, :m + 100000, 1); "
        "  insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, BESCHREIBUNG, "
        "    GUELTIG_VON, GUELTIG_BIS, FAELLIGKEITSDATUM, FAELLIGKEITSBETRAG, BEZAHLT_DATUM, "
        "    BEZAHLTER_BETRAG, BEZAHLT) values (:m + 300000, 0, :m, 'Beitrag 2024', "
        "    '2024-01-01', '2024-12-31', '2024-02-28', 35, '2024-03-10', 35, 1); "
        "  m = m + 1; end end")
                                              .arg(kDues));
    // The largest seeded ID is 310000, so IDs drawn from the generator stay clear of the seeded
    // ones.
    program.connection->executeImmediate(QStringLiteral("set generator G_COMMON_ID to 5000000"));
    for (const QString& statement : testsupport::quarnStandInStatements()) {
      if (statement.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive))
        quarn.connection->prepare(statement)->execute();
      else
        quarn.connection->executeImmediate(statement);
    }
    // The stand-in's key functions run only on a connection that carries the mark.
    db::ConnectionParams params = quarn.connection->params();
    // The mark is set on a copy of the parameters and handed over between close and open, so that
    // it applies to the reopened connection. The three key queries on dual in BareStatements
    // depend on it.
    params.dualKeyFunctions = true;
    quarn.connection->close();
    quarn.connection->setParams(params);
    quarn.connection->open();
    // The same IDs the script computed as m + 300000, kept as text because PostMembershipDues is
    // given a string list; the bare side turns them back into numbers.
    for (int id = 1; id <= kDues; ++id) dueIDs << QString::number(id + 300000);
  }

  // The dues unposted again, the ledger empty.
  void reset() {
    // The update that writes the document key matches a due only while DOKID is NULL or empty, and
    // the bare side aborts when it changes no row, so a run cannot start without this. RVS is left
    // alone and goes on counting.
    program.connection->executeImmediate(
        QStringLiteral("update MITGLIEDSCHAFT_FAELLIGKEIT set DOKID = NULL"));
    program.connection->executeImmediate(QStringLiteral("delete from PROTOKOLL"));
    for (const char* table : {"DOKUMENTE", "BUCHUNGEN", "JOURNALBEWEGUNGEN", "KOSTENBUCHUNGEN",
                              "REGISTERBELEGUNGEN", "REGISTERNUMMERN", "REGISTERSPERREN"})
      quarn.connection->executeImmediate(QStringLiteral("delete from ") +
                                         QString::fromLatin1(table));
    // The garbage of the deletes is collected now, not in the next run.
    for (db::Connection* connection : {program.connection.get(), quarn.connection.get()})
      for (const char* table : {"MITGLIEDSCHAFT_FAELLIGKEIT", "DOKUMENTE", "BUCHUNGEN",
                                "JOURNALBEWEGUNGEN"})
        try {
          // A full count visits the table's records, and in Firebird such a visit is what clears
          // away the old versions left by the update and the deletes.
          bench::readAll(*connection,
                         QStringLiteral("select count(*) from ") + QString::fromLatin1(table));
        } catch (const std::exception&) {
          // Each database has only its own tables.
        }
  }

  bench::BenchDatabase program;
  struct {
    std::unique_ptr<db::Connection> connection;
  } quarn;
  QStringList dueIDs;
};

// Built on the first call. throughPosting() and bare() both call it ahead of their timed part, so
// building is not timed whichever comes first.
Databases& databases() {
  static Databases instance;
  return instance;
}

// Times the program's own posting of the whole list in one call. The reset comes before the clock
// starts, and the result is checked after it stops.
double throughPosting() {
  Databases& db = databases();
  db.reset();
  QString text;
  bool posted = false;
  const double seconds = bench::secondsOf([&] {
    posted = PostMembershipDues(db.dueIDs, text, kBookingDate, qdl::membershipDuesAccess,
                                db.quarn.connection.get());
  });
  // Success has to show twice, in the return value and in the exact German text. A posting that
  // stopped early would be quick and yield a flattering ratio. Whoever changes the message has to
  // carry the change over to this line.
  if (!posted || text != QLatin1String("Verbuchen erfolgreich abgeschlossen.")) std::abort();
  return seconds;
}

// The INSERT text a record writes, taken from one write of it.
template <class Record>
QString insertText(db::Connection& connection) {
  // The text comes from the record after a real write, so the bare side inserts the same columns
  // as the program, without a copied list that could drift. The row written for this is cleared by
  // a later reset().
  auto probe = qdl::createRecord<Record>(&connection);
  probe->Reset();
  if (probe->WriteData() != TBaseResult::bcOK) std::abort();
  return probe->WriteQuery()->sql();
}

// Prepares the statements of one bare run together. bare() creates it ahead of the timed part, so
// preparing is not in the bare figure, while executing and fetching are. It refers to both
// connections without owning them and must not outlive the Databases object.
struct BareStatements {
  explicit BareStatements(Databases& db) : program(*db.program.connection), quarn(*db.quarn.connection) {
    // Static, so the probe writes happen in the first bare run, after its reset() and before its
    // clock starts; later runs reuse the four texts.
    static const QString documentInsert = insertText<TDokumente>(quarn);
    static const QString bookingInsert = insertText<TBuchungen>(quarn);
    static const QString lineInsert = insertText<TJournalbewegungen>(quarn);
    static const QString protocolInsert = insertText<TProtokoll>(program);
    currency = quarn.prepare(QStringLiteral(
        "select Waehrungen.* from Waehrungen where (Waehrungen.WAEHRHAUPTWAEHRUNG = 1) and "
        "(Waehrungen.FIRMAID = '001')"));
    templates = quarn.prepare(QStringLiteral(
        "select Buchungsschablonen.* from Buchungsschablonen where "
        "(Buchungsschablonen.BUCHSCHABID = :K) and (Buchungsschablonen.FIRMAID = '001')"));
    years = quarn.prepare(QStringLiteral(
        "select Jahre.* from Jahre where (Jahre.JAHRTYP = 2 and Jahre.JAHRKODE = :K) and "
        "(Jahre.FIRMAID = '001')"));
    // WITH LOCK takes hold of the row as it is fetched and keeps it until the transaction ends, so
    // the caller has to fetch and not just open.
    yearLock = quarn.prepare(QStringLiteral(
        "select JAHRID from Jahre where FIRMAID = '001' and JAHRTYP = 2 and JAHRKODE = :K with "
        "lock"));
    pending = program.prepare(
        QStringLiteral("select MITGLIEDSCHAFT_FAELLIGKEIT_ID, DOKID, BEFEHL from "
                       "FAELLIGKEIT_VERBUCHUNG order by MITGLIEDSCHAFT_FAELLIGKEIT_ID"));
    // The inner joins drop a due that lacks a main address or a district; the seeded dues have
    // both.
    due = program.prepare(QStringLiteral(
        "select Mitgliedschaft_faelligkeit.id, Mitgliedschaft_faelligkeit.Mitgliedschaft_id, "
        "Mitgliedschaft.Vkey MitgliedschaftNr,  Mitgliedschaft_faelligkeit.Beschreibung, "
        "Mitgliedschaft_faelligkeit.Gueltig_von,  Mitgliedschaft_faelligkeit.Gueltig_bis, "
        "Mitgliedschaft_faelligkeit.Faelligkeitsdatum,  "
        "Mitgliedschaft_faelligkeit.Faelligkeitsbetrag, Mitgliedschaft_faelligkeit.Bezahlt_datum,  "
        "Mitgliedschaft_faelligkeit.Bezahlter_betrag, Mitgliedschaft_faelligkeit.Bezahlt, "
        "Mitgliedschaft_faelligkeit.Dokid,  Adresse.Name1, Adresse.Name2, Adresse.Vorname, "
        "Adresse.Strasse, Adresse.Hausnummer, Adresse.Plz, Adresse.Ort,  Bezirk.Vkey as Bezirk, "
        "Bezirk.Konten_id_erloesquarn, Mitgliedschaft_faelligkeit.Konten_id_aktivaquarn from "
        "Mitgliedschaft_faelligkeit  inner join Mitgliedschaft on Mitgliedschaft.Id = "
        "Mitgliedschaft_faelligkeit.Mitgliedschaft_id  inner join Mitgliedschaft_adresse on "
        "Mitgliedschaft.Id = Mitgliedschaft_adresse.Mitgliedschaft_id and "
        "Mitgliedschaft_adresse.Hauptadresse = 1  inner join Adresse on Adresse.Id = "
        "Mitgliedschaft_adresse.Adresse_id  inner join Bezirk on Mitgliedschaft.Bezirk_id = "
        "Bezirk.id where Mitgliedschaft_faelligkeit.id = :ID"));
    account = quarn.prepare(QStringLiteral(
        "select Konten.* from Konten where (Konten.KONTOID = :K) and (Konten.FIRMAID = '001')"));
    documentKey = quarn.prepare(QStringLiteral("SELECT DOKUMENTE_SEQ_VO ID FROM dual"));
    bookingKey = quarn.prepare(QStringLiteral("SELECT BUCHUNGEN_SEQ_VO ID FROM dual"));
    lineKey = quarn.prepare(QStringLiteral("SELECT JOURNALBEWEGUNGEN_SEQ_VO ID FROM dual"));
    document = quarn.prepare(documentInsert);
    booking = quarn.prepare(bookingInsert);
    line = quarn.prepare(lineInsert);
    // Run as a query because it returns two values, the number in RESULT and the handle in
    // P_LOCKHANDLE. The update after it takes both and returns the journal number in its own
    // RESULT.
    lock = quarn.prepare(QStringLiteral(
        "EXECUTE PROCEDURE PackRegisterNummern.LockNummer(:P_FIRMAID, :P_REGID, :P_JAHR)"));
    update = quarn.prepare(QStringLiteral(
        "EXECUTE PROCEDURE PackRegisterNummern.UpdateNummer(:P_FIRMAID, :P_REGID, :P_JAHR, "
        ":P_DOKID, :P_NAECHSTENUMMER, :P_LOCKHANDLE_IN)"));
    unlock = quarn.prepare(
        QStringLiteral("EXECUTE PROCEDURE PackRegisterNummern.UnLockNummer(:P_LOCKHANDLE)"));
    cost = quarn.prepare(
        QStringLiteral("EXECUTE PROCEDURE PACKKORE.create_kostenbuchung(:P_BUCHUNGID)"));
    // CURRENT_CONNECTION and CURRENT_USER are filled in by the server, so they have no parameters
    // to bind.
    record = program.prepare(QStringLiteral(
        "insert into FAELLIGKEIT_VERBUCHUNG (MITGLIEDSCHAFT_FAELLIGKEIT_ID, DOKID, BEFEHL, "
        "JOURNALREGID, JAHRKODE, ATTACHMENT_ID, ATTACHMENT_USER) values (:ID, :DOKID, :BEFEHL, "
        ":REG, :JAHR, CURRENT_CONNECTION, CURRENT_USER)"));
    // Matching the document key as well as the due confines the update to the claim made by this
    // posting. The delete further down uses the same pair.
    seal = program.prepare(QStringLiteral(
        "update FAELLIGKEIT_VERBUCHUNG set BEFEHL = :BEFEHL where MITGLIEDSCHAFT_FAELLIGKEIT_ID "
        "= :ID and DOKID = :DOKID"));
    // The condition makes the write a test as well: a due that already has a key is not
    // overwritten, the number of changed rows is 0, and the caller sees it.
    key = program.prepare(
        QStringLiteral("update Mitgliedschaft_Faelligkeit set DOKID = :DOK, RVS = RVS + 1 where "
                       "ID = :ID and (DOKID is null or DOKID = '')"));
    protocolKey = program.prepare(QStringLiteral("SELECT GEN_ID(G_COMMON_ID, 1) ID FROM RDB$DATABASE"));
    protocol = program.prepare(protocolInsert);
    forget =
        program.prepare(QStringLiteral("delete from FAELLIGKEIT_VERBUCHUNG where "
                                       "MITGLIEDSCHAFT_FAELLIGKEIT_ID = :ID and DOKID = :DOKID"));
  }

  // Puts the firm's prefix before the drawn value without padding: a drawn 77 would become 00177.
  // Document, booking and line keys come this way, whereas protocol IDs are plain numbers from the
  // generator.
  QString drawKey(db::Statement& statement) {
    statement.open();
    statement.next();
    const QString drawn = QStringLiteral("001") + statement.value(0).toString();
    statement.close();
    return drawn;
  }
  // Looks up a row in a statement whose parameter is named K and reads its columns, so that
  // fetching counts in the time. It closes the statement on both outcomes, which lets the account
  // lookup run twice in a row for one due.
  bool found(db::Statement& statement, const QString& value) {
    statement.setParam(QStringLiteral("K"), value);
    statement.open();
    const bool row = statement.next();
    if (row) bench::readRow(statement);
    statement.close();
    return row;
  }

  db::Connection& program;
  db::Connection& quarn;
  std::unique_ptr<db::Statement> currency, templates, years, yearLock, pending, due, account,
      documentKey, bookingKey, lineKey, document, booking, line, lock, update, unlock, cost, record,
      key, protocolKey, protocol, forget, seal;
};

// Every column of an insert NULL or empty as the record leaves it, then the values given.
void bindInsert(db::Statement& insert, const QStringList& columns,
                std::initializer_list<std::pair<const char*, QVariant>> values) {
  // One prepared insert serves thousands of rows. Clearing first keeps a column that is not listed
  // from repeating what the previous row had. The parameters must bear the column names, as
  // columnsOf() reads them.
  for (const QString& column : columns) insert.setParam(column, QVariant());
  for (const auto& [column, value] : values) insert.setParam(QString::fromLatin1(column), value);
}

QStringList columnsOf(const db::Statement& insert) {
  // Takes what lies between the first opening bracket and the next closing one: "insert into T
  // (ID, RVS) values (:ID, :RVS)" gives ID and RVS. The names must be separated by a comma and one
  // space, and no bracket may come before the list.
  return insert.sql().section(u'(', 1, 1).section(u')', 0, 0).split(QStringLiteral(", "));
}

// Does the posting's work with prepared statements. Reset, preparing and reading the column lists
// come before the clock starts. The ledger transaction stays open from the year lock to its
// commit, while the program's database sees three shorter ones: the claims, the sealed commands,
// and last the keys with the protocol and the removal of the claims.
double bare() {
  Databases& db = databases();
  db.reset();
  BareStatements s(db);
  const QStringList documentColumns = columnsOf(*s.document);
  const QStringList bookingColumns = columnsOf(*s.booking);
  const QStringList lineColumns = columnsOf(*s.line);
  const QStringList protocolColumns = columnsOf(*s.protocol);
  // One timestamp serves the whole run, so the clock is not read per row.
  const QDateTime now = QDateTime::currentDateTime();
  const QString user = QStringLiteral("BENCH");
  return bench::secondsOf([&] {
    // Read for its cost and to prove that it exists; the rows written below take the currency from
    // kMainCurrency.
    s.currency->open();
    if (!s.currency->next()) std::abort();
    bench::readRow(*s.currency);
    s.currency->close();
    if (!s.found(*s.templates, kTemplate) || !s.found(*s.years, kYear)) std::abort();
    bench::readAll(*s.pending);
    // One due on its way through the run. The document key is drawn before the first booking, the
    // command is filled in once the booking has its journal number, and the later loops need both.
    struct Pair {
      int due;
      QString dokid;
      QString command;
    };
    std::vector<Pair> pairs;
    pairs.reserve(kDues);
    s.quarn.startTransaction();
    // The business year held for the transaction, then the claims with their drawn keys.
    s.yearLock->setParam(QStringLiteral("K"), kYear);
    s.yearLock->open();
    // This fetch takes the lock; the value itself is not needed.
    s.yearLock->next();
    s.yearLock->close();
    for (const QString& id : db.dueIDs) pairs.push_back({id.toInt(), s.drawKey(*s.documentKey), {}});
    s.program.startTransaction();
    for (const Pair& pair : pairs) {
      s.record->setParam(QStringLiteral("ID"), pair.due);
      s.record->setParam(QStringLiteral("DOKID"), pair.dokid);
      s.record->setParam(QStringLiteral("BEFEHL"), QString());
      s.record->setParam(QStringLiteral("REG"), kRegister);
      s.record->setParam(QStringLiteral("JAHR"), kYear);
      s.record->execute();
    }
    // Committed before the first document is written, so the claims and their keys are on record
    // in the program's database whatever becomes of the ledger transaction.
    s.program.commit();
    // By reference, because the command is written back into the vector at the end of the turn.
    for (Pair& pair : pairs) {
      const QString id = QString::number(pair.due);
      s.due->setParam(QStringLiteral("ID"), id);
      s.due->open();
      if (!s.due->next()) std::abort();
      bench::readRow(*s.due);
      const QString name = s.due->value(QStringLiteral("NAME1")).toString();
      const QString firstName = s.due->value(QStringLiteral("VORNAME")).toString();
      const QString place = s.due->value(QStringLiteral("ORT")).toString();
      const QString description = s.due->value(QStringLiteral("BESCHREIBUNG")).toString();
      const double amount = s.due->value(QStringLiteral("BEZAHLTER_BETRAG")).toDouble();
      const QDate paidOn = s.due->value(QStringLiteral("BEZAHLT_DATUM")).toDate();
      const int number = s.due->value(QStringLiteral("MITGLIEDSCHAFTNR")).toInt();
      // The fields needed later have been copied out, so the statement can be closed and opened
      // again for the next due.
      s.due->close();
      // The due names no account of its own: the configured one; then the district's.
      if (!s.found(*s.account, kBank) || !s.found(*s.account, kRevenue)) std::abort();

      const QString& dokid = pair.dokid;
      // DOKNUMMER is filled with blanks on the left to 12 characters: membership 7 gives "2024-7"
      // after six blanks, membership 10000 gives "2024-10000" after two. The document bears the
      // date of payment, whereas the booking and its lines bear kBookingDate.
      bindInsert(*s.document, documentColumns,
                 {{"DOKID", dokid}, {"FIRMAID", QStringLiteral("001")},
                  {"DOKDATUM", QDateTime(paidOn, QTime(0, 0))},
                  {"DOKNUMMER", QStringLiteral("2024-%1").arg(number).rightJustified(12)},
                  {"DOKKJAHR", kYear}, {"WAEHRID", kMainCurrency}, {"HAUPTWAEHRID", kMainCurrency},
                  {"DOKKURSDIVI", 1.0}, {"DOKKURSMULTI", 1.0}, {"BUCHSCHABID", kTemplate},
                  {"DOKBUCHUNG", 1}, {"DOKMWSTBERECHNUNG", 1}, {"UPDATECNT", 0},
                  {"CREATEUSER", user}, {"CREATEDATE", now}});
      s.document->execute();

      // Numbering takes three calls per due: the lock yields a number and a handle, the update
      // takes both, and the unlock gives the handle back once the booking is written.
      s.lock->setParam(QStringLiteral("P_FIRMAID"), QStringLiteral("001"));
      s.lock->setParam(QStringLiteral("P_REGID"), kRegister);
      s.lock->setParam(QStringLiteral("P_JAHR"), kYear);
      s.lock->open();
      s.lock->next();
      const int reserved = s.lock->value(QStringLiteral("RESULT")).toInt();
      const QString handle = s.lock->value(QStringLiteral("P_LOCKHANDLE")).toString();
      s.lock->close();
      const QString bookingID = s.drawKey(*s.bookingKey);
      s.update->setParam(QStringLiteral("P_FIRMAID"), QStringLiteral("001"));
      s.update->setParam(QStringLiteral("P_REGID"), kRegister);
      s.update->setParam(QStringLiteral("P_JAHR"), kYear);
      s.update->setParam(QStringLiteral("P_DOKID"), dokid);
      s.update->setParam(QStringLiteral("P_NAECHSTENUMMER"), static_cast<qlonglong>(reserved));
      s.update->setParam(QStringLiteral("P_LOCKHANDLE_IN"), handle);
      s.update->open();
      s.update->next();
      // This number, not the reserved one, goes into the booking, its lines and the command.
      const int journal = s.update->value(QStringLiteral("RESULT")).toInt();
      s.update->close();
      bindInsert(*s.booking, bookingColumns,
                 {{"BUCHUNGID", bookingID}, {"FIRMAID", QStringLiteral("001")}, {"DOKID", dokid},
                  {"JOURNALREGID", kRegister}, {"BUCHSCHABID", kTemplate},
                  {"BUCHUNGBJAHR", kYear}, {"BUCHUNGKJAHR", kYear}, {"BUCHUNGJOURNALNR", journal},
                  {"BUCHUNGDATUM", kBookingDate}, {"BUCHUNGSTORNO", 0}, {"BUCHUNGGUTSCHRIFT", 0},
                  {"BUCHUNGJOURNALART", 11}, {"UPDATECNT", 0}, {"CREATEUSER", user},
                  {"CREATEDATE", now}});
      s.booking->execute();
      s.unlock->setParam(QStringLiteral("P_LOCKHANDLE"), handle);
      s.unlock->open();
      s.unlock->next();
      s.unlock->close();

      // Both lines get this text. The seeded values give 32 characters, counting the two blanks
      // between the names; a longer text is cut to 50 after trimming.
      const QString text =
          (name + QStringLiteral("  ") + firstName + QStringLiteral(", ") + place +
           QStringLiteral(", ") + description)
              .trimmed()
              .left(50);
      // Two parts filled with blanks on the right, 10 and 20 characters wide, which makes 30 in
      // all.
      const QString bookingNumber = QStringLiteral("SH-").leftJustified(10) +
                                    QString::number(journal).leftJustified(20);
      for (int position = 1; position <= 2; ++position) {
        // Position 1 debits the bank account and position 2 credits the revenue account. For a
        // payment of 35 the first line has 35 in the SOLL columns and 0 in the HABEN columns, the
        // second the reverse, so the booking balances. KONTOID and GEGENKONTOID change places with
        // it.
        const bool debit = position == 1;
        bindInsert(*s.line, lineColumns,
                   {{"JOURNALBEWID", s.drawKey(*s.lineKey)}, {"FIRMAID", QStringLiteral("001")},
                    {"BUCHUNGID", bookingID}, {"JOURNALBEWBLOCK", 1},
                    {"JOURNALBEWPOSITION", position}, {"DOKID", dokid},
                    {"WAEHRID", kMainCurrency}, {"HAUPTWAEHRID", kMainCurrency},
                    {"JOURNALBEWKURSDIVI", 1.0}, {"JOURNALBEWKURSMULTI", 1.0},
                    {"BUCHSCHABID", kTemplate}, {"KONTOID", debit ? kBank : kRevenue},
                    {"GEGENKONTOID", debit ? kRevenue : kBank},
                    {"JOURNALBEWBESCHREIBUNG", text}, {"JOURNALBEWSCHABBESCHREIBUNG", text},
                    {"JOURNALBEWSOLLBETRAGOW", debit ? amount : 0.0},
                    {"JOURNALBEWSOLLBETRAGHW", debit ? amount : 0.0},
                    {"JOURNALBEWHABENBETRAGOW", debit ? 0.0 : amount},
                    {"JOURNALBEWHABENBETRAGHW", debit ? 0.0 : amount},
                    {"STATISTIKFAKTOR", 1.0}, {"JOURNALBEWBJAHR", kYear},
                    {"JOURNALBEWBUCHUNGDATUM", kBookingDate},
                    {"JOURNALBEWBUCHUNGNR", bookingNumber}, {"JOURNALBEWREGID", kRegister},
                    {"JOURNALBEWTYP", 2}, {"UPDATECNT", 0}, {"CREATEUSER", user},
                    {"CREATEDATE", now}});
        s.line->execute();
      }
      // The procedure gets nothing but the booking's ID, so it is called after the booking and
      // both its lines are in place.
      s.cost->setParam(QStringLiteral("P_BUCHUNGID"), bookingID);
      s.cost->open();
      s.cost->next();
      s.cost->close();
      pair.command = QStringLiteral("SH-Buchung ID: ") + bookingID + QStringLiteral(" JoNr.: ") +
                     QString::number(journal);
    }
    // The two databases commit separately, so there is a moment when one is done and the other is
    // not. Sealing first means that the claims already name their bookings when the ledger commit
    // makes those permanent.
    s.program.startTransaction();
    for (const Pair& pair : pairs) {
      s.seal->setParam(QStringLiteral("BEFEHL"), pair.command);
      s.seal->setParam(QStringLiteral("ID"), pair.due);
      s.seal->setParam(QStringLiteral("DOKID"), pair.dokid);
      // One claim has to match; 0 would mean that the claim is gone or carries another key.
      if (s.seal->execute() != 1) std::abort();
    }
    s.program.commit();
    s.quarn.commit();
    // Keys, protocol rows and the removal of the claims take effect together, so a due does not
    // lose its claim without gaining its document key.
    s.program.startTransaction();
    for (const Pair& pair : pairs) {
      s.key->setParam(QStringLiteral("DOK"), pair.dokid);
      s.key->setParam(QStringLiteral("ID"), pair.due);
      if (s.key->execute() != 1) std::abort();
      s.protocolKey->open();
      s.protocolKey->next();
      const int protocolID = s.protocolKey->value(0).toInt();
      s.protocolKey->close();
      bindInsert(*s.protocol, protocolColumns,
                 {{"ID", protocolID}, {"RVS", 0}, {"BEFEHL", pair.command},
                  {"MELDUNG", QStringLiteral("OK")}, {"INSERTUSER", user},
                  {"INSERTDATE", now}});
      s.protocol->execute();
    }
    for (const Pair& pair : pairs) {
      // reset() leaves this table alone, so claims not deleted here would turn up in the next
      // run's pending query.
      s.forget->setParam(QStringLiteral("ID"), pair.due);
      s.forget->setParam(QStringLiteral("DOKID"), pair.dokid);
      s.forget->execute();
    }
    s.program.commit();
  });
}

void BM_DuesPosted(benchmark::State& state) {
  bench::measurePairs(state, "dues posted", 1.5, throughPosting, bare);
}

}  // namespace

BENCHMARK(BM_DuesPosted)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(1));

// The application object comes first, as Qt asks. The setup function builds the databases and sets
// the configuration for the posting; the probe writes for the insert texts come later, in the
// first bare run.
int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  return bench::runBenchmarks(argc, argv, [] {
    Databases& db = databases();
    bench::useForRecords(*db.program.connection);
    // Has to agree with the '001' written into the bare queries and put before keys by drawKey().
    BaseConfig.FirmaID = QStringLiteral("001");
    BaseConfig.AlphaIDPrefix = QStringLiteral("001");
    // The bare side uses the same two constants directly, so both sides book with one template and
    // one bank account.
    IniDaten.BHQuarn.BuchSchabID_Quarn = kTemplate;
    IniDaten.BHQuarn.KontoID_Quarn = kBank;
    // Takes the place of the dialog service, so that a message raised during the posting does not
    // wait for a click that nobody can make offscreen.
    qdl::setMessageDialogService(std::make_shared<testsupport::RecordingMessages>());
  });
}
