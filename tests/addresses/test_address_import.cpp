// The import of an older system's addresses on a real database: a code page 850 file with its
// fields, German dates whatever the locale, the district asked once per text, failed writes
// listed, and the window's file setting, result and printed report.

#include "addresses/AddressImport.h"
#include "addresses/fAdresseImport.h"
#include "base/uCodePage.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/fProgress.h"
#include "tests/addresses/AddressEditTestSupport.h"
#include "tests/support/HeldWindowCode.h"
#include "tests/support/RecordingProgress.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QPlainTextEdit>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace test_address_import {

using testing::ElementsAre;

// The shell's company as the import reads it: made by its class name, its country by column.
class TFirma : public TBaseVKey {
  QDL_RECORD_CLASS(TFirma)
 public:
  using TBaseVKey::TBaseVKey;
  int LAND_ID = 0;
  const qdl::ColumnList& Columns() const override {
    // The list is built once and shared by all records of the class. It names just the one column
    // added here; ID, RVS and VKEY of the table belong to the base class.
    static const qdl::ColumnList columns{{"LAND_ID", &TFirma::LAND_ID}};
    return columns;
  }
};

// A data line of 49 fields; the map gives the fields that are not empty (1-based).
QString importLine(const std::map<int, QString>& fields) {
  // Joins 49 fields with 48 semicolons and adds no quotes of its own. A value that contains a
  // semicolon must bring its quotes along, as "Via Roma; 3" does further down.
  QStringList line;
  for (int n = 1; n <= 49; ++n) {
    const auto found = fields.find(n);
    line << (found == fields.end() ? QString() : found->second);
  }
  return line.join(u';');
}

// Adds what an import needs to the address fixture: a company with a country, two languages, and a
// district that run() gives as the answer to every question. Tests of the pure import call run();
// tests of the window replace the static choosers instead.
class AddressImport : public addressedit_test::AddressEditFixture {
 protected:
  void SetUp() override {
    AddressEditFixture::SetUp();
    qdl::RecordClassRegistry::Instance().Register(qdl::RecordClass::Of<TFirma>());
    connection->executeImmediate(
        QStringLiteral("create table FIRMA (ID integer not null primary key, RVS integer, VKEY "
                       "varchar(20), LAND_ID integer)"));
    // The company's country is AT. Imported addresses whose country is empty or unknown are
    // expected to get it.
    countryAT = insert(QStringLiteral("LAND"), {{"VKEY", "AT"}});
    insert(QStringLiteral("FIRMA"), {{"VKEY", "1"}, {"LAND_ID", countryAT}});
    insert(QStringLiteral("SPRACHE"), {{"VKEY", "IT"}, {"DOKUMENTSPRACHE", 1}});
    // The base fixture already has the language DE, so its row is updated here, while IT has to be
    // inserted above.
    execute("update SPRACHE set DOKUMENTSPRACHE = 0 where VKEY = 'DE'");
    districtNord = insert(QStringLiteral("BEZIRK"), {{"VKEY", "NORD"}});
  }
  void TearDown() override {
    // The window's answers captured this case's locals.
    TfmAdresseImport::FileChooser = fileChooser;
    // The choosers are static members shared by all windows of the class, so they have to be put
    // back after the test.
    TfmAdresseImport::DistrictChooser = districtChooser;
    TfmAdresseImport::PrintDialogRunner = printDialogRunner;
    AddressEditFixture::TearDown();
  }
  void execute(const QString& sql) { connection->executeImmediate(sql); }

  // The file as the older system wrote it: code page 850, CR LF.
  static QByteArray fileOf(const QStringList& lines) {
    // Joining puts CR LF between the lines, and one more ends the last line. The conversion to
    // code page 850 makes umlauts single bytes that are not valid UTF-8.
    return qdl::unicodeToCp850(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  }
  // Far fewer than 49 fields, which does no harm: the first line is skipped and its content is not
  // checked.
  static QString header() { return QStringLiteral("Nr;Anrede;Briefanrede;Name;..."); }

  qdl::AddressImportResult run(const QByteArray& bytes) {
    // Keeps every question in "asked", so a test can check how often and with which text the
    // import asked, and then chooses NORD whatever the text was.
    return qdl::importAddresses(bytes, connection.get(), [this](const QString& text) {
      asked << text;
      return qdl::ImportDistrictChoice{districtNord};
    });
  }

  // These three are set when the fixture is constructed, before a test can replace the choosers,
  // and TearDown copies them back.
  decltype(TfmAdresseImport::FileChooser) fileChooser = TfmAdresseImport::FileChooser;
  decltype(TfmAdresseImport::DistrictChooser) districtChooser = TfmAdresseImport::DistrictChooser;
  decltype(TfmAdresseImport::PrintDialogRunner) printDialogRunner =
      TfmAdresseImport::PrintDialogRunner;
  QStringList asked;
  int countryAT = 0;
  int districtNord = 0;
};

TEST_F(AddressImport, AHeaderLineAloneImportsNothing) {
  const qdl::AddressImportResult result = run(fileOf({header()}));
  EXPECT_EQ(result.Imported, 0);
  EXPECT_TRUE(result.Failures.isEmpty());
  EXPECT_THAT(rows(QStringLiteral("select count(*) from ADRESSE")), ElementsAre("0"));
}

TEST_F(AddressImport, FieldsOfACodePage850FileWhateverTheLocale) {
  // The machine shows dates the American way; the file's dates are German all the same.
  qdl::setFormatSettings(qdl::formatSettingsOf(QLocale(QLocale::English, QLocale::UnitedStates)));
  // The four lines differ in what they try. 11 fills most fields, with quotes around a semicolon
  // and three spellings of a flag. 12 has a country that does not exist. 13 has a date in field
  // 27. 14 has an impossible birth date and a name with ß.
  const QStringList lines{
      header(),
      importLine({{1, "11"},
                  {2, "Herr"},
                  {4, "Müller"},
                  {6, "Müller"},
                  {8, "Jörg"},
                  {9, "\"Via Roma; 3\""},
                  {10, "IT"},
                  {11, "39100"},
                  {12, "Bozen"},
                  {13, "Nord"},
                  {15, "5.3.85"},
                  {17, "i"},
                  {20, "333 1234"},
                  {33, "wahr"},
                  {37, "ja"},
                  {44, "WAHR"}}),
      importLine(
          {{1, "12"}, {4, "Muster"}, {10, "XX"}, {13, "nord"}, {15, "05.03.1985"}, {17, "D"}}),
      importLine({{1, "13"}, {4, "Alt"}, {13, "NORD"}, {27, "31.12.2005"}}),
      importLine({{1, "14"}, {4, "Strauß"}, {13, "Süd"}, {15, "31.2.1970"}})};
  const qdl::AddressImportResult result = run(fileOf(lines));
  // Three of four: the line with a date in field 27 is passed over. It is not a failure either, so
  // the list stays empty.
  EXPECT_EQ(result.Imported, 3);
  EXPECT_TRUE(result.Failures.isEmpty()) << result.Failures.join(u'\n').toStdString();
  // "Nord" is asked once and "nord" and "NORD" take the choice; "Süd" is asked on its own.
  EXPECT_THAT(asked, ElementsAre("Nord", "Süd"));
  // The key is a star, the name twice in capitals, the first name if there is one, and the number
  // from field 1; Strauß with 14 gives "*STRAUSSSTRAUSS 14". Unknown and empty countries become
  // AT, and 31.2.1970 becomes NULL. The flags "wahr", "ja" and "WAHR" give 1, 0 and 1. "Süd" has
  // NORD's ID because run() always answers with it.
  EXPECT_THAT(
      rows(QStringLiteral(
          "select a.VKEY, a.ANREDE, a.NAME1, a.VORNAME, a.STRASSE, l.VKEY, a.PLZ, a.ORT, "
          "a.BEZIRK_ID, a.GEBURTS_DATUM, s.VKEY, a.TELEFON2, a.BEHINDERUNG, a.EHRENGAST, "
          "a.PERSPEKTIVE, a.IS_MITGLIED, a.FREIBERUFLER from ADRESSE a left join LAND l on "
          "l.ID = a.LAND_ID left join SPRACHE s on s.ID = a.SPRACHE_ID order by a.VKEY")),
      ElementsAre(QStringLiteral("*MUSTERMUSTER 12||Muster|||AT|||%1|1985-03-05|DE||0|0|0|0|0")
                      .arg(districtNord),
                  QStringLiteral("*MÜLLERMÜLLER JÖRG 11|Herr|Müller|Jörg|Via Roma; 3|IT|39100|"
                                 "Bozen|%1|1985-03-05|IT|333 1234|1|0|1|0|0")
                      .arg(districtNord),
                  QStringLiteral("*STRAUSSSTRAUSS 14||Strauß|||AT|||%1|null|DE||0|0|0|0|0")
                      .arg(districtNord)));
  // The whole line as read stands in the address's info.
  EXPECT_THAT(rows(QStringLiteral("select INFO from ADRESSE where VKEY like '%12'")),
              ElementsAre(lines[2]));
}

TEST_F(AddressImport, ReadsGermanShortDates) {
  // Two-digit years fall between 1980 and 2079: 79 gives 2079 and 80 gives 1980. Four digits are
  // taken as written and blanks around the date are ignored. Impossible days, other notations and
  // plain text give an invalid date, not an error.
  const std::pair<const char*, QDate> cases[] = {{"5.3.65", QDate(2065, 3, 5)},
                                                 {"05.03.1965", QDate(1965, 3, 5)},
                                                 {"31.12.05", QDate(2005, 12, 31)},
                                                 {"1.1.79", QDate(2079, 1, 1)},
                                                 {"1.1.80", QDate(1980, 1, 1)},
                                                 {" 31.12.2005 ", QDate(2005, 12, 31)},
                                                 {"31.2.2005", QDate()},
                                                 {"2005-12-31", QDate()},
                                                 {"12/31/2005", QDate()},
                                                 {"", QDate()},
                                                 {"WAHR", QDate()}};
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(qdl::readImportDate(QString::fromLatin1(text)), expected) << text;
  // A birth date is read with today as the latest date: a short year after it is of the
  // century before, a year of four digits stays as written.
  const QDate today(2024, 3, 5);
  // The limit itself still counts as the present: with 5 March 2024 as today, 5.3.24 stays in
  // 2024, while 6.3.24, one day later, becomes 1924. The year 2060 lies in the future too but has
  // four digits and is kept.
  const std::pair<const char*, QDate> births[] = {{"5.3.65", QDate(1965, 3, 5)},
                                                  {"5.3.24", QDate(2024, 3, 5)},
                                                  {"6.3.24", QDate(1924, 3, 6)},
                                                  {"1.1.79", QDate(1979, 1, 1)},
                                                  {"1.1.2060", QDate(2060, 1, 1)}};
  for (const auto& [text, expected] : births)
    EXPECT_EQ(qdl::readImportDate(QString::fromLatin1(text), today), expected) << text;
}

TEST_F(AddressImport, FlagsAndLanguageCompareTheFieldAsItStandsAndABirthYearIsNotInTheFuture) {
  // The fixture's clock says 5 March 2024.
  const QString exact = importLine({{1, "1"}, {4, "Eins"}, {15, "6.3.24"}, {17, "I"},
                                    {33, "WAHR"}, {37, "wahr"}, {44, "WAHR"}});
  // Each of these values differs from a valid one by a single blank before or after it. They are
  // compared without trimming, so the flags stay 0 and the language falls back to DE, unlike
  // dates, where blanks do not matter.
  const QString blanks = importLine({{1, "2"}, {4, "Zwei"}, {15, "5.3.24"}, {17, " I"},
                                     {33, "WAHR "}, {37, " WAHR"}, {44, "wahr "}});
  const qdl::AddressImportResult result = run(fileOf({header(), exact, blanks}));
  EXPECT_EQ(result.Imported, 2);
  EXPECT_THAT(rows(QStringLiteral(
                  "select a.VKEY, a.GEBURTS_DATUM, s.VKEY, a.BEHINDERUNG, a.EHRENGAST, "
                  "a.PERSPEKTIVE from ADRESSE a join SPRACHE s on s.ID = a.SPRACHE_ID order by "
                  "a.VKEY")),
              ElementsAre("*EINSEINS 1|1924-03-06|IT|1|1|1", "*ZWEIZWEI 2|2024-03-05|DE|0|0|0"));
}

TEST_F(AddressImport, AFieldLongerThanItsColumnOrAnOpenQuoteRefusesTheLine) {
  // One character more than the 50 that field 6 may have.
  const QString longName = QString(51, u'x');
  const QByteArray bytes =
      fileOf({header(), importLine({{1, "1"}, {4, "Verdi"}}),
              importLine({{1, "2"}, {4, "Rossi"}, {6, longName}}),
              importLine({{1, "3"}, {4, "Bianchi"}, {9, QStringLiteral("\"Via Roma; 3")}}),
              importLine({{1, "4"}, {4, "Neri"}}), importLine({{1, "5"}, {4, "Gialli"}})});
  const qdl::AddressImportResult result = run(bytes);
  // Only "Verdi" comes in. The open quote in the fourth line of the file takes the two lines after
  // it along, so "Neri" and "Gialli" are neither imported nor listed one by one.
  EXPECT_EQ(result.Imported, 1);
  EXPECT_THAT(result.Failures,
              ElementsAre("Zeile 3: Feld 6 ist länger als 50 Zeichen.",
                          "Zeile 4: Ein Anführungszeichen wird nicht geschlossen; der Rest der "
                          "Datei wurde nicht eingelesen."));
  // INFO holds the whole line: 48 semicolons, one digit and five letters make 54 characters.
  EXPECT_THAT(
      rows(QStringLiteral("select VKEY, char_length(INFO) from ADRESSE")),
      ElementsAre(
          QStringLiteral("*VERDIVERDI 1|%1").arg(importLine({{1, "1"}, {4, "Verdi"}}).size())));
  // Exactly as long as its column is taken.
  const qdl::AddressImportResult fits =
      run(fileOf({header(), importLine({{1, "6"}, {4, "Rossi"}, {6, QString(50, u'y')}})}));
  EXPECT_EQ(fits.Imported, 1);
  EXPECT_TRUE(fits.Failures.isEmpty());
}

// The district text has no column: it is cut to 15 characters to be looked up and asked for,
// and its line is imported.
TEST_F(AddressImport, ALongDistrictTextIsCutNotRefused) {
  // Both texts begin with the same 15 characters, "Bezirk Überetsc". The quotes of the second are
  // removed before the cut; had they counted, its text would have been different and asked
  // separately.
  const qdl::AddressImportResult result =
      run(fileOf({header(),
                  importLine({{1, "1"}, {4, "Eins"}, {13, QStringLiteral("Bezirk Überetsch-Unterland")}}),
                  importLine({{1, "2"}, {4, "Zwei"}, {13, QStringLiteral("\"Bezirk Überetsch-Etschtal\"")}})}));
  EXPECT_TRUE(result.Failures.isEmpty()) << result.Failures.join(u'\n').toStdString();
  EXPECT_EQ(result.Imported, 2);
  // The two districts become one after the cut, so there is a single question and its answer goes
  // to both addresses.
  EXPECT_THAT(asked, ElementsAre("Bezirk Überetsc"));
  EXPECT_THAT(rows(QStringLiteral("select VKEY, BEZIRK_ID from ADRESSE order by VKEY")),
              ElementsAre(QStringLiteral("*EINSEINS 1|%1").arg(districtNord),
                          QStringLiteral("*ZWEIZWEI 2|%1").arg(districtNord)));
}

TEST_F(AddressImport, AFailedWriteIsListedWithItsLineAndOthersGoOn) {
  // Takes the very key the import will build for number 2 with the name Rossi, so that writing
  // this line must fail.
  const auto existing = savedAddress(QStringLiteral("*ROSSIROSSI 2"));
  const qdl::AddressImportResult result =
      run(fileOf({header(), importLine({{1, "1"}, {4, "Verdi"}}),
                  importLine({{1, "2"}, {4, "Rossi"}}), importLine({{1, "3"}, {4, "Bianchi"}})}));
  EXPECT_EQ(result.Imported, 2);
  ASSERT_EQ(result.Failures.size(), 1);
  EXPECT_EQ(result.Failures[0],
            QStringLiteral("Zeile 3: Der Suchbegriff \"*ROSSIROSSI 2\" ist bereits vergeben."));
  // The existing address plus Verdi and Bianchi. The lines are written one by one, so the failure
  // in the middle neither undoes the first nor stops the last.
  EXPECT_THAT(rows(QStringLiteral("select count(*) from ADRESSE")), ElementsAre("3"));
}

TEST_F(AddressImport, WithoutACompanyNothingIsRead) {
  // The import needs the company for its default country and gives up with an error when there is
  // none.
  execute(QStringLiteral("delete from FIRMA"));
  try {
    run(fileOf({header(), importLine({{1, "1"}, {4, "Verdi"}})}));
    // Reached when no error was thrown; without it the test would pass in that case.
    ADD_FAILURE() << "no error";
  } catch (const qdl::BaseError& error) {
    EXPECT_EQ(error.text(), QStringLiteral("Firmadaten konnte nicht geöffnet werden!"));
  }
  // The error comes before the first line is written, so nothing has to be undone.
  EXPECT_THAT(rows(QStringLiteral("select count(*) from ADRESSE")), ElementsAre("0"));
}

TEST_F(AddressImport, ADistrictLeftOpenIsNotAskedAgainAndTheRunCanBeStopped) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("kunden.csv"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(fileOf({header(), importLine({{1, "1"}, {4, "Eins"}, {13, "Nord"}}),
                    importLine({{1, "2"}, {4, "Zwei"}, {13, "nord"}}),
                    importLine({{1, "3"}, {4, "Drei"}, {13, "Süd"}}),
                    importLine({{1, "4"}, {4, "Vier"}, {13, "Nord"}})}));
  // Closing writes out what is still buffered, so the window reads a complete file.
  out.close();
  // 0 means that no district was chosen, which makes the window ask whether to stop the import.
  TfmAdresseImport::DistrictChooser = [&](const QString& text) {
    asked << text;
    return 0;
  };
  // "Nord" left open, go on; "Süd" left open, stop.
  dialogs->answers = {qdl::mrNo, qdl::mrYes};
  TfmAdresseImport window;
  window.FormCreate();
  window.edDatei->setText(file);
  window.sbImportierenClick();
  // The district left open is remembered like a chosen one, whatever the letter case: "nord" in
  // the second line is not asked. The fourth line is not reached.
  EXPECT_THAT(asked, ElementsAre("Nord", "Süd"));
  EXPECT_THAT(dialogs->Texts(),
              ElementsAre("Wählen Sie den Bezirk für \"Nord\" aus.",
                          "Für \"Nord\" wurde kein Bezirk gewählt. Die Adressen mit \"Nord\" "
                          "werden ohne Bezirk importiert.\n\nMöchten Sie den Import abbrechen?",
                          "Wählen Sie den Bezirk für \"Süd\" aus.",
                          "Für \"Süd\" wurde kein Bezirk gewählt. Die Adressen mit \"Süd\" "
                          "werden ohne Bezirk importiert.\n\nMöchten Sie den Import abbrechen?"));
  // The number after "gestartet..." counts from 0 and belongs to the line in work. The run stopped
  // at the third line, hence 2, and by then the first two addresses were stored.
  EXPECT_THAT(
      window.meInfo->toPlainText().split(u'\n'),
      ElementsAre("Import gestartet...2", "Import abgebrochen. Es wurden 2 Adressen importiert."));
  // The line whose question was answered with stopping is not written, while the addresses before
  // it stay without a district.
  EXPECT_THAT(rows(QStringLiteral("select VKEY, BEZIRK_ID from ADRESSE order by VKEY")),
              ElementsAre("*EINSEINS 1|null", "*ZWEIZWEI 2|null"));
  window.close();
}

// Each address is saved on its own: "Abbrechen" in the progress window stops the run after a
// whole address, and the memo says how many came in.
TEST_F(AddressImport, AbbrechenStopsAfterAWholeAddressAndSaysHowManyCameIn) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("kunden.csv"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(fileOf({header(), importLine({{1, "1"}, {4, "Eins"}}),
                    importLine({{1, "2"}, {4, "Zwei"}}), importLine({{1, "3"}, {4, "Drei"}})}));
  out.close();
  TfmAdresseImport::DistrictChooser = [](const QString&) { return 0; };
  dialogs->answers = {qdl::mrNo};  // on without a district
  testsupport::ProgressSeen seen;
  seen.pressCancelAt = 2;  // as the second address is read
  // Set up before the import begins, so that it receives the progress calls and can press cancel
  // at the chosen step.
  testsupport::RecordingProgress progress(seen);
  TfmAdresseImport window;
  window.FormCreate();
  window.edDatei->setText(file);
  window.sbImportierenClick();
  EXPECT_TRUE(seen.cancelOffered);
  // The second line was in work, shown as 1 counting from 0, and one address had been stored
  // completely.
  EXPECT_THAT(
      window.meInfo->toPlainText().split(u'\n'),
      ElementsAre("Import gestartet...1", "Import abgebrochen. Es wurden 1 Adressen importiert."));
  // Cancelling takes nothing back: the first address stays, and no part of the second is written.
  EXPECT_THAT(rows(QStringLiteral("select VKEY from ADRESSE")), ElementsAre("*EINSEINS 1"));
  window.close();
}

// The import keeps the thread while it reads: the progress window's refreshes let the other
// windows' timers, the calls posted to them and their closes wait until the import is over.
TEST_F(AddressImport, TheOtherWindowsCodeWaitsUntilTheImportIsOver) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("kunden.csv"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  QStringList lines{header()};
  // Twenty lines give the progress window several refreshes, and so several chances for other
  // windows' code to slip in.
  for (int n = 1; n <= 20; ++n)
    lines << importLine({{1, QString::number(n)}, {4, QStringLiteral("Name%1").arg(n)}});
  out.write(fileOf(lines));
  out.close();
  TfmAdresseImport::DistrictChooser = [this](const QString&) { return districtNord; };
  // Real progress windows are needed here, as the waiting depends on their refreshes. The guard
  // removes them again on every way out of the test.
  qdl::installProgressWindows();
  const auto noWindows = qScopeGuard([] { qdl::uninstallProgressWindows(); });
  bool importing = false;
  testsupport::HeldWindowCode other(importing);
  // Asks for the other window's close before the import starts, so the request is already pending
  // while the file is read.
  other.CloseLater();
  TfmAdresseImport window;
  window.FormCreate();
  window.edDatei->setText(file);
  // The flag is set just around the click. It tells the other window's code whether it is running
  // during the import.
  importing = true;
  window.sbImportierenClick();
  importing = false;
  EXPECT_THAT(
      window.meInfo->toPlainText().split(u'\n'),
      ElementsAre("Import gestartet...19", "Import beendet. Es wurden 20 Adressen importiert."));
  // Checks both halves: nothing ran while the flag was set, and what had been held back ran
  // afterwards instead of being lost.
  other.ExpectHeldMeanwhileAndRunAfter();
  window.close();
}

// pdftotext's text of a PDF file.
QString pdfText(const QString& fileName) {
  QProcess tool;
  // The "-" sends the text to standard output instead of to a file beside the PDF.
  tool.start(QStringLiteral("pdftotext"), {fileName, QStringLiteral("-")});
  // A tool that cannot be started or needs more than 30 seconds gives an empty text, and the check
  // for the printed sentence then fails.
  if (!tool.waitForFinished(30000)) return {};
  return QString::fromUtf8(tool.readAllStandardOutput());
}

TEST_F(AddressImport, WindowRemembersTheFileReportsAndPrintsTheRun) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("kunden.csv"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(fileOf({header(), importLine({{1, "1"}, {4, "Verdi"}, {13, "Nord"}})}));
  out.close();
  TfmAdresseImport::FileChooser = [&](QWidget*, const QString&) { return file; };
  TfmAdresseImport::DistrictChooser = [&](const QString& text) {
    asked << text;
    return districtNord;
  };
  const QString pdf = folder.filePath(QStringLiteral("bericht.pdf"));
  // Takes the place of the print dialog: it directs the printer to a PDF file and returns true, as
  // if the user had confirmed.
  TfmAdresseImport::PrintDialogRunner = [&](QPrinter& printer, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  };
  {
    // The first window lives in its own block and is gone before the second is made, so the file
    // name can reach the second through the stored setting alone.
    TfmAdresseImport window;
    window.FormCreate();
    EXPECT_TRUE(window.edDatei->text().isEmpty());
    window.edDateiButtonClick();
    window.sbImportierenClick();
    EXPECT_EQ(window.meInfo->toPlainText(),
              QStringLiteral("Import gestartet...0\nImport beendet. Es wurden 1 Adressen "
                             "importiert."));
    // The result turns to mrOk through the import; a window that has imported nothing reports
    // mrCancel, as checked on the second one below.
    EXPECT_EQ(window.ModalResult, qdl::mrOk);
    EXPECT_THAT(dialogs->Texts(), ElementsAre("Wählen Sie den Bezirk für \"Nord\" aus."));
    EXPECT_THAT(asked, ElementsAre("Nord"));
    window.sbDruckerClick();
    window.close();
  }
  EXPECT_THAT(pdfText(pdf).toStdString(), testing::HasSubstr("Es wurden 1 Adressen importiert."));
  TfmAdresseImport again;
  again.FormCreate();
  EXPECT_EQ(again.edDatei->text(), file);
  EXPECT_EQ(again.ModalResult, qdl::mrCancel);
  // A file that is gone: the check names it, the run does nothing.
  again.edDatei->setText(folder.filePath(QStringLiteral("fehlt.csv")));
  // Silent lets the check report through its return value without opening a message box.
  EXPECT_FALSE(again.CheckMasterControl(again.edDatei, qdl::Interaction::Silent));
  // The memo stays empty, without even the "gestartet" line, so the run ends at the file check
  // before anything is read.
  again.sbImportierenClick();
  EXPECT_TRUE(again.meInfo->toPlainText().isEmpty());
}

}  // namespace test_address_import
