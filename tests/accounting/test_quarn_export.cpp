// The customer export into Quarn: the customer export data, the writer's connection, upsert,
// statements and log, and the customer, country and currency writers, against the accounting
// system's stand-in.

#include "accounting/uExportData.h"
#include "base/uDataPaths.h"
#include "tests/accounting/QuarnExportFixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>

#include <gmock/gmock.h>

namespace quarnexport_test {

using testing::ElementsAre;

// A file that cannot be opened gives a null string, which compares equal to an empty one. A log
// that was never written therefore fails the text comparisons below instead of stopping the run.
// The text is decoded as UTF-8, so umlauts in logged messages compare correctly.
QString readText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// These tests use TEST_F and have no instantiation at the end, so each runs once and not once per
// kind of connection.
class QuarnExportData : public QuarnExportFixture {};

// BuildSelect is compared as one whole text, so the order of the columns, the blanks between the
// parts and the trailing blank all count.
TEST_F(QuarnExportData, SelectFollowsTheColumnOrderAndQuotesTheKey) {
  // The mapping outlives a single data object, so it is emptied first. Only the positions listed
  // below may then contribute to the select.
  KundeExportMapping = {};
  // The position says what an entry is for, not where it appears. In the select, 65 and 64 come
  // directly after 2 and before 27, and 28 + 27 comes before 28 + 20 and 28 + 19. Position 68
  // becomes a condition and 69 the table. Positions left empty leave neither a gap nor a stray
  // comma.
  const std::pair<int, const char*> entries[] = {
      {0, "ADRESSE.ID KID"}, {1, "ADRESSE.FIRMA"}, {2, "ADRESSE.KUNNUMMER_QUARN KNummer"},
      {27, "'4000' Erloes"}, {28, "ADRESSE.ID AID"}, {28 + 19, "'EUR' Waehrung"},
      {28 + 20, "SPRACHE.VKEY Sprache"}, {28 + 22, "'a23' E23"},
      {28 + 27, "ADRESSE.INAKTIV AINAKTIV"}, {57, "ADRESSE.IBAN"}, {63, "ADRESSE.Inaktiv"},
      {64, "-1 Split"}, {65, "'X' Cod"}, {68, "ADRESSE.KUNNUMMER_QUARN > 0"}, {69, "ADRESSE"}};
  for (const auto& [position, expression] : entries)
    KundeExportMapping.Item(position) = QString::fromUtf8(expression);
  TKundeExportData data;
  // The quote inside the key has to be doubled, so 7'1 becomes '7''1' in the condition. The two
  // keys are compared with the expressions at positions 0 and 1, and the alias KID is dropped
  // there because a condition cannot carry one.
  data.SetKeyFilter(QStringLiteral("7'1"), QStringLiteral("001"));
  EXPECT_EQ(data.BuildSelect(),
            QStringLiteral(
                "Select distinct ADRESSE.ID KID, ADRESSE.FIRMA, ADRESSE.KUNNUMMER_QUARN KNummer, "
                "'X' Cod, -1 Split, '4000' Erloes, ADRESSE.ID AID, ADRESSE.INAKTIV AINAKTIV, "
                "SPRACHE.VKEY Sprache, 'EUR' Waehrung, 'a23' E23, ADRESSE.IBAN, ADRESSE.Inaktiv "
                "from ADRESSE Where ADRESSE.ID = '7''1' and ADRESSE.FIRMA = '001' and "
                "ADRESSE.KUNNUMMER_QUARN > 0 "));
}

// German writes 2.5 as 2,5, so a conversion that went through the default locale would give a
// different text in one of the two rounds.
TEST_F(QuarnExportData, ValuesAreTheSameUnderAGermanAndTheCLocale) {
  addAddress(7, 42, QStringLiteral("ROSSI"));
  // A default-constructed QLocale takes on the current default, which makes this the value to put
  // back at the end.
  const QLocale before;
  for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    TKundeExportData data;
    // The second key stays empty here, and the select must still find address 7 by its ID alone.
    data.SetKeyFilter(QStringLiteral("7"), QString());
    TDBXLoader loader;
    loader.Open(data.BuildSelect());
    ASSERT_TRUE(loader.HasRow());
    data.ReadRow(loader);
    // The values are compared after the loader is closed, so they must not depend on an open row.
    loader.Close();
    EXPECT_EQ(data.Id, QStringLiteral("7"));
    EXPECT_EQ(data.Kunnummer, QStringLiteral("42"));
    // Numbers are held with a decimal point and dates in ISO form, independent of the locale. The
    // writer relies on this when it reads them back.
    EXPECT_EQ(data.Preisrabatt1, QStringLiteral("2.5"));
    EXPECT_EQ(data.Gesperrt, QStringLiteral("2024-03-05"));
    // A null and an empty QString compare equal, so this accepts either for an address without a
    // mobile number.
    EXPECT_EQ(data.Adresse.TelMobil, QString());
    EXPECT_EQ(data.Adresse.Land, QStringLiteral("IT"));
    EXPECT_EQ(data.Adresse.Sprache, QStringLiteral("ITA"));
    EXPECT_EQ(data.Adresse.IsoKennzeichen, QStringLiteral("IT"));
  }
  // The writer reads them back so: the discount and the date arrive whole under German.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The result is kept and not asserted at once, so that the default locale is put back before a
  // failed assertion leaves the test.
  const bool exported =
      ExportMasterData(QStringLiteral("TKundeExportData"), ExportMode::Insert,
                       QStringLiteral("7"), QStringLiteral("001"));
  QLocale::setDefault(before);
  // On failure the texts of the dialogs shown during the export are printed, as the plain false
  // result gives no reason.
  ASSERT_TRUE(exported) << dialogs->texts.join(u'\n').toStdString();
  // quarnRows gives one string for each row with the columns joined by bars. The blocked date
  // comes back with a midnight time although only a day was exported.
  EXPECT_THAT(quarnRows(QStringLiteral("select p.PREISRABATT1, k.KUNGESPERRT from KUNDEN k join "
                                       "PREISE p on p.KUNID = k.KUNID")),
              ElementsAre("2.5|2024-03-05T00:00:00.000"));
}

// The tests of this class are TEST_P and run once for each connection kind of the two
// instantiations at the end of the namespace.
class QuarnExportWriter : public QuarnExportFixture {};

// Connecting is enough to have the defaults written. No export runs here, so the entries read
// below come from setting up the worker.
TEST_P(QuarnExportWriter, MissingSettingsAreWrittenBackAndThePasswordStaysScrambled) {
  auto worker = connectedWorker();
  EXPECT_TRUE(worker->Aktiv);
  EXPECT_EQ(QuarnExportBHJahr, QStringLiteral("20242024"));
  EXPECT_EQ(ini(QStringLiteral("ExportWorkerQuarn"), QStringLiteral("ExportKunde")),
            QStringLiteral("True"));
  EXPECT_EQ(ini(QStringLiteral("ExportWorkerQuarn"),
                QStringLiteral("StammdatenInQuarnBeiAktualisierungUeberschreiben")),
            QStringLiteral("True"));
  EXPECT_EQ(ini(QStringLiteral("QUARN"), QStringLiteral("FirmaIDImmerAusINI")),
            QStringLiteral("False"));
  const QString password = ini(QStringLiteral("QUARN"), QStringLiteral("DBPassword"));
  // Writing the settings back must not replace the scrambled entry with the readable password.
  // Both the leading mark and the absence of the plain word are checked.
  EXPECT_TRUE(password.startsWith(u'#'));
  EXPECT_FALSE(password.contains(QStringLiteral("geheim")));
}

// The first part fails on settings and data and needs no real server. The second part replaces the
// connector to get the error texts of a real one.
TEST_P(QuarnExportWriter, ConnectFailsWithoutServerWithAWrongPasswordAndWithoutYear) {
  struct Case {
    const char* title;
    // Each case changes one thing through the fixture handed in, directly before the connection is
    // tried.
    std::function<void(QuarnExportWriter&)> arrange;
    const char* message;
  } cases[] = {
      {"no server",
       [](QuarnExportWriter& t) {
         t.setIni(QStringLiteral("QUARN"), QStringLiteral("DBSERVER"), QString());
       },
       "Quarn - Datenbankverbindung nicht initialisiert"},
      {"no year of the firm",
       [](QuarnExportWriter& t) {
         // This change to the data is not undone in the loop, so the case has to stay behind the
         // one that only changes a setting.
         t.standIn.execute(QStringLiteral("update JAHRE set JAHRTYP = 1 where FIRMAID = '001'"));
       },
       "Kein BH-Jahr in Quarn gefunden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    c.arrange(*this);
    try {
      InitExportWorkers();
      // ADD_FAILURE records the failure without leaving the test, so the server setting is still
      // put back below.
      ADD_FAILURE() << "connected";
    } catch (const qdl::BaseError& error) {
      EXPECT_EQ(error.text(), QString::fromUtf8(c.message));
    }
    // The server name is restored after each case. Without it the second case would stop at the
    // missing server and never reach the check of the year. The last message of this test also
    // quotes this name.
    setIni(QStringLiteral("QUARN"), QStringLiteral("DBSERVER"), QStringLiteral("quarn:1521:q"));
  }

  // A server that refuses the password: its own message follows the program's.
  auto server = testsupport::TestServerDatabase::create();
  // Where no test server can be started, only the rest is skipped. The two cases above have
  // already run.
  if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  // The connector reaches the real server through the connection kind under test, but with the
  // password from the settings, which that server does not accept. It holds the local server by
  // reference, so it may only be called while this test runs.
  qdl::quarnWriterConnector() = [this, &server](const db::ConnectionParams& params) {
    db::ConnectionParams target = testsupport::throughKind(server->params(), kind());
    target.password = params.password;
    auto connection = db::createConnection(target);
    connection->open();
    return connection;
  };
  try {
    ExportMasterData(QStringLiteral("TKundeExportData"), ExportMode::Insert, QStringLiteral("7"),
                     QString());
    ADD_FAILURE() << "connected";
  } catch (const qdl::BaseError& error) {
    // The program's own line comes first and ends with a line break, then the server's message
    // follows.
    EXPECT_TRUE(error.text().startsWith(
        QStringLiteral("Die Datenbank konnte nicht geöffnet werden: \r\n")))
        << error.text().toStdString();
    // The program's line is 46 characters long including the line break, so more than 50 proves
    // that at least five characters of the server's own text follow.
    EXPECT_GT(error.text().size(), 50);
    // A refused password must not be reported as a database that was not found, which is the case
    // tested next.
    EXPECT_FALSE(error.text().contains(QStringLiteral("nicht gefunden")));
  }

  // A server without the database the settings name says so in German, the server's words last.
  qdl::quarnWriterConnector() = [this, &server](const db::ConnectionParams&) {
    db::ConnectionParams target = testsupport::throughKind(server->params(), kind());
    // Only the path is changed and the valid login is kept, so the absent database file is the
    // sole reason for the failure.
    target.database.replace(server->filePath(), server->filePath() + QStringLiteral(".fehlt"));
    auto connection = db::createConnection(target);
    connection->open();
    return connection;
  };
  try {
    ExportMasterData(QStringLiteral("TKundeExportData"), ExportMode::Insert, QStringLiteral("7"),
                     QString());
    ADD_FAILURE() << "connected";
  } catch (const qdl::BaseError& error) {
    // The message names the database as the DBSERVER entry does, not the path the connector really
    // tried. The user can then find the entry to correct.
    EXPECT_TRUE(error.text().startsWith(QStringLiteral(
        "Die Datenbank konnte nicht geöffnet werden: \r\nDie Datenbank \"quarn:1521:q\" "
        "(Eintrag DBSERVER im Abschnitt [QUARN] der Installations-INI) wurde auf dem Server "
        "nicht gefunden.\r\n")))
        << error.text().toStdString();
    EXPECT_TRUE(error.text().contains(QStringLiteral("No such file or directory")))
        << error.text().toStdString();
  }
}

TEST_P(QuarnExportWriter, FoundOrMissingRowsCorrectTheKind) {
  // The one customer the cases can meet has number 5, external key 77 and an address key, which is
  // read back through the found fields.
  quarn->executeImmediate(QStringLiteral(
      "insert into KUNDEN (KUNID, FIRMAID, KUNNUMMER, ADRID, KUNEXTERNKEY) values "
      "('00100000000501', '001', 5, '00100000000502', '77')"));
  auto worker = connectedWorker();
  struct Case {
    const char* title;
    // Going in, 0 is insert, 1 update and 2 delete. Coming out, the same numbers apply and 3 means
    // there is nothing to delete.
    int mode;
    const char* external;
    const char* number;
    int kind;
    const char* key;  // "new" for a new key
  } cases[] = {
      {"insert of a customer found by its external key", 0, "77", "", 1, "00100000000501"},
      {"insert of a customer found by its number", 0, "x", "5", 1, "00100000000501"},
      {"update of a missing customer", 1, "78", "6", 0, "new"},
      {"delete of a missing customer", 2, "78", "6", 3, ""},
      {"delete of a customer found", 2, "77", "", 2, "00100000000501"},
      {"insert of a missing customer", 0, "78", "6", 0, "new"},
  };
  for (const Case& c : cases) {
    // FindExisting looks for the external key and also for the number. In the second case the key
    // x matches nothing, so number 5 alone leads to the customer and turns the insert into an
    // update.
    SCOPED_TRACE(c.title);
    std::map<QString, QString> found;
    QString key;
    // The kind goes in as requested and comes out as what really has to be done. It is set anew
    // for each case because the call changes it.
    int kind = c.mode;
    worker->FindExisting(QStringLiteral("Kunden"), QStringLiteral("Kunden"), &found, key, kind,
                         false, {QStringLiteral("ADRID")}, {QString::fromLatin1(c.number)},
                         {QStringLiteral("Kunnummer")}, QString::fromLatin1(c.external),
                         QStringLiteral("KunExternKey"), QStringLiteral("Kunid"));
    EXPECT_EQ(kind, c.kind);
    if (QByteArray(c.key) == "new") {
      // A new key has 14 digits, the firm 001 followed by eleven more, and it must differ from the
      // key already in use.
      EXPECT_THAT(key.toStdString(), testing::MatchesRegex("001[0-9]{11}"));
      EXPECT_NE(key, QStringLiteral("00100000000501"));
    } else {
      EXPECT_EQ(key, QString::fromLatin1(c.key));
    }
    // The requested extra columns are only filled where a row was found. The caller needs the old
    // ADRID to change the address in place.
    if (c.kind == 1 || c.kind == 2) {
      EXPECT_EQ(found[QStringLiteral("ADRID")], QStringLiteral("00100000000502"));
    }
  }
}

// The same fields give different texts depending on the statement's kind. Keys are ordinary
// columns in an insert but move to the condition in an update or delete.
TEST_P(QuarnExportWriter, StatementsReadAsBuiltAndValuesOfMissingFieldsAreDropped) {
  auto worker = connectedWorker();
  using W = TExportWorkerQuarn;
  struct Field {
    const char* name;
    // When set, the parameter is wrapped in Upper(), so the server stores the code in capitals
    // whatever case the value has.
    bool upper;
    int kind;
  };
  struct Case {
    const char* table;
    int kind;
    // The order of the fields is the order of the columns in the text. A delete leaves out the
    // value fields, and a deactivation field turns it into an update that sets that column to 1,
    // so the row stays.
    std::vector<Field> fields;
    const char* text;
  } cases[] = {
      {"Kunden", W::kInsert, {{"Kunid", false, W::fkKey}, {"Firmaid", false, W::fkKey},
                              {"Adrid", false, W::fkValue}},
       "Insert into Kunden (Kunid, Firmaid, Adrid)\nValues (:Kunid, :Firmaid, :Adrid)"},
      {"Landesbezeichnungen", W::kUpdate,
       {{"Landid", false, W::fkKey}, {"Firmaid", false, W::fkKey}, {"Landkode", true, W::fkValue},
        {"Landbezeichnung", false, W::fkValue}},
       "Update Landesbezeichnungen set Landkode = Upper(:Landkode), Landbezeichnung = "
       ":Landbezeichnung\nWhere Landid = :Landid and Firmaid = :Firmaid"},
      {"Kunden", W::kDelete,
       {{"Kunid", false, W::fkKey}, {"Firmaid", false, W::fkKey}, {"Adrid", false, W::fkValue},
        {"Kuninaktiv", false, W::fkDeactivation}},
       "Update Kunden set Kuninaktiv = 1\nWhere Kunid = :Kunid and Firmaid = :Firmaid"},
      {"Waehrungen", W::kDelete,
       {{"Waehrid", false, W::fkKey}, {"Firmaid", false, W::fkKey},
        {"Waehrkode", true, W::fkValue}},
       "Delete from Waehrungen\nWhere Waehrid = :Waehrid and Firmaid = :Firmaid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // One worker builds all the statements in turn, so BeginStatement must drop the fields of the
    // one before. A leftover would show up in the next text.
    worker->BeginStatement(QString::fromLatin1(c.table), c.kind);
    for (const Field& field : c.fields)
      worker->AddField(QString::fromLatin1(field.name), field.upper, field.kind);
    worker->EndStatement();
    EXPECT_EQ(worker->StatementText(), QString::fromLatin1(c.text));
    // A field that was not added takes no value, whatever its type.
    EXPECT_NO_THROW(worker->SetStringParam(QStringLiteral("Waehrid2"), QStringLiteral("x"), false));
    EXPECT_NO_THROW(worker->SetIntegerParam(QStringLiteral("Nichtda"), QStringLiteral("1"), true));
    EXPECT_NO_THROW(worker->SetDateParam(QStringLiteral("Nichtda"), QStringLiteral("2024-01-01")));
  }
}

// The key prefix and the FIRMAID column have to come from the same firm, for the customer as well
// as for its address.
TEST_P(QuarnExportWriter, FirmIdOfTheDataIsUsedForOneExportUnlessTheSettingsFixIt) {
  auto worker = connectedWorker();
  TKundeExportData other = customer(QStringLiteral("7"), QStringLiteral("42"),
                                    QStringLiteral("ROSSI"));
  other.FirmaId = QStringLiteral("002");
  ASSERT_TRUE(worker->Export(other, ExportMode::Insert));
  // The firm of the data holds for one export only. Directly afterwards the worker is back at 001,
  // and the next customer, sent through the same worker, gets 001.
  EXPECT_EQ(worker->CurrentFirmaID(), QStringLiteral("001"));
  TKundeExportData own = customer(QStringLiteral("8"), QStringLiteral("43"),
                                  QStringLiteral("BIANCHI"));
  ASSERT_TRUE(worker->Export(own, ExportMode::Insert));
  // The first three characters of both keys are compared with FIRMAID, because new keys start with
  // the number of the firm.
  EXPECT_THAT(quarnRows(QStringLiteral("select KUNEXTERNKEY, FIRMAID, substring(KUNID from 1 for "
                                       "3), substring(ADRID from 1 for 3) from KUNDEN order by "
                                       "KUNEXTERNKEY")),
              ElementsAre("7|002|002|002", "8|001|001|001"));

  // With this setting on, the 002 in the data is ignored. It is changed before a new worker is
  // connected, and 1 counts as true just as the written True does.
  setIni(QStringLiteral("QUARN"), QStringLiteral("FirmaIDImmerAusINI"), QStringLiteral("1"));
  auto fixed = connectedWorker();
  TKundeExportData third = customer(QStringLiteral("9"), QStringLiteral("44"),
                                    QStringLiteral("VERDI"));
  third.FirmaId = QStringLiteral("002");
  ASSERT_TRUE(fixed->Export(third, ExportMode::Insert));
  EXPECT_THAT(quarnRows(QStringLiteral("select FIRMAID from KUNDEN where KUNEXTERNKEY = '9'")),
              ElementsAre("001"));
}

TEST_P(QuarnExportWriter, LogLiesInTheDataFolderWhenItsPathHasNoFolder) {
  struct Case {
    const char* title;
    QString setting;
    QString file;
  } cases[] = {
      {"with folder (made when missing)", logPath, logPath},
      {"without folder", QStringLiteral("quarn-export.log"),
       QDir(qdl::dataFolder()).filePath(QStringLiteral("quarn-export.log"))},
  };
  // Each case needs its own customer, or the second export would update the first one. The number
  // is the ID plus 35, so ID 7 has number 42 and ID 8 has 43.
  int id = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    setIni(QStringLiteral("QUARN"), QStringLiteral("LogDatei"), c.setting);
    auto worker = connectedWorker();
    TKundeExportData data = customer(QString::number(id), QString::number(id + 35),
                                     QStringLiteral("ROSSI"));
    ASSERT_TRUE(worker->Export(data, ExportMode::Insert));
    // The key is assigned during the export and has to be read back for the expected log line.
    // value(0) gives an empty string when no row was written, so the comparison fails without
    // reading past the list.
    const QString key = quarnRows(QStringLiteral("select KUNID from KUNDEN where KUNEXTERNKEY = "
                                                 "'%1'")
                                      .arg(id))
                            .value(0);
    const QString log = readText(c.file);
    // The whole file is compared, so one export must write exactly one line, and the file must not
    // exist before its case runs.
    EXPECT_EQ(log, QStringLiteral("ExecuteKunde KunExternKey:%1 -> Kunid:%2 - Firmaid:001 - "
                                  "Kunnummer:%3 - Name1:ROSSI\n")
                       .arg(id)
                       .arg(key)
                       .arg(id + 35));
    EXPECT_FALSE(log.contains(QStringLiteral("geheim")));
    ++id;
  }
}

class QuarnExportCustomer : public QuarnExportFixture {
 protected:
  // All tables a customer export can touch are counted in one row: customers, addresses, search
  // texts, prices, classifications, texts, customer classifications and extra fields. rdb$database
  // has exactly one row, which makes the query return one line.
  QStringList counts() {
    return quarnRows(QStringLiteral(
        "select (select count(*) from KUNDEN), (select count(*) from ADRESSEN), (select count(*) "
        "from ADRESSENSUCHTEXTE), (select count(*) from PREISE), (select count(*) from "
        "KLASSIFIZIERUNGEN), (select count(*) from TEXTE), (select count(*) from "
        "KUNDENKLASSIFIZIERUNGEN), (select count(*) from ZUSATZFELDER) from rdb$database"));
  }
};

TEST_P(QuarnExportCustomer, SavedAddressBecomesACustomerAndASecondExportUpdatesIt) {
  // The country must be known in Quarn for the address to get a LANDID. Its code IT then leads to
  // this key, and ADRLAND stays empty.
  quarn->executeImmediate(QStringLiteral(
      "insert into LANDESBEZEICHNUNGEN (LANDID, FIRMAID, LANDKODE) values ('00100000000301', "
      "'001', 'IT')"));
  quarn->executeImmediate(QStringLiteral(
      "insert into ZUSATZFELDERDEF (ZUSFELDDEFID, FIRMAID, ZUSFELDDEFTYP, ZUSFELDDEFFELDTYP) "
      "values ('00100000000311', '001', 1, 1)"));
  // An extra field is written when three things meet: a definition in Quarn, this setting with its
  // key, and a mapping entry that delivers ZFeld1.
  setIni(QStringLiteral("ExportWorkerQuarn"), QStringLiteral("KundenZusatzfeldDefID_1"),
         QStringLiteral("00100000000311"));
  KundeExportMapping.Item(58) = QStringLiteral("'Mitglied' ZFeld1");
  addAddress(7, 42, QStringLiteral("Rossi"));
  program->executeImmediate(QStringLiteral("update ADRESSE set TELEFON2 = '333 1' where ID = 7"));

  ASSERT_TRUE(ExportMasterData(QStringLiteral("TKundeExportData"), ExportMode::Insert,
                               QStringLiteral("7"), QStringLiteral("001")));
  // One row each for the customer, address, search text, price and extra field. The zeros show
  // that no classification was made without codes.
  EXPECT_THAT(counts(), ElementsAre("1|1|1|1|0|0|0|1"));
  // The search term is stored in capitals while the name keeps its spelling. With two telephone
  // numbers each one gets its label in brackets, joined by a semicolon.
  EXPECT_THAT(
      quarnRows(QStringLiteral(
          "select k.KUNNUMMER, k.KUNEXTERNKEY, k.WAEHRID, k.KONTOID, k.KUNKONTONUMMER, "
          "k.KUNRECHTSFORM, k.KUNINAKTIV, k.KUNMWSTSPLITPAYMENT, a.ADRSUCHBEGRIFF, "
          "a.ADRBEZEICHNUNG, a.LANDID, a.ADRLAND, a.ADRTELEFON, a.ADRKORRSPRID, a.ADREXTERNKEY, "
          "s.ADRSUCHTEXT, z.ZUSFELDZEICHEN from KUNDEN k join ADRESSEN a on a.ADRID = k.ADRID "
          "join ADRESSENSUCHTEXTE s on s.ADRID = a.ADRID join ZUSATZFELDER z on z.KUNID = "
          "k.KUNID")),
      ElementsAre("42|7|00100000000011|00100000000007|1111|1|0|null|ROSSI|Rossi|00100000000301"
                  "||0471[Tel];333 1[Mobil]|IT|7|ROSSI|Mitglied"));

  // The second export finds the customer by the address's ID and its address by the
  // customer's ADRID, and changes both in place.
  program->executeImmediate(
      QStringLiteral("update ADRESSE set NAME = 'Rossi Maria', TELEFON2 = ' ' where ID = 7"));
  // The request is an insert again, and the export itself has to turn it into an update.
  ASSERT_TRUE(ExportMasterData(QStringLiteral("TKundeExportData"), ExportMode::Insert,
                               QStringLiteral("7"), QStringLiteral("001")));
  EXPECT_THAT(counts(), ElementsAre("1|1|1|1|0|0|0|1"));
  // The second number is now only a blank and counts as none. The remaining one is written without
  // its label, so 0471[Tel] becomes 0471.
  EXPECT_THAT(quarnRows(QStringLiteral("select ADRBEZEICHNUNG, ADRTELEFON from ADRESSEN")),
              ElementsAre("Rossi Maria|0471"));
  // Each call of ExportMasterData makes its own connection, so two exports give two.
  EXPECT_EQ(connects, 2);
}

TEST_P(QuarnExportCustomer, CodesNotGivenBecomeOneAndAnExistingCustomerKeepsItsOwn) {
  quarn->executeImmediate(QStringLiteral(
      "insert into MWSTKODES (MWSTID, FIRMAID, MWSTKODE) values ('00100000000321', '001', "
      "'A22')"));
  // None of the stored codes is 1, so a default written over any of them would be noticed.
  quarn->executeImmediate(QStringLiteral(
      "insert into KUNDEN (KUNID, FIRMAID, KUNNUMMER, KUNEXTERNKEY, KUNRECHTSFORM, KUNHERKUNFT, "
      "KUNMWSTBERECHNUNG, KUNRECHNUNGSKOPIEN, KUNFAKTURIERPERIODE, KUNMAHNEN, MWSTID, WAEHRID) "
      "values ('00100000000601', '001', 8, '8', 2, 3, 4, 2, 3, 2, '00100000000399', "
      "'00100000000012')"));
  struct Case {
    const char* title;
    const char* id;
    bool overwrite;
    const char* mwstkode;
    // In the second case a22 finds the code A22 regardless of case. The customer gets its key, and
    // the third code becomes 5 where a customer without a VAT code gets 1.
    const char* expected;  // the six codes, Mwstid, Waehrid
  } cases[] = {
      {"new customer", "7", true, "", "1|1|1|1|1|1|null|00100000000011"},
      {"new customer with a VAT code of Quarn", "9", true, "a22",
       "1|1|5|1|1|1|00100000000321|00100000000011"},
      {"existing customer, overwrite off", "8", false, "a22",
       "2|3|4|2|3|2|00100000000399|00100000000012"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The setting is written before the worker is connected, so that the worker finds it.
    setIni(QStringLiteral("ExportWorkerQuarn"),
           QStringLiteral("StammdatenInQuarnBeiAktualisierungUeberschreiben"),
           c.overwrite ? QStringLiteral("1") : QStringLiteral("0"));
    auto worker = connectedWorker();
    TKundeExportData data = customer(QString::fromLatin1(c.id), QString::fromLatin1(c.id),
                                     QStringLiteral("ROSSI"));
    // The value -1 is stored as 1 for a new customer. The existing customer keeps its 2 because
    // overwriting is off.
    data.Mahnen = QStringLiteral("-1");
    data.Mwstkode = QString::fromLatin1(c.mwstkode);
    // The update of the two customers Quarn does not have yet becomes an insert.
    ASSERT_TRUE(worker->Export(data, ExportMode::Update));
    EXPECT_THAT(quarnRows(QStringLiteral("select KUNRECHTSFORM, KUNHERKUNFT, KUNMWSTBERECHNUNG, "
                                         "KUNRECHNUNGSKOPIEN, KUNFAKTURIERPERIODE, KUNMAHNEN, "
                                         "MWSTID, WAEHRID from KUNDEN where KUNEXTERNKEY = '%1'")
                              .arg(QString::fromLatin1(c.id))),
                ElementsAre(c.expected));
  }
}

TEST_P(QuarnExportCustomer, BankCodeIsPaddedAndATooLongIbanIsRefusedWithoutATrace) {
  quarn->executeImmediate(QStringLiteral(
      "insert into BANKEN (BANKID, FIRMAID, BANKKODE) values ('00100000000331', '001', "
      "'0030600009')"));
  auto worker = connectedWorker();
  TKundeExportData data = customer(QStringLiteral("7"), QStringLiteral("42"),
                                   QStringLiteral("ROSSI"));
  // Both parts are filled with zeros to five digits and joined: 306 gives 00306, 9 gives 00009,
  // and together they match the bank code 0030600009.
  data.BankAbi = QStringLiteral("306");
  data.BankCab = QStringLiteral("9");
  data.Iban = QStringLiteral("IT60X0542811101000000123456");
  ASSERT_TRUE(worker->Export(data, ExportMode::Insert));
  EXPECT_THAT(quarnRows(QStringLiteral("select BANKID, KUNIBAN from KUNDEN")),
              ElementsAre("00100000000331|IT60X0542811101000000123456"));

  TKundeExportData tooLong = customer(QStringLiteral("8"), QStringLiteral("43"),
                                      QStringLiteral("BIANCHI"));
  tooLong.Iban = QStringLiteral("IT60X05428111010000001234567890123");
  // The log message quotes the length, so the test makes sure the sample really has 34 characters.
  ASSERT_EQ(tooLong.Iban.size(), 34);
  // An IBAN that is too long makes Export return false. It does not throw, unlike the too long
  // name in the next test.
  EXPECT_FALSE(worker->Export(tooLong, ExportMode::Insert));
  EXPECT_THAT(quarnRows(QStringLiteral("select KUNEXTERNKEY from KUNDEN")), ElementsAre("7"));
  // The address is checked as well, since a refused customer must not leave one behind.
  EXPECT_THAT(quarnRows(QStringLiteral("select ADREXTERNKEY from ADRESSEN")), ElementsAre("7"));
  // Only a part of the log is compared, as the file can also hold the line of the customer
  // exported before.
  EXPECT_THAT(readText(logPath).toStdString(),
              testing::HasSubstr("KunExternKey:8 - IBAN mit 34 Zeichen zu lang"));
}

// A text longer than its Quarn column is refused with the column and both lengths before the
// server sees it; what the export wrote before it goes back, and one that fits is taken.
TEST_P(QuarnExportCustomer, AValueLongerThanItsQuarnColumnIsRefusedAndNothingIsWritten) {
  struct Case {
    const char* title;
    int nameLength;
    // The fitting case must stay last. Its rows remain, while the refused cases expect every table
    // to be empty.
    const char* refusal;  // empty: exported
  } cases[] = {
      {"45 characters", 45,
       "Der Wert für Adrbezeichnung (Adressen) ist 45 Zeichen lang; Quarn nimmt höchstens 40 "
       "auf. Es wurde nichts exportiert."},
      {"61 characters", 61,
       "Der Wert für Adrbezeichnung (Adressen) ist 61 Zeichen lang; Quarn nimmt höchstens 40 "
       "auf. Es wurde nichts exportiert."},
      {"exactly 40, each beyond the 16 bits", 40, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto worker = connectedWorker();
    // "ä" and, for the one that fits, a character of two UTF-16 halves, which count one each.
    const QString letter = *c.refusal ? QStringLiteral("ä") : QStringLiteral("\U0001F600");
    // The limit counts characters, neither bytes nor UTF-16 units. 45 times ä is 90 bytes in UTF-8
    // but reported as 45, and the 40 characters of two halves have a QString size of 80 and still
    // fit.
    TKundeExportData data =
        customer(QStringLiteral("7"), QStringLiteral("42"), letter.repeated(c.nameLength));
    if (*c.refusal == 0) {
      EXPECT_TRUE(worker->Export(data, ExportMode::Insert));
      EXPECT_THAT(quarnRows(QStringLiteral("select char_length(ADRBEZEICHNUNG) from ADRESSEN")),
                  ElementsAre("40"));
      continue;
    }
    try {
      worker->Export(data, ExportMode::Insert);
      ADD_FAILURE() << "exported";
    } catch (const qdl::BaseError& error) {
      EXPECT_EQ(error.text(), QString::fromUtf8(c.refusal));
    }
    // All eight tables must be empty, not just the address table the refused value belongs to.
    EXPECT_THAT(counts(), ElementsAre("0|0|0|0|0|0|0|0"));
    // The refusal is thrown to the caller and also written to the log with the same words.
    EXPECT_THAT(readText(logPath).toStdString(),
                testing::HasSubstr(QString::fromUtf8(c.refusal).toStdString()));
  }
}

// A customer number Quarn cannot take as its whole number (none at all included) is refused
// with the field and the reason in German before anything is read or written with it; one at
// the end of the range goes.
TEST_P(QuarnExportCustomer, ACustomerNumberThatIsNoNumberOrTooLongIsRefusedBeforeAnythingIsWritten) {
  const char* const kNoNumber =
      "keine ganze Zahl; Quarn nimmt als Kundennummer nur Ziffern auf. Es wurde nichts "
      "exportiert.";
  // 2147483647 is the largest signed 32-bit number. One more is refused, and the number with 24
  // digits must also be called too long and not taken for something that is no number.
  const char* const kTooLong =
      "zu lang; Quarn nimmt als Kundennummer höchstens 2147483647 auf. Es wurde nichts "
      "exportiert.";
  struct Case {
    const char* number;
    // Null and empty mean different things here, so the pointer has to be tested before its first
    // character is read.
    const char* reason;  // null: exported; empty: refused as no number at all
  } cases[] = {
      {"42a", kNoNumber},          {"4 2", kNoNumber},        {"-", kNoNumber},
      {"12.5", kNoNumber},         {"2147483648", kTooLong},  {"123456789012345678901234", kTooLong},
      {"2147483647", nullptr},     {" 43 ", nullptr},         {"", ""},
      {"  ", ""},
  };
  const QString kEmpty = QStringLiteral(
      "Der Wert für Kunnummer (Kunden) ist leer; Quarn braucht für jeden Kunden eine "
      "Kundennummer. Bitte vergeben Sie bei der Adresse unter \"Quarn Kunde\" mit \"Neu\" eine "
      "Kundennummer. Es wurde nichts exportiert.");
  // The count of successful exports serves twice: it gives the next customer its ID and says how
  // many rows the tables must hold after a refusal.
  int exported = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    auto worker = connectedWorker();
    // A refused customer leaves its ID free. All refused cases before the first success therefore
    // use 100, and the next success after it gets 101.
    const QString id = QString::number(100 + exported);
    TKundeExportData data = customer(id, QString::fromLatin1(c.number), QStringLiteral("ROSSI"));
    if (!c.reason) {
      EXPECT_TRUE(worker->Export(data, ExportMode::Insert));
      ++exported;
      // Blanks around the number are removed before it is stored, so " 43 " arrives as 43. A blank
      // between digits, as in "4 2", is refused.
      EXPECT_THAT(quarnRows(QStringLiteral("select KUNNUMMER from KUNDEN where KUNEXTERNKEY = '%1'")
                                .arg(id)),
                  ElementsAre(QString::fromLatin1(c.number).trimmed()));
      continue;
    }
    // The message quotes the number exactly as it was given. An empty or blank number has a text
    // of its own, which tells the user where to assign one.
    const QString refusal = *c.reason == 0
                                ? kEmpty
                                : QStringLiteral("Der Wert für Kunnummer (Kunden) \"%1\" ist ")
                                          .arg(QString::fromLatin1(c.number)) +
                                      QString::fromUtf8(c.reason);
    try {
      worker->Export(data, ExportMode::Insert);
      ADD_FAILURE() << "exported";
    } catch (const qdl::BaseError& error) {
      EXPECT_EQ(error.text(), refusal);
    }
    // Customers and addresses are both counted, because the refusal has to come before either is
    // written.
    EXPECT_THAT(quarnRows(QStringLiteral("select count(*) from KUNDEN")),
                ElementsAre(QString::number(exported)));
    EXPECT_THAT(quarnRows(QStringLiteral("select count(*) from ADRESSEN")),
                ElementsAre(QString::number(exported)));
    EXPECT_THAT(readText(logPath).toStdString(), testing::HasSubstr(refusal.toStdString()));
  }
}

// Day 0 (30.12.1899) and before stand for no date: a new customer is not blocked, an existing
// one keeps its own date; a real date is written.
TEST_P(QuarnExportCustomer, ABlockedDateNotAfterDayZeroCountsAsNone) {
  quarn->executeImmediate(QStringLiteral(
      "insert into KUNDEN (KUNID, FIRMAID, KUNNUMMER, KUNEXTERNKEY, KUNGESPERRT) values "
      "('00100000000601', '001', 8, '8', '2024-03-05')"));
  // The three cases of customer 8 depend on their order. The first two must leave the stored date
  // alone, and only the last one replaces it.
  struct Case {
    const char* title;
    const char* id;
    const char* gesperrt;
    const char* written;
  } cases[] = {
      {"new, day 0", "20", "1899-12-30", "null"},
      {"new, before day 0", "21", "1800-01-01", "null"},
      {"new, as a time stamp of day 0", "22", "1899-12-30T00:00:00", "null"},
      {"new, the day after day 0", "23", "1899-12-31", "1899-12-31"},
      {"new, none", "24", "", "null"},
      {"existing, day 0", "8", "1899-12-30", "2024-03-05"},
      {"existing, none", "8", "", "2024-03-05"},
      {"existing, a real date", "8", "2025-01-02", "2025-01-02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto worker = connectedWorker();
    TKundeExportData data = customer(QString::fromLatin1(c.id), QString::fromLatin1(c.id),
                                     QStringLiteral("ROSSI"));
    data.Gesperrt = QString::fromLatin1(c.gesperrt);
    // Overwriting is on by default, and still an absent date does not clear the stored one. For
    // the new customers the update becomes an insert.
    ASSERT_TRUE(worker->Export(data, ExportMode::Update));
    // The inner cast drops the time and the outer one gives a plain text of ten characters, so
    // only the day is compared.
    EXPECT_THAT(quarnRows(QStringLiteral("select coalesce(cast(cast(KUNGESPERRT as date) as "
                                         "varchar(10)), 'null') from KUNDEN where KUNEXTERNKEY "
                                         "= '%1'")
                              .arg(QString::fromLatin1(c.id))),
                ElementsAre(c.written));
  }
}

TEST_P(QuarnExportCustomer, ThreeCodesOnATwoLevelDefinitionGiveTwoLevelsOnce) {
  // The definition has two levels, so the third code and its texts must be left out.
  quarn->executeImmediate(QStringLiteral(
      "insert into KLASSIFIZIERUNGSDEF (KLADEFID, FIRMAID, KLADEFEBENEN) values "
      "('00100000000341', '001', 2)"));
  setIni(QStringLiteral("ExportWorkerQuarn"), QStringLiteral("KundenKlassifizierungDefID_Gruppe1"),
         QStringLiteral("00100000000341"));
  // The second round exports the same data again and must find the classifications, texts and link
  // of the first. Any duplicate would add a line to the lists below.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto worker = connectedWorker();
    TKundeExportData data = customer(QStringLiteral("7"), QStringLiteral("42"),
                                     QStringLiteral("ROSSI"));
    // The codes and both text lists are matched by position, separated by semicolons. The second
    // Italian text is blank, so the German one, Bozen, is written for Italian too.
    data.Klassifizierung = QStringLiteral("SOZ;BZ;X");
    data.KlassifizierungTextDe = QStringLiteral("Sozial;Bozen;Extra");
    data.KlassifizierungTextIt = QStringLiteral("Sociale; ;Extra");
    ASSERT_TRUE(worker->Export(data, ExportMode::Insert));
    // A row of the second level carries the codes of both levels and points to its parent. The
    // first level has neither a second code nor a parent, shown as dashes.
    EXPECT_THAT(
        quarnRows(QStringLiteral(
            "select k.KLAKODE1, coalesce(trim(k.KLAKODE2), '-'), coalesce(v.KLAKODE1, '-'), "
            "t.SPRID, t.TXTTEXT from KLASSIFIZIERUNGEN k left join KLASSIFIZIERUNGEN v on v.KLAID "
            "= k.KLAVATERID join TEXTE t on t.TXTID = k.TXTID order by k.KLAID, t.SPRID")),
        ElementsAre("SOZ|-|-|DE|Sozial", "SOZ|-|-|IT|Sociale", "SOZ|BZ|SOZ|DE|Bozen",
                    "SOZ|BZ|SOZ|IT|Bozen"));
    // The customer is linked to the deepest level only. SOZ is reached through the parent of BZ.
    EXPECT_THAT(quarnRows(QStringLiteral(
                    "select trim(k.KLAKODE2) from KUNDENKLASSIFIZIERUNGEN c join "
                    "KLASSIFIZIERUNGEN k on k.KLAID = c.KLAID")),
                ElementsAre("BZ"));
  }
}

TEST_P(QuarnExportCustomer, FailingPriceRowLeavesNoTraceOfTheCustomer) {
  // The exception has to exist before the trigger that raises it can be created.
  standIn.execute(QStringLiteral(
      "CREATE EXCEPTION PREIS_GESPERRT 'Preise gesperrt'"));
  // The trigger rejects every new price row, so the export fails on the server in the middle of
  // its work and not in a check made beforehand.
  standIn.execute(QStringLiteral(
      "CREATE TRIGGER PREISE_SPERRE FOR PREISE BEFORE INSERT AS BEGIN EXCEPTION PREIS_GESPERRT; "
      "END"));
  addAddress(7, 42, QStringLiteral("ROSSI"));
  // The server's refusal reaches the caller as the export's own German message.
  try {
    ExportMasterData(QStringLiteral("TKundeExportData"), ExportMode::Insert, QStringLiteral("7"),
                     QStringLiteral("001"));
    ADD_FAILURE() << "exported";
  } catch (const qdl::BaseError& error) {
    EXPECT_TRUE(error.text().startsWith(
        QStringLiteral("Quarn hat den Export abgelehnt. Es wurde nichts exportiert.\r\n")))
        << error.text().toStdString();
    // The server's own text must follow the German sentence, as it alone tells the user what was
    // refused.
    EXPECT_TRUE(error.text().contains(QStringLiteral("Preise gesperrt")));
  }
  // Whatever had been written ahead of the price row must be rolled back, so that no customer
  // without a price remains.
  EXPECT_THAT(counts(), ElementsAre("0|0|0|0|0|0|0|0"));
  // No log line may claim a customer that was rolled back. The log file is not even created here,
  // unlike for a value the writer refuses by itself.
  EXPECT_FALSE(QFile::exists(logPath));
}

TEST_P(QuarnExportCustomer, CountriesAndCurrenciesReachTheirWritersOnceTheirMappingsNameColumns) {
  // Left empty, as the data module leaves them: nothing is written.
  ASSERT_TRUE(ExportMasterData(QStringLiteral("TLandKodeExportData"), ExportMode::Insert,
                               QStringLiteral("1"), QString()));
  // The connection is made even though the empty mapping gives nothing to write.
  EXPECT_EQ(connects, 1);
  EXPECT_THAT(quarnRows(QStringLiteral("select count(*) from LANDESBEZEICHNUNGEN")),
              ElementsAre("0"));

  // Empty entries are left out of the select. The name is given once and fills both name columns
  // of the country.
  LandKodeExportMapping.Fields = {QStringLiteral("LAND.ID LID"), {}, QStringLiteral("LAND.VKEY"),
                                  QStringLiteral("LAND.NAME"), {}, {}};
  LandKodeExportMapping.From = QStringLiteral("LAND");
  ASSERT_TRUE(ExportMasterData(QStringLiteral("TLandKodeExportData"), ExportMode::Insert,
                               QStringLiteral("2"), QString()));
  // The code is changed to small letters to show that the update stores it in capitals.
  program->executeImmediate(QStringLiteral("update LAND set VKEY = 'au' where ID = 2"));
  ASSERT_TRUE(ExportMasterData(QStringLiteral("TLandKodeExportData"), ExportMode::Update,
                               QStringLiteral("2"), QString()));
  // A single row after the insert and the update shows that the update found the country by its
  // external key, 2.
  EXPECT_THAT(quarnRows(QStringLiteral("select FIRMAID, LANDKODE, LANDBEZEICHNUNG, "
                                       "LANDBEZEICHNUNG1, LANDEXTERNKEY from LANDESBEZEICHNUNGEN")),
              ElementsAre("001|AU|Österreich|Österreich|2"));
  // The source row is removed first, so the delete has to manage with the key alone and cannot
  // read the country any more.
  program->executeImmediate(QStringLiteral("delete from LAND where ID = 2"));
  ASSERT_TRUE(ExportMasterData(QStringLiteral("TLandKodeExportData"), ExportMode::Delete,
                               QStringLiteral("2"), QString()));
  // The country is really deleted. It is not only marked inactive as a customer would be.
  EXPECT_THAT(quarnRows(QStringLiteral("select count(*) from LANDESBEZEICHNUNGEN")),
              ElementsAre("0"));

  WaehrungExportMapping.Fields = {QStringLiteral("WAEHRUNG.ID WID"), {},
                                  QStringLiteral("WAEHRUNG.VKEY"), QStringLiteral("WAEHRUNG.NAME"),
                                  {}, {}, QStringLiteral("WAEHRUNG.KURS"),
                                  QStringLiteral("WAEHRUNG.DEZIMALEN")};
  WaehrungExportMapping.From = QStringLiteral("WAEHRUNG");
  // A rate of zero or below is replaced by 1, and a positive one such as 0.75 is written
  // unchanged.
  struct Case {
    const char* rate;
    const char* written;
  } cases[] = {{"0", "1"}, {"-2", "1"}, {"0.75", "0.75"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    // The rate goes into the statement as text, so its decimal point does not depend on the
    // locale.
    program->executeImmediate(
        QStringLiteral("update WAEHRUNG set KURS = %1 where ID = 1").arg(QLatin1String(c.rate)));
    ASSERT_TRUE(ExportMasterData(QStringLiteral("TWaehrungExportData"), ExportMode::Update,
                                 QStringLiteral("1"), QString()));
    // The key is the same in all three rounds, so the one currency row is changed each time and no
    // second one is added.
    EXPECT_THAT(quarnRows(QStringLiteral("select WAEHRID, WAEHRKURS, WAEHRDEZIMALSTELLEN, "
                                         "WAEHRKENNUNG from WAEHRUNGEN where WAEHREXTERNKEY = "
                                         "'1'")),
                ElementsAre(QStringLiteral("00100000000011|%1|2|EUR")
                                .arg(QLatin1String(c.written))));
  }
}

// Each parameterised class is instantiated twice, once for the program's own backend and once
// through QtSql, so both must behave alike. The prefixes have to differ within a class. A new
// TEST_P class needs its own pair of lines here, or its tests do not run.
INSTANTIATE_TEST_SUITE_P(, QuarnExportWriter, testsupport::ownBackend(),
                         testsupport::connectionKindName);
INSTANTIATE_TEST_SUITE_P(QtSql, QuarnExportWriter, testsupport::throughQtSql(),
                         testsupport::connectionKindName);
INSTANTIATE_TEST_SUITE_P(, QuarnExportCustomer, testsupport::ownBackend(),
                         testsupport::connectionKindName);
INSTANTIATE_TEST_SUITE_P(QtSql, QuarnExportCustomer, testsupport::throughQtSql(),
                         testsupport::connectionKindName);

}  // namespace quarnexport_test
