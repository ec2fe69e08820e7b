// The company record on the embedded database, and the company step of the start-up: the
// configuration it sets, the business year and date it settles on, and the company's own
// installation INI, which is found only inside the installation INI's folder.

#include "framework/config/uIniDaten.h"
#include "framework/ui/fBaseChecks.h"
#include "shell/uFirma.h"
#include "tests/shell/CompanyTestSupport.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace test_company {

using companytest::CompanyTest;
using companytest::kToday;

// Creates an empty file. A failed assertion leaves only touch, so the calling test goes on with
// the failure already recorded.
void touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The folder inst plays the installation folder, with three real files and two links in it. Each
// case hands companyIniFile a company name. Separators in it become underscores and .ini is added,
// and the result counts only if that file exists and its resolved path is still inside the folder.
// For example a/b leads to a_b.ini, which was created, while there is no Fehlt.ini and the result
// is empty.
TEST(CompanyIniFile, OnlyAPlainNameInTheInstallationFolderIsTaken) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QDir dir(root.path());
  ASSERT_TRUE(dir.mkpath(QStringLiteral("inst")));
  const QString folder = dir.filePath(QStringLiteral("inst"));
  const QDir inst(folder);
  touch(inst.filePath(QStringLiteral("Verein.ini")));
  touch(inst.filePath(QStringLiteral("a_b.ini")));
  touch(inst.filePath(QStringLiteral("_etc_x.ini")));
  touch(dir.filePath(QStringLiteral("x.ini")));  // one level up
  // The link's own name is inside the folder but its target x.ini is not, so checking the name
  // alone would accept it.
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("x.ini")),
                          inst.filePath(QStringLiteral("Draussen.ini"))));
  // The target lies inside the folder, so this link is accepted, and the expected result is the
  // target Verein.ini, not Drinnen.ini.
  ASSERT_TRUE(QFile::link(inst.filePath(QStringLiteral("Verein.ini")),
                          inst.filePath(QStringLiteral("Drinnen.ini"))));

  const struct {
    const char* name;
    const char* expected;  // file name in the folder, or "" for the program's own INI
  } cases[] = {
      {"Verein", "Verein.ini"},
      {"Fehlt", ""},
      {"../x", ""},  // "_._x.ini" does not exist,
                     // the file above is not
                     // reached
      {"/etc/x", "_etc_x.ini"},
      {"a\\b", "a_b.ini"},
      {"a/b", "a_b.ini"},
      {"..", ""},
      {"", ""},
      {"Draussen", ""},  // a link out of the folder
      {"Drinnen", "Verein.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString found = qdl::companyIniFile(QString::fromUtf8(c.name), folder);
    // The expected path is resolved as well, because the temporary folder may itself lie behind a
    // link. canonicalFilePath returns an empty string for a missing file, so an expected name has
    // to be one of the files created above.
    if (*c.expected == '\0')
      EXPECT_TRUE(found.isEmpty()) << found.toStdString();
    else
      EXPECT_EQ(found, QFileInfo(inst.filePath(QString::fromUtf8(c.expected))).canonicalFilePath());
  }
  // A control character cannot smuggle a line break into the file name.
  touch(inst.filePath(QStringLiteral("A_B.ini")));
  // The line break has to become an underscore too, which leads to the A_B.ini created one line
  // up.
  EXPECT_FALSE(qdl::companyIniFile(QStringLiteral("A\nB"), folder).isEmpty());
}

// Fields the lambda leaves alone show how unset values are stored: a currency without an ID and an
// invalid date become NULL, while an unset text such as PLZ becomes an empty string, hence the
// trailing bar in the expected row.
TEST_F(CompanyTest, RecordRoundTripsWithNullReferencesAndItsCountryKey) {
  const int land = AddKeyed<TLand>(QStringLiteral("I"));
  const int id = AddCompany([&](TFirma& f) {
    f.VKey = QStringLiteral("QDL");
    f.MASKENBEZ = QStringLiteral("Quendorlast");
    f.LAND_ID = land;
    f.LFDJAHR = 2024;
    f.GEBURTSDATUM = QDate(1980, 2, 29);
    f.KAPITAL = 12500.5;
    f.GESCHLECHT = QStringLiteral("W");
  });
  EXPECT_EQ(Row(QStringLiteral("select VKEY, MASKENBEZ, WAEHRUNG_ID, LFDDATUM, GEBURTSDATUM, "
                               "KAPITAL, PLZ from FIRMA")),
            QStringLiteral("QDL|Quendorlast|NULL|NULL|1980-02-29|12500.5|"));

  // A second record object is used so that the values checked come from the table and not from the
  // object that was written.
  auto firma = qdl::createRecord<TFirma>();
  ASSERT_TRUE(firma->FindByID(id));
  EXPECT_EQ(firma->LandVKey, QStringLiteral("I"));
  EXPECT_EQ(firma->GEBURTSDATUM, QDate(1980, 2, 29));
  EXPECT_FALSE(firma->LFDDATUM.isValid());
  // 12500.5 has an exact binary form, so the doubles may be compared for equality.
  EXPECT_EQ(firma->KAPITAL, 12500.5);
  // A country that is gone leaves the key empty.
  database.execute(QStringLiteral("delete from LAND"));
  ASSERT_TRUE(firma->FindByID(id));
  EXPECT_TRUE(firma->LandVKey.isEmpty());
}

// The record is read back, copied into the store made by CreateStore, and only then written out as
// lines, one element to a line. The test fixes both the set of elements and their order, so a
// column added or moved has to be reflected in the list.
TEST_F(CompanyTest, SnapshotWritesTheColumnsThenTheEmptyInvoiceKeys) {
  const int id = AddCompany([](TFirma& f) {
    f.VKey = QStringLiteral("QDL");
    f.LFDJAHR = 2024;
    f.LFDDATUM = QDate(2024, 3, 1);
    f.KAPITAL = 2.5;
  });
  auto firma = qdl::createRecord<TFirma>();
  ASSERT_TRUE(firma->FindByID(id));
  auto store = firma->CreateStore();
  store->AssignFromBase(*firma);
  EXPECT_EQ(store->ClassName(), QStringLiteral("TFirmaStore"));
  QStringList lines;
  store->BuildXML(lines);

  QStringList names;
  static const QRegularExpression tag(QStringLiteral("^<([A-Za-z0-9_]+)>"));
  // A line that does not begin with a tag adds an empty name. This keeps names and lines at the
  // same positions, which the lookups further down rely on, and makes the comparison fail.
  for (const QString& line : lines) names << tag.match(line).captured(1);
  EXPECT_EQ(names, QStringList({"ID",
                                "VKey",
                                "MASKENBEZ",
                                "LISTENBEZ",
                                "NAME1",
                                "NAME2",
                                "STRASSE",
                                "LAND_ID",
                                "PLZ",
                                "ORT",
                                "PROVINZ",
                                "NAME1_ITA",
                                "NAME2_ITA",
                                "STRASSE_ITA",
                                "ORT_ITA",
                                "TELEFON",
                                "FAX",
                                "TEL_MOBIL",
                                "E_MAIL",
                                "URL",
                                "PIVA",
                                "COFI",
                                "LFDJAHR",
                                "BHJAHR",
                                "LFDDATUM",
                                "WAEHRUNG_ID",
                                "STDLAGERNR",
                                "STDPREISLNR",
                                "PHYSISCHEPERSON",
                                "VORWAHL",
                                "GEBURTSORT",
                                "GEBURTSDATUM",
                                "GESCHLECHT",
                                "REGISTROTRIBUNALE",
                                "KAPITAL",
                                "CODEHANDELSKAMMER",
                                "FIRMAID",
                                "FIRMAIDSEQUENZ"}));
  EXPECT_EQ(lines.at(names.indexOf(QStringLiteral("LFDJAHR"))),
            QStringLiteral("<LFDJAHR>2024</LFDJAHR>"));
  EXPECT_EQ(lines.at(names.indexOf(QStringLiteral("FIRMAID"))),
            QStringLiteral("<FIRMAID></FIRMAID>"));
}

// The two rows differ in the fields the captions come from. Taking the wrong row would show Zweite
// as the name and Z as the caption.
TEST_F(CompanyTest, CurrentCompanyIsTheFirstRowAndNamesItsCaptions) {
  AddCompany([](TFirma& f) {
    f.NAME1 = QStringLiteral("Erste");
    f.NAME1_ITA = QStringLiteral("Prima");
    f.ORT = QStringLiteral("Bozen");
    f.ORT_ITA = QStringLiteral("Bolzano");
    f.LFDJAHR = 2024;
  });
  AddCompany([](TFirma& f) {
    f.NAME1 = QStringLiteral("Zweite");
    f.MASKENBEZ = QStringLiteral("Z");
    f.LFDJAHR = 2024;
  });
  auto firma = qdl::createRecord<TFirma>();
  ASSERT_TRUE(firma->LoadCurrentCompany(qdl::Interaction::Interactive));
  EXPECT_EQ(firma->NAME1, QStringLiteral("Erste"));
  // Without MASKENBEZ and LISTENBEZ both names come from NAME1.
  EXPECT_EQ(BaseConfig.FirmaCaption, QStringLiteral("Erste"));
  EXPECT_EQ(BaseConfig.FirmaListName, QStringLiteral("Erste"));
  EXPECT_EQ(BaseConfig.FirmaName1Ita, QStringLiteral("Prima"));
  EXPECT_EQ(BaseConfig.FirmaOrt, QStringLiteral("Bozen"));
  EXPECT_EQ(BaseConfig.FirmaOrtIta, QStringLiteral("Bolzano"));
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();

  database.execute(QStringLiteral("delete from FIRMA"));
  EXPECT_FALSE(firma->ReadCurrentCompany());
  // Silently an empty table opens no window: there is simply no company.
  EXPECT_FALSE(firma->LoadCurrentCompany(qdl::Interaction::Silent));
  EXPECT_EQ(firma->fmEditForm(), nullptr);
  EXPECT_TRUE(dialogs->texts.isEmpty());
}

// Each case stores a year and a date, loads the company and checks what BaseConfig and the table
// hold. In the computer's year a stored date of that year is kept and a missing one becomes today.
// Otherwise the last day of the business year is used: 2023 gives 31.12.2023, and 2024 with a date
// in 2022 gives 31.12.2024. Year 0 is replaced quietly by the computer's year, 10000 and -1 with a
// message.
TEST_F(CompanyTest, BusinessYearAndDateAtStart) {
  // One text serves two cases, a business year other than the computer's and a stored date outside
  // the business year. %1 takes the date chosen.
  const QString mismatch = QStringLiteral(
      "Das laufende Jahr der Datenbank stimmt nicht mit dem laufenden Jahr des Computers "
      "überein. Deshalb wird %1 als aktuelles Datum verwendet.");
  const struct {
    const char* name;
    int storedYear;
    QDate storedDate;
    int year;         // BaseConfig.CurrentYear and LFDJAHR in the table afterwards
    QDate date;       // BaseConfig.CurrentDate
    QString warning;  // the one message (interactive), or none
  } cases[] = {
      {"no year yet", 0, {}, 2024, kToday, {}},
      {"current", 2024, QDate(2024, 1, 15), 2024, QDate(2024, 1, 15), {}},
      {"no date", 2024, {}, 2024, kToday, {}},
      {"last year", 2023, {}, 2023, QDate(2023, 12, 31), mismatch.arg("31.12.2023")},
      {"date of another year", 2024, QDate(2022, 6, 1), 2024, QDate(2024, 12, 31),
       mismatch.arg("31.12.2024")},
      {"beyond any date",
       10000,
       {},
       2024,
       kToday,
       QStringLiteral("Das laufende Jahr 10000 der Firma ist ungültig. Es wird durch das "
                      "laufende Jahr des Computers (2024) ersetzt.")},
      {"negative",
       -1,
       {},
       2024,
       kToday,
       QStringLiteral("Das laufende Jahr -1 der Firma ist ungültig. Es wird durch das laufende "
                      "Jahr des Computers (2024) ersetzt.")},
  };
  for (const auto interaction : {qdl::Interaction::Interactive, qdl::Interaction::Silent}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(interaction == qdl::Interaction::Silent ? "silent" : "interactive");
      // The first row is the company, so a row left by the previous case would be read instead of
      // the new one.
      database.execute(QStringLiteral("delete from FIRMA"));
      dialogs->texts.clear();
      AddCompany([&](TFirma& f) {
        f.LFDJAHR = c.storedYear;
        f.LFDDATUM = c.storedDate;
      });
      auto firma = qdl::createRecord<TFirma>();
      ASSERT_TRUE(firma->LoadCurrentCompany(interaction));
      EXPECT_EQ(BaseConfig.CurrentYear, c.year);
      EXPECT_EQ(BaseConfig.CurrentDate, c.date);
      // A replaced year is also stored: the rows with 0, 10000 and -1 hold 2024 afterwards, while
      // 2023 stays as it was.
      EXPECT_EQ(Row(QStringLiteral("select LFDJAHR from FIRMA")), QString::number(c.year));
      // The date is never written here.
      EXPECT_EQ(
          Row(QStringLiteral("select LFDDATUM from FIRMA")),
          c.storedDate.isValid() ? c.storedDate.toString(Qt::ISODate) : QStringLiteral("NULL"));
      const QStringList expected =
          interaction == qdl::Interaction::Interactive && !c.warning.isEmpty()
              ? QStringList{c.warning}
              : QStringList{};
      EXPECT_EQ(dialogs->texts, expected);
    }
  }
}

// LFDJAHR 0 has to be replaced, which needs an update of the row, and the trigger makes that
// update fail. The load must still succeed with 2024 in memory while the table keeps 0.
TEST_F(CompanyTest, FailedWriteOfTheNewYearIsShownAndTheStartGoesOn) {
  AddCompany([](TFirma& f) { f.LFDJAHR = 0; });
  database.execute(QStringLiteral("create exception E_FIRMA_GESPERRT 'Firma gesperrt'"));
  database.execute(
      QStringLiteral("create trigger FIRMA_GESPERRT for FIRMA before update as begin "
                     "exception E_FIRMA_GESPERRT; end"));
  auto firma = qdl::createRecord<TFirma>();
  EXPECT_TRUE(firma->LoadCurrentCompany(qdl::Interaction::Interactive));
  EXPECT_EQ(BaseConfig.CurrentYear, 2024);
  EXPECT_EQ(Row(QStringLiteral("select LFDJAHR from FIRMA")), QStringLiteral("0"));
  ASSERT_EQ(dialogs->texts.size(), 1);
  EXPECT_TRUE(dialogs->texts.first().startsWith(
      QStringLiteral("Das laufende Jahr 2024 konnte nicht in den Firmendaten gespeichert werden")))
      << dialogs->texts.first().toStdString();
}

// The first company's name leads to its own INI only if the table holds more than one company. The
// setting read back names its source, so it shows which file was used. If the name yields no file
// in the folder, the program's INI stays in place and the settings come from there.
TEST_F(CompanyTest, SeveralCompaniesReadTheSettingsFromTheCompanysOwnIni) {
  WriteFile(InFolder(QStringLiteral("Verein.ini")), SourceIni("Verein"));
  WriteFile(QDir(root.path()).filePath(QStringLiteral("Draussen.ini")), SourceIni("Draussen"));
  ASSERT_TRUE(QFile::link(QDir(root.path()).filePath(QStringLiteral("Draussen.ini")),
                          InFolder(QStringLiteral("Link.ini"))));
  const struct {
    const char* name1;
    int companies;
    const char* iniName;  // the installation INI afterwards
    const char* source;   // the settings read from it
  } cases[] = {
      {"Verein", 2, "Verein.ini", "Verein"},
      {"Verein", 1, "Quendorlast.ini", "Programm"},  // one company: no switch
      {"Fehlt", 2, "Quendorlast.ini", "Programm"},
      {"../Draussen", 2, "Quendorlast.ini", "Programm"},
      {"Link", 2, "Quendorlast.ini", "Programm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name1);
    database.execute(QStringLiteral("delete from FIRMA"));
    // The INI name and IniDaten are global. Left as they are, the Verein.ini of the first case
    // would still be set in the second, which expects no switch.
    qdl::setGlobalIniFileName(QStringLiteral("Quendorlast.ini"));
    IniDaten = TIniDaten{};
    for (int i = 0; i < c.companies; ++i)
      AddCompany([&](TFirma& f) {
        // Only the first row's name matters here; Andere merely raises the count above one.
        f.NAME1 = i == 0 ? QString::fromUtf8(c.name1) : QStringLiteral("Andere");
        f.LFDJAHR = 2024;
      });
    auto firma = qdl::createRecord<TFirma>();
    ASSERT_TRUE(firma->LoadCurrentCompany(qdl::Interaction::Silent));
    EXPECT_EQ(GlobalIniFileName(), QString::fromUtf8(c.iniName));
    if (c.companies > 1) {
      EXPECT_EQ(IniDaten.Allgemein.VerzeichnisVorlagenPersonalbrief, QString::fromUtf8(c.source));
    }
  }
}

}  // namespace test_company
