// Cost of the customer export into Quarn on the accounting system's Firebird stand-in: a
// month's export, addresses of the program exported as customers and then exported again as
// updates, through ExportMasterData and the Quarn writer, against the same selects and
// statements bare through platform/sql (target 1.5). Both sides open the writer's connection
// and read the accounting year once per export, as the writer must, and run each export in one
// transaction. Ours and bare take turns, each on addresses of its own; afterwards prints the
// median ratio. A side exports 100 addresses twice per pair: with the connection opened for
// every export, 1,000 took over a minute per side on the shared machine, too long for the five
// pairs every figure needs.

#include "accounting/AccountingService.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSupport.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "tests/support/QuarnStandInScript.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Both sides take a block of this many ids per run, and nextFirst moves on by the same number, so
// the blocks never overlap.
const int kAddresses = bench::sized(100);

// Used twice, as position 69 of the customer mapping and in the select of bareExport, so both
// sides join the same tables. The blanks at both ends matter, because the text is set directly
// between "from" and "Where". The joins are inner ones: an address whose country, currency or
// language id has no row vanishes from the result.
const char* const kCustomerFrom =
    " Adresse INNER JOIN LAND ON (ADRESSE.LAND_ID = LAND.ID)  inner join Waehrung on "
    "Adresse.Waehrung_id = Waehrung.ID  inner join Sprache on Adresse.sprache_id = Sprache.id ";

// One database file plays both roles. The inherited connection is the program's side and stays
// open throughout; the Quarn side is reached through separate connections from openQuarn, opened
// anew for each export.
struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_quarnexport")) {
    for (const QString& statement : testsupport::quarnStandInStatements()) {
      if (statement.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive))
        connection->prepare(statement)->execute();
      else
        connection->executeImmediate(statement);
    }
    // The program's side lives in the same file: its table names differ from Quarn's.
    for (const char* sql :
         {"CREATE TABLE LAND (ID INTEGER NOT NULL PRIMARY KEY, VKEY VARCHAR(10))",
          "CREATE TABLE WAEHRUNG (ID INTEGER NOT NULL PRIMARY KEY, VKEY VARCHAR(10))",
          "CREATE TABLE SPRACHE (ID INTEGER NOT NULL PRIMARY KEY, VKEY VARCHAR(10))",
          "CREATE TABLE ADRESSE (ID INTEGER NOT NULL PRIMARY KEY, VKEY VARCHAR(60), NAME "
          "VARCHAR(60), ZUSATZ VARCHAR(60), STRASSE VARCHAR(60), HAUSNUMMER VARCHAR(20), PLZ "
          "VARCHAR(10), ORT VARCHAR(60), PROVINZ VARCHAR(10), LAND_ID INTEGER, PIVA "
          "VARCHAR(20), COFI VARCHAR(20), TELEFON VARCHAR(30), TELEFON2 VARCHAR(30), FAX "
          "VARCHAR(30), EMAIL VARCHAR(60), URL VARCHAR(60), WAEHRUNG_ID INTEGER, SPRACHE_ID "
          "INTEGER, INAKTIV SMALLINT, KUNNUMMER_QUARN INTEGER)"})
      connection->executeImmediate(QString::fromLatin1(sql));
    // Each table gets a single row with ID 1, the id addAddresses writes into LAND_ID, WAEHRUNG_ID
    // and SPRACHE_ID. Without these rows the inner joins of kCustomerFrom would return nothing and
    // bareExport would abort.
    for (const char* sql : {"INSERT INTO LAND VALUES (1, 'IT')",
                            "INSERT INTO WAEHRUNG VALUES (1, 'EUR')",
                            "INSERT INTO SPRACHE VALUES (1, 'ITA')"})
      connection->prepare(QString::fromLatin1(sql))->execute();
    // Only the copy gets the mark for the key functions; the program's own connection keeps its
    // parameters. Key queries such as the one in newKey therefore have to run on a connection from
    // openQuarn.
    quarnParams = connection->params();
    quarnParams.dualKeyFunctions = true;
  }
  // 1,000 addresses of the program from `first` on, customers `first` on.
  void addAddresses(int first) {
    // The number of rows is kAddresses, and the range is half open: first = 101 with 100 addresses
    // writes the ids 101 to 200. The id is also the customer number, so numbers do not repeat
    // between blocks. Only even ids get a TELEFON2, which sends half of the addresses through the
    // branch with a mobile number. Columns not listed, such as ZUSATZ, PIVA and FAX, stay null.
    connection->executeImmediate(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN\n"
                       "  WHILE (I < %1 + %2) DO BEGIN\n"
                       "    INSERT INTO ADRESSE (ID, VKEY, NAME, STRASSE, HAUSNUMMER, PLZ, ORT, "
                       "PROVINZ, LAND_ID, TELEFON, TELEFON2, EMAIL, WAEHRUNG_ID, SPRACHE_ID, "
                       "INAKTIV, KUNNUMMER_QUARN) VALUES (:I, 'Name ' || :I, 'Name ' || :I, "
                       "'Weg ' || MOD(:I, 311), MOD(:I, 90) + 1, '39100', 'Bozen', 'BZ', 1, "
                       "'0471 ' || :I, IIF(MOD(:I, 2) = 0, '333 ' || :I, NULL), 'a' || :I || "
                       "'@example.org', 1, 1, 0, :I);\n"
                       "    I = I + 1;\n"
                       "  END\n"
                       "END")
            .arg(first)
            .arg(kAddresses));
  }
  // Each call opens a new connection, which the caller owns. The export's connector and bareExport
  // both come through here inside the timed part, so the cost of connecting weighs on both sides
  // alike.
  std::unique_ptr<db::Connection> openQuarn() const {
    auto quarn = db::createConnection(quarnParams);
    quarn->open();
    return quarn;
  }
  // Set at the end of the constructor from the open connection's parameters, so it points to the
  // same database file.
  db::ConnectionParams quarnParams;
  // The next free address id, shared by both sides. With blocks of 100 the first run takes 1 to
  // 100 and the next, whichever side it belongs to, 101 to 200. A side thus never meets customers
  // that the other has already exported.
  int nextFirst = 1;
};

// Built on the first call, which main makes in its setup, and kept until the process ends.
// BaseConfig.Connection holds a bare pointer into it and relies on that lifetime.
Database& database() {
  static Database instance;
  return instance;
}

// Fills the two export mappings by position and then calls CopyAddressExportMapping, which has to
// come last because it needs the finished entries. The select in bareExport repeats these
// expressions by hand: a change here must be made there too, or the two sides no longer do the
// same work.
void setMapping() {
  // The positions are the mapping's own and have gaps; those not named here are left as they are.
  // ADRESSE.INAKTIV gets the alias AINAKTIV because the customer mapping selects the same column
  // once more under its plain name.
  const std::pair<int, const char*> address[] = {
      {0, "ADRESSE.ID AID"},   {2, "ADRESSE.VKey ASuchbegriff"}, {3, "ADRESSE.Name"},
      {4, "ADRESSE.Zusatz"},   {5, "ADRESSE.Strasse"},           {6, "ADRESSE.Hausnummer"},
      {7, "ADRESSE.Plz"},      {8, "ADRESSE.Ort"},               {9, "ADRESSE.Provinz"},
      {10, "LAND.VKEY LAND"},  {11, "'IT' as ISOKZ"},            {12, "ADRESSE.Piva"},
      {13, "ADRESSE.Cofi"},    {14, "ADRESSE.Telefon"},  {15, "ADRESSE.Telefon2 as Tel_mobil"},
      {16, "ADRESSE.Fax"},     {17, "ADRESSE.Email"},            {18, "ADRESSE.URL"},
      {19, "'EUR' Waehrung"},  {20, "Sprache.Vkey Sprache"},  {28, "ADRESSE.INAKTIV AINAKTIV"}};
  for (const auto& [position, expression] : address)
    AdresseExportMapping.Item(position) = QString::fromUtf8(expression);
  // Position 69 is no column but the from part with its joins. The constants stand in place of
  // columns the ADRESSE table does not have; bareExport selects the same ones.
  const std::pair<int, const char*> customer[] = {
      {0, "ADRESSE.ID KID"},      {2, "Adresse.KUNNUMMER_QUARN KNummer"},
      {5, "'1111' Kontonummer"},  {11, "-1 AnzahlRgKopien"}, {12, "-1 Fakturierperiode"},
      {13, "-1 Rechtsform"},      {14, "-1 Herkunft"},       {15, "-1 Mwstberechnung"},
      {26, "'2800' KForderungskonto"}, {63, "ADRESSE.Inaktiv"}, {64, "-1 Is_Splitpayment"},
      {69, kCustomerFrom}};
  for (const auto& [position, expression] : customer)
    KundeExportMapping.Item(position) = QString::fromUtf8(expression);
  CopyAddressExportMapping();
}

// Times one block through the program's own export. The addresses are written before the clock
// starts, so only the exports count. A failed export aborts the program, since a run that skipped
// work would look fast.
double throughExport() {
  const int first = database().nextFirst;
  database().nextFirst += kAddresses;
  database().addAddresses(first);
  return bench::secondsOf([&] {
    // The whole block is inserted before the first update, so 100 addresses make 200 exports and
    // each update finds the customer its insert left behind.
    for (const ExportMode mode : {ExportMode::Insert, ExportMode::Update})
      for (int id = first; id < first + kAddresses; ++id)
        if (!ExportMasterData(QStringLiteral("TKundeExportData"), mode, QString::number(id),
                              QStringLiteral("001")))
          std::abort();
  });
}

// ---- the same work bare ---------------------------------------------------------------------

using Row = std::map<QString, QVariant>;

// Runs a query and copies its first record into row, keyed by field name; further records are not
// read. Firebird turns unquoted names into upper case, so callers ask for JAHRKODE although the
// select says Jahrkode. The statement is prepared anew on each call, which is part of the measured
// cost.
bool firstRow(db::Connection& connection, const QString& sql, const Row& params, Row& row) {
  auto query = connection.prepare(sql);
  for (const auto& [name, value] : params) query->setParam(name, value);
  query->open();
  // Callers reuse one Row for many queries. Clearing it means that a query without a result leaves
  // it empty, and reading a field then gives an empty string instead of a key from the query
  // before.
  row.clear();
  const bool found = query->next();
  if (found)
    for (int i = 0; i < query->fieldCount(); ++i) row[query->fieldName(i)] = query->value(i);
  query->close();
  return found;
}

// Binds every entry of params by name, so a Row may hold only names that occur in the text. The
// rows in bareExport are built so that one map fits both the insert and the update of its table.
void execute(db::Connection& connection, const QString& sql, const Row& params) {
  auto statement = connection.prepare(sql);
  for (const auto& [name, value] : params) statement->setParam(name, value);
  statement->execute();
}

// Builds the key function's name from the given name: "Kunden" asks for Kunden_SEQ_VO. The result
// is put behind the company prefix as it comes, without padding, so a value of 42 would give
// "00142". The connection must carry the mark for the key functions.
QString newKey(db::Connection& connection, const char* name) {
  Row row;
  firstRow(connection, QStringLiteral("Select %1_SEQ_VO NewID from dual").arg(QLatin1String(name)),
           {}, row);
  return QStringLiteral("001") + row[QStringLiteral("NEWID")].toString();
}

// Returns the column of the first matching row of company 001, or an empty string if there is
// none. The condition goes into the statement as it stands, so the caller supplies the quotes
// around its values.
QString lookup(db::Connection& connection, const char* column, const char* table,
               const QString& condition) {
  Row row;
  firstRow(connection,
           QStringLiteral("select %1 from %2 where %3 and FirmaID = '001'")
               .arg(QLatin1String(column), QLatin1String(table), condition),
           {}, row);
  // The field comes back in upper case, so "Waehrid" has to be read as WAEHRID.
  return row[QString::fromLatin1(column).toUpper()].toString();
}

// Exports one address with plain statements. It reads the source row on the program's connection,
// then writes address, search text, customer and price on a Quarn connection of its own. The order
// follows the keys: the search text and the customer need the address key, the price needs the
// customer key. No mode is passed in; each step looks for its row and chooses insert or update, so
// a second call for the same id updates what the first inserted.
void bareExport(db::Connection& program, int id) {
  const QString key = QString::number(id);
  Row source;
  const QString select =
      QStringLiteral("Select distinct ADRESSE.ID KID, Adresse.KUNNUMMER_QUARN KNummer, '1111' "
                     "Kontonummer, -1 AnzahlRgKopien, -1 Fakturierperiode, -1 Rechtsform, -1 "
                     "Herkunft, -1 Mwstberechnung, '2800' KForderungskonto, -1 Is_Splitpayment, "
                     "ADRESSE.ID AID, ADRESSE.VKey ASuchbegriff, ADRESSE.Name, ADRESSE.Zusatz, "
                     "ADRESSE.Strasse, ADRESSE.Hausnummer, ADRESSE.Plz, ADRESSE.Ort, "
                     "ADRESSE.Provinz, LAND.VKEY LAND, 'IT' as ISOKZ, ADRESSE.Piva, ADRESSE.Cofi, "
                     "ADRESSE.Telefon, ADRESSE.Telefon2 as Tel_mobil, ADRESSE.Fax, ADRESSE.Email, "
                     "ADRESSE.URL, ADRESSE.INAKTIV AINAKTIV, Sprache.Vkey Sprache, 'EUR' "
                     "Waehrung, ADRESSE.Inaktiv from") +
      QString::fromLatin1(kCustomerFrom) + QStringLiteral("Where ADRESSE.ID = '") + key +
      QStringLiteral("' ");
  // Cuts the select at its first " from" and puts a count in front, so both statements share joins
  // and condition. The search is case-sensitive and relies on no earlier " from" in the column
  // list. The count itself is not needed; the statement is run for its cost.
  Row count;
  firstRow(program, QStringLiteral("Select Count(*) CountRecords ") + select.mid(select.indexOf(
                                                                          QStringLiteral(" from"))),
           {}, count);
  // The id comes from a block just written, so a missing row means the setup is broken and the
  // figure would be worthless.
  if (!firstRow(program, select, {}, source)) std::abort();
  const QString number = source[QStringLiteral("KNUMMER")].toString();
  const QString name = source[QStringLiteral("NAME")].toString();
  const QString mobile = source[QStringLiteral("TEL_MOBIL")].toString();

  auto quarn = database().openQuarn();
  Row row;
  // Sorted downwards, so the first row holds the highest Jahrkode of type 2. The account look-ups
  // below depend on it, hence the abort when there is none.
  if (!firstRow(*quarn,
                QStringLiteral("select Jahrkode from Jahre where Jahre.Firmaid = :Firmaid and "
                               "Jahrtyp = 2 order by Jahrkode desc"),
                {{QStringLiteral("Firmaid"), QStringLiteral("001")}}, row))
    std::abort();
  const QString year = row[QStringLiteral("JAHRKODE")].toString();
  quarn->startTransaction();
  QString customerKey;
  QString addressKey;
  // The external key is tried first, the customer number only if that finds nothing. Since
  // firstRow clears row each time, row holds the match of whichever query succeeded. For address 7
  // the second export already matches on KunExternKey = 7, which the first one wrote, and skips
  // the query by number.
  if (firstRow(*quarn,
               QStringLiteral("Select Kunid, ADRID from Kunden where KunExternKey = :External and "
                              "FirmaID = '001'"),
               {{QStringLiteral("External"), key}}, row) ||
      firstRow(*quarn,
               QStringLiteral("Select Kunid, ADRID from Kunden where FirmaID = '001'\nand "
                              "Kunnummer = '") +
                   number + u'\'',
               {}, row)) {
    customerKey = row[QStringLiteral("KUNID")].toString();
    addressKey = row[QStringLiteral("ADRID")].toString();
  } else {
    // addressKey stays empty here, which makes the address step below go straight to the external
    // key.
    customerKey = newKey(*quarn, "Kunden");
  }
  // The address.
  firstRow(*quarn,
           QStringLiteral("select LandID from Landesbezeichnungen where Upper(LandKode) = 'IT' "
                          "and FirmaID = '001'"),
           {}, row);
  // The address key taken from the customer counts only if its row still exists. With an empty key
  // the query is skipped.
  bool update = !addressKey.isEmpty() &&
                firstRow(*quarn,
                         QStringLiteral("select ADRID, FirmaID from Adressen where ADRID = '") +
                             addressKey + u'\'',
                         {}, row);
  // Second attempt, by external key. If it succeeds, its key replaces the one from the customer;
  // otherwise a new key is drawn and the address is inserted.
  if (!update) {
    update = firstRow(*quarn,
                      QStringLiteral("Select Adrid from Adressen where AdrExternKey = :External "
                                     "and FirmaID = '001'"),
                      {{QStringLiteral("External"), key}}, row);
    addressKey = update ? row[QStringLiteral("ADRID")].toString() : newKey(*quarn, "Adressen");
  }
  // Serves both as Adrsuchbegriff of the address and as the text in Adressensuchtexte: "Name 7"
  // becomes "NAME 7".
  const QString search = name.toUpper();
  // The telephone field joins two numbers when there is a mobile one: address 8 gets "0471
  // 8[Tel];333 8[Mobil]", while address 7, whose TELEFON2 is null, gets just "0471 7".
  // Adrexternkey carries the program's id, by which a later export can find the address again.
  const Row address = {
      {QStringLiteral("Adrid"), addressKey},
      {QStringLiteral("Firmaid"), QStringLiteral("001")},
      {QStringLiteral("Adrsuchbegriff"), search},
      {QStringLiteral("Adrbezeichnung"), name},
      {QStringLiteral("Adrzusatz"), source[QStringLiteral("ZUSATZ")].toString()},
      {QStringLiteral("Adrstrasse"), source[QStringLiteral("STRASSE")].toString()},
      {QStringLiteral("Adrhausnummer"), source[QStringLiteral("HAUSNUMMER")].toString()},
      {QStringLiteral("Adrland"), source[QStringLiteral("LAND")].toString()},
      {QStringLiteral("Landid"), QVariant()},
      {QStringLiteral("Adrplz"), source[QStringLiteral("PLZ")].toString()},
      {QStringLiteral("Adrort"), source[QStringLiteral("ORT")].toString()},
      {QStringLiteral("Adrprovinz"), source[QStringLiteral("PROVINZ")].toString()},
      {QStringLiteral("Adrtelefon"),
       mobile.trimmed().isEmpty()
           ? source[QStringLiteral("TELEFON")].toString()
           : source[QStringLiteral("TELEFON")].toString() + QStringLiteral("[Tel];") + mobile +
                 QStringLiteral("[Mobil]")},
      {QStringLiteral("Adrtelefax"), source[QStringLiteral("FAX")].toString()},
      {QStringLiteral("Adremail"), source[QStringLiteral("EMAIL")].toString()},
      {QStringLiteral("Adrurl"), source[QStringLiteral("URL")].toString()},
      {QStringLiteral("Adrkorrsprid"), QStringLiteral("IT")},
      {QStringLiteral("Adrexternkey"), key},
      {QStringLiteral("AdrAnredeAdresse"), QString()},
      {QStringLiteral("AdrAnredeBrief"), QString()}};
  // The update uses Adrid and Firmaid only in its condition, so the identity of an existing
  // address never changes.
  execute(*quarn,
          update ? QStringLiteral(
                       "Update Adressen set Adrsuchbegriff = :Adrsuchbegriff, Adrbezeichnung = "
                       ":Adrbezeichnung, Adrzusatz = :Adrzusatz, Adrstrasse = :Adrstrasse, "
                       "Adrhausnummer = :Adrhausnummer, Adrland = :Adrland, Landid = :Landid, "
                       "Adrplz = :Adrplz, Adrort = :Adrort, Adrprovinz = :Adrprovinz, Adrtelefon "
                       "= :Adrtelefon, Adrtelefax = :Adrtelefax, Adremail = :Adremail, Adrurl = "
                       ":Adrurl, Adrkorrsprid = :Adrkorrsprid, Adrexternkey = :Adrexternkey, "
                       "AdrAnredeAdresse = :AdrAnredeAdresse, AdrAnredeBrief = "
                       ":AdrAnredeBrief\nWhere Adrid = :Adrid and Firmaid = :Firmaid")
                 : QStringLiteral(
                       "Insert into Adressen (Adrid, Firmaid, Adrsuchbegriff, Adrbezeichnung, "
                       "Adrzusatz, Adrstrasse, Adrhausnummer, Adrland, Landid, Adrplz, Adrort, "
                       "Adrprovinz, Adrtelefon, Adrtelefax, Adremail, Adrurl, Adrkorrsprid, "
                       "Adrexternkey, AdrAnredeAdresse, AdrAnredeBrief)\nValues (:Adrid, "
                       ":Firmaid, :Adrsuchbegriff, :Adrbezeichnung, :Adrzusatz, :Adrstrasse, "
                       ":Adrhausnummer, :Adrland, :Landid, :Adrplz, :Adrort, :Adrprovinz, "
                       ":Adrtelefon, :Adrtelefax, :Adremail, :Adrurl, :Adrkorrsprid, "
                       ":Adrexternkey, :AdrAnredeAdresse, :AdrAnredeBrief)"),
          address);
  // The search text at position 1 belongs to this address; an address just inserted under a new
  // key has none yet and gets one below.
  const bool searchFound = firstRow(
      *quarn,
      QStringLiteral("Select Adrsuchid from Adressensuchtexte where Adrid = '") + addressKey +
          QStringLiteral("' and Adrsuchposition = 1"),
      {}, row);
  // The key must be taken from row now, before the next query overwrites it. A new key is drawn
  // only when no search text was found.
  const QString searchKey =
      searchFound ? row[QStringLiteral("ADRSUCHID")].toString() : newKey(*quarn, "ADRESSENSUCHTEXTE");
  const Row searchText = {{QStringLiteral("Adrsuchid"), searchKey},
                          {QStringLiteral("Firmaid"), QStringLiteral("001")},
                          {QStringLiteral("Adrid"), addressKey},
                          {QStringLiteral("Adrsuchtyp"), QStringLiteral("1")},
                          {QStringLiteral("Adrsuchposition"), QStringLiteral("1")},
                          {QStringLiteral("Adrsuchtext"), search}};
  execute(*quarn,
          searchFound
              ? QStringLiteral("Update Adressensuchtexte set Adrid = :Adrid, Adrsuchtyp = "
                               ":Adrsuchtyp, Adrsuchposition = :Adrsuchposition, Adrsuchtext = "
                               ":Adrsuchtext\nWhere Adrsuchid = :Adrsuchid and Firmaid = :Firmaid")
              : QStringLiteral("Insert into Adressensuchtexte (Adrsuchid, Firmaid, Adrid, "
                               "Adrsuchtyp, Adrsuchposition, Adrsuchtext)\nValues (:Adrsuchid, "
                               ":Firmaid, :Adrid, :Adrsuchtyp, :Adrsuchposition, :Adrsuchtext)"),
          searchText);

  // The codes' keys.
  const QString waehrid = lookup(*quarn, "Waehrid", "Waehrungen", QStringLiteral("Upper(Waehrkode) = 'EUR'"));
  // The look-ups with an empty code repeat the export's selects for codes the mapping leaves
  // blank. They are run for their cost; only waehrid and kontoid go into the rows below.
  lookup(*quarn, "Vertrid", "Vertreter", QStringLiteral("Vertrkode = ''"));
  lookup(*quarn, "Fraid", "Fraechter", QStringLiteral("Frakode = ''"));
  lookup(*quarn, "Mwstid", "Mwstkodes", QStringLiteral("Upper(Mwstkode) = ''"));
  lookup(*quarn, "Zartid", "Zahlungsarten", QStringLiteral("Upper(Zartkode) = ''"));
  lookup(*quarn, "Liefbedid", "Lieferbedingungen", QStringLiteral("Liefbedkode = ''"));
  // The account is looked up by number and year together, with the year read before the
  // transaction began. '2800' is the KForderungskonto of the select.
  const QString kontoid =
      lookup(*quarn, "Kontoid", "Kontennummern",
             QStringLiteral("Kontonumnummer = '2800' and Kontonumbjahr = '") + year + u'\'');
  lookup(*quarn, "Kontoid", "Kontennummern",
         QStringLiteral("Kontonumnummer = '' and Kontonumbjahr = '") + year + u'\'');
  // Only whether a row exists matters here. A key just drawn finds none and leads to the insert; a
  // key found above leads to the update.
  const bool customerFound = firstRow(
      *quarn, QStringLiteral("select * from Kunden where kunid = '") + customerKey + u'\'', {}, row);
  // KunExternKey is what the first query of the next export searches for, so without it that
  // export would have to fall back on the customer number. The select's -1 for copies, invoicing
  // period, legal form, origin and VAT calculation is written as 1.
  const Row customer = {{QStringLiteral("Kunid"), customerKey},
                        {QStringLiteral("Firmaid"), QStringLiteral("001")},
                        {QStringLiteral("Adrid"), addressKey},
                        {QStringLiteral("Kunnummer"), number},
                        {QStringLiteral("Waehrid"), waehrid},
                        {QStringLiteral("Kunkontonummer"), QStringLiteral("1111")},
                        {QStringLiteral("Kunrechnungskopien"), 1},
                        {QStringLiteral("Kunfakturierperiode"), 1},
                        {QStringLiteral("Kunrechtsform"), 1},
                        {QStringLiteral("Kunherkunft"), 1},
                        {QStringLiteral("Kunmwstberechnung"), 1},
                        {QStringLiteral("Kunmahnen"), 0},
                        {QStringLiteral("KontoID"), kontoid},
                        {QStringLiteral("Kuninaktiv"), 0},
                        {QStringLiteral("Kungesperrt"), QVariant()},
                        {QStringLiteral("KunExternKey"), key}};
  execute(*quarn,
          customerFound
              ? QStringLiteral("Update Kunden set Adrid = :Adrid, Kunnummer = :Kunnummer, Waehrid "
                               "= :Waehrid, Kunkontonummer = :Kunkontonummer, Kunrechnungskopien "
                               "= :Kunrechnungskopien, Kunfakturierperiode = "
                               ":Kunfakturierperiode, Kunrechtsform = :Kunrechtsform, Kunherkunft "
                               "= :Kunherkunft, Kunmwstberechnung = :Kunmwstberechnung, Kunmahnen "
                               "= :Kunmahnen, KontoID = :KontoID, Kuninaktiv = :Kuninaktiv, "
                               "Kungesperrt = :Kungesperrt, KunExternKey = :KunExternKey\nWhere "
                               "Kunid = :Kunid and Firmaid = :Firmaid")
              : QStringLiteral("Insert into Kunden (Kunid, Firmaid, Adrid, Kunnummer, Waehrid, "
                               "Kunkontonummer, Kunrechnungskopien, Kunfakturierperiode, "
                               "Kunrechtsform, Kunherkunft, Kunmwstberechnung, Kunmahnen, "
                               "KontoID, Kuninaktiv, Kungesperrt, KunExternKey)\nValues (:Kunid, "
                               ":Firmaid, :Adrid, :Kunnummer, :Waehrid, :Kunkontonummer, "
                               ":Kunrechnungskopien, :Kunfakturierperiode, :Kunrechtsform, "
                               ":Kunherkunft, :Kunmwstberechnung, :Kunmahnen, :KontoID, "
                               ":Kuninaktiv, :Kungesperrt, :KunExternKey)"),
          customer);

  // No extra field or classification is defined; the price row.
  firstRow(*quarn,
           QStringLiteral("select Zusfelddefid, Zusfelddeffeldtyp from Zusatzfelderdef where "
                          "Zusfelddefid = :Zusfelddefid and Zusfelddeftyp = 1"),
           {{QStringLiteral("Zusfelddefid"), QStringLiteral("")}}, row);
  firstRow(*quarn,
           QStringLiteral("select kladefid, Kladefebenen from Klassifizierungsdef where Kladefid "
                          "= :Kladefid"),
           {{QStringLiteral("Kladefid"), QStringLiteral("")}}, row);
  // Looks for the customer's general price row, the one tied to no article and no group. The first
  // export of a customer inserts it, the second finds and updates it.
  const bool priceFound = firstRow(
      *quarn,
      QStringLiteral("select Preisid from Preise where Kunid = :Kunid and Preisschlid is null and "
                     "artid is null and preisgruppeklaid is null"),
      {{QStringLiteral("Kunid"), customerKey}}, row);
  // newKey works on a Row of its own, so drawing a key does not disturb row. The validity runs
  // from 1 January 1900 to 22 February 2222, each at the start of the day.
  const Row price = {
      {QStringLiteral("Preisid"),
       priceFound ? row[QStringLiteral("PREISID")].toString() : newKey(*quarn, "PREISE")},
      {QStringLiteral("Firmaid"), QStringLiteral("001")},
      {QStringLiteral("Kunid"), customerKey},
      {QStringLiteral("Preisrabatt1"), 0.0},
      {QStringLiteral("Preisrabatt2"), 0.0},
      {QStringLiteral("Preisrabatt3"), 0.0},
      {QStringLiteral("HAUPTWAEHRID"), waehrid},
      {QStringLiteral("PREISEBENE"), 1},
      {QStringLiteral("PREISSUMMENFELD"), 1},
      {QStringLiteral("PREISPREISEINHEIT"), 1},
      {QStringLiteral("PREISKURSDIVI"), 1},
      {QStringLiteral("PREISKURSMULTI"), 1},
      {QStringLiteral("PREISDATUMVON"), QDate(1900, 1, 1).startOfDay()},
      {QStringLiteral("PREISDATUMBIS"), QDate(2222, 2, 22).startOfDay()}};
  // Unlike the other updates, this one finds its row by Preisid alone and sets Firmaid along with
  // the other columns.
  execute(*quarn,
          priceFound
              ? QStringLiteral("Update Preise set Firmaid = :Firmaid, Kunid = :Kunid, Preisrabatt1 "
                               "= :Preisrabatt1, Preisrabatt2 = :Preisrabatt2, Preisrabatt3 = "
                               ":Preisrabatt3, HAUPTWAEHRID = :HAUPTWAEHRID, PREISEBENE = "
                               ":PREISEBENE, PREISSUMMENFELD = :PREISSUMMENFELD, "
                               "PREISPREISEINHEIT = :PREISPREISEINHEIT, PREISKURSDIVI = "
                               ":PREISKURSDIVI, PREISKURSMULTI = :PREISKURSMULTI, PREISDATUMVON = "
                               ":PREISDATUMVON, PREISDATUMBIS = :PREISDATUMBIS\nWhere Preisid = "
                               ":Preisid")
              : QStringLiteral("Insert into Preise (Preisid, Firmaid, Kunid, Preisrabatt1, "
                               "Preisrabatt2, Preisrabatt3, HAUPTWAEHRID, PREISEBENE, "
                               "PREISSUMMENFELD, PREISPREISEINHEIT, PREISKURSDIVI, "
                               "PREISKURSMULTI, PREISDATUMVON, PREISDATUMBIS)\nValues (:Preisid, "
                               ":Firmaid, :Kunid, :Preisrabatt1, :Preisrabatt2, :Preisrabatt3, "
                               ":HAUPTWAEHRID, :PREISEBENE, :PREISSUMMENFELD, "
                               ":PREISPREISEINHEIT, :PREISKURSDIVI, :PREISKURSMULTI, "
                               ":PREISDATUMVON, :PREISDATUMBIS)"),
          price);
  // Ends the single transaction that holds all four writes. It must come before the close: the
  // update pass works on another connection and sees only what has been committed.
  quarn->commit();
  quarn->close();
}

// The counterpart of throughExport: it takes its block from the same counter and writes the
// addresses before the clock starts.
double bare() {
  const int first = database().nextFirst;
  database().nextFirst += kAddresses;
  database().addAddresses(first);
  db::Connection& program = *database().connection;
  return bench::secondsOf([&] {
    // The first round inserts the whole block, the second finds the rows and updates them, in the
    // same order as the insert and update passes of throughExport.
    for (int round = 0; round < 2; ++round)
      for (int id = first; id < first + kAddresses; ++id) bareExport(program, id);
  });
}

// Both functions keep their state in database(), so they can be passed as plain function pointers.
// 1.5 is the target ratio.
void BM_MonthsCustomerExport(benchmark::State& state) {
  bench::measurePairs(state, "month's customer export", 1.5, &throughExport, &bare);
}

}  // namespace

BENCHMARK(BM_MonthsCustomerExport)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(1));

int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  return bench::runBenchmarks(argc, argv, [] {
    // The first use of database() creates the schema and the base rows, here in the setup and so
    // outside every measurement.
    Database& data = database();
    BaseConfig.Connection = data.connection.get();
    BaseConfig.FirmaID = QStringLiteral("001");
    // The settings live in a folder beside the benchmark's database, so no installed configuration
    // is read or changed. The folder has to be set before the ini files are initialised and
    // opened, and the values below are written while they are open.
    qdl::setIniConfigFolder(data.folder.filePath(QStringLiteral("config")));
    qdl::initializeIniFiles();
    if (!OpenIniFiles()) std::abort();
    // This server is never contacted: the connector set below ignores the parameters it is given
    // and opens the benchmark's own database.
    GlobalIniWriteString(QStringLiteral("QUARN"), QStringLiteral("DBSERVER"),
                         QStringLiteral("quarn:1521:q"));
    GlobalIniWriteString(QStringLiteral("QUARN"), QStringLiteral("FirmaID"),
                         QStringLiteral("001"));
    GlobalIniWriteBool(QStringLiteral("ExportWorkerQuarn"), QStringLiteral("Aktiv"), true);
    CloseIniFiles();
    qdl::registerAccountingClasses();
    // A factory: each call makes a new loader and hands it over to the caller.
    ExportLoaderClass = [] { return std::unique_ptr<TBaseLoader>(std::make_unique<TDBXLoader>()); };
    // Replaces the writer's way of connecting. Each request gets a fresh connection from the same
    // openQuarn that bareExport uses, which keeps the connection cost equal on both sides.
    qdl::quarnWriterConnector() = [](const db::ConnectionParams&) {
      return database().openQuarn();
    };
    // Has to be done before the first export, since the exports build their select from these
    // mappings.
    setMapping();
  });
}
