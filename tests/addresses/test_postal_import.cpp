// The postal directory import on real files in a temporary folder and a real database: ranges,
// repeated runs, street files, the messages, and the dialog opened from the postal list.

#include "addresses/Catalogues.h"
#include "addresses/fPLZ_OrtEinlesen.h"
#include "addresses/fPlz_ortSearch.h"
#include "addresses/uPlz_ort.h"
#include "base/uCodePage.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "framework/ui/uMessageDialogService.h"
#include "platform/office/uShellOpen.h"
#include "tests/addresses/CatalogueFixtures.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/RecordingProgress.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_postal_import {

// Qt allows one application object per process, so the first call creates it and later calls
// return the same one. QApplication keeps references to argc and argv, which is why they are
// static and outlive the call. The object is never deleted and serves each test that follows.
QApplication& Application() {
  static int argc = 1;
  static char name[] = "test_addresses";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

// The shell's company record as the import reads it, by its class name.
class TFirma : public TBaseVKey {
  QDL_RECORD_CLASS(TFirma)
 public:
  using TBaseVKey::TBaseVKey;
  int LAND_ID = 0;
  const qdl::ColumnList& Columns() const override {
    // The list is built at the first call and shared by all records of the class. That works
    // because it holds a pointer to the member, not the address of one record's field.
    static const qdl::ColumnList columns{{"LAND_ID", &TFirma::LAND_ID, qdl::Column::ZeroAsNull}};
    return columns;
  }
};

// The catalogue tables come from the shared fixture; FIRMA is added because the import takes the
// country of its places from there. LAND_ID may be null, which the test of a company without a
// country relies on.
void buildPostalSchema(const testsupport::TestDatabase& database) {
  cataloguetest::BuildCatalogueSchema(database);
  database.execute(
      QStringLiteral("create table FIRMA (ID integer not null primary key, RVS integer, VKEY "
                     "varchar(10) not null, LAND_ID integer)"));
}

using RecordingDialogs = testsupport::RecordingMessages;

// A place line: province, code, name and note at their positions.
QByteArray placeLine(const char* provinz, const char* plz, const QString& ort,
                     const char* note = "") {
  // The code starts at offset 4, the name at 10 and the note at 92 (4 + 6 + 82). leftJustified
  // pads but does not cut, so a value longer than its field would shift everything behind it.
  QString line = QString::fromLatin1(provinz).leftJustified(4, u' ') +
                 QString::fromLatin1(plz).leftJustified(6, u' ') + ort.leftJustified(82, u' ') +
                 QString::fromLatin1(note);
  // In Windows-1252 an umlaut is one byte, so the offsets hold for bytes as well as for
  // characters. Place lines end in CR LF and street lines in LF alone, so the import meets both
  // line ends.
  return qdl::unicodeToWindows1252(line) + "\r\n";
}

// A street line: code, street, kind, supplement and district at their positions.
QByteArray streetLine(const char* plz, const QString& strasse, const char* art,
                      const char* zusatz = "", const char* ort = "") {
  // The offsets are code 4, street 10, kind 60, supplement 112 and district 193. The province is
  // fixed, as no test varies it for streets.
  QString line = QStringLiteral("BZ  ") + QString::fromLatin1(plz).leftJustified(6, u' ') +
                 strasse.leftJustified(50, u' ') +
                 QString::fromLatin1(art).leftJustified(52, u' ') +
                 QString::fromLatin1(zusatz).leftJustified(81, u' ') + QString::fromLatin1(ort);
  return qdl::unicodeToWindows1252(line) + "\n";
}

// A place with this note gets its streets from a file of its own. The comparison is
// case-sensitive: the same words in small letters do not count, as the MERANO line of a later test
// shows.
const char* const kGeneric = "- CAP GENERICO-VEDI ZONE POSTALI";

class PostalImport : public testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running. Folder, connection, record class and
  // message service must be in place before the first import, and the LAND row with ID 7 is the
  // country that the expected places end in.
  void SetUp() override {
    Application();
    ASSERT_TRUE(temp.isValid());
    // The folder ends in a slash; the test that passes it without one cuts off this last
    // character.
    folder = temp.filePath(QStringLiteral("plz")) + u'/';
    ASSERT_TRUE(QDir().mkpath(folder));
    connection = database.connect();
    testsupport::UseForRecords(connection.get());
    qdl::RecordClassRegistry::Instance().Register(qdl::RecordClass::Of<TFirma>());
    qdl::setMessageDialogService(dialogs);
    // Empty settings files: the installation names no download address.
    qdl::setIniConfigFolder(config);
    // Both files must exist empty before a dialog is built. An ASSERT failing inside the helper
    // leaves only the helper, not SetUp.
    writeSettings({});
    database.execute(QStringLiteral("insert into LAND (ID, VKEY) values (7, 'IT')"));
    database.execute(QStringLiteral("insert into FIRMA (ID, VKEY, LAND_ID) values (1, 'F', 7)"));
  }
  // Everything global that points into the fixture is taken back here, while its members still
  // exist; otherwise the next test would meet a destroyed connection or a handler with dangling
  // references.
  void TearDown() override {
    // Objects given to deleteLater wait for an event loop, and none is running here. Asking for
    // this event type explicitly deletes them while the database is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qdl::setMessageDialogService(nullptr);
    office::setShellOpenHandler({});
    qdl::finalizeIniFiles();
    qdl::setIniConfigFolder({});
    BaseConfig.Connection = nullptr;
  }

  // Replaces both settings files completely, since WriteOnly truncates. A test may call it
  // repeatedly, but must do so before it builds the dialog that is to see the new values.
  void writeSettings(const QByteArray& global) {
    qdl::initializeIniFiles();
    QDir().mkpath(config);
    QFile local(QDir(config).filePath(QStringLiteral("Setting.Ini")));
    // Opened only to create it or empty it; nothing is written to the local settings.
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    QFile file(QDir(config).filePath(GlobalIniFileName()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(global);
  }

  // The file is closed when the function returns, so its content is on disk before the import
  // opens it. An existing file of that name is replaced.
  void write(const QString& name, const QByteArray& content) {
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  // Each call uses a new record and a new bar, so only the database carries over from one run to
  // the next. The result is the import's message, empty when there was nothing to report.
  QString import(const QString& von, const QString& bis, bool streets = true,
                 const QString& dir = {}) {
    auto place = qdl::createRecord<TPlz_ort>();
    QProgressBar bar;
    // Starts with a text, so that an empty result proves the import clears the message itself.
    QString msg = QStringLiteral("old");
    // Only a null dir means the default folder.
    place->Import(dir.isNull() ? folder : dir, von, bis, streets, &bar, msg);
    progress = {bar.value(), bar.maximum()};
    return msg;
  }

  // Gives one text per row with the values joined by a bar. A database null reads NULL, so it
  // differs from an empty text, which leaves nothing between the bars.
  QStringList rows(const QString& sql) const {
    auto query = connection->prepare(sql);
    query->open();
    QStringList result;
    while (query->next()) {
      QStringList values;
      for (int i = 0; i < query->fieldCount(); ++i)
        values << (query->value(i).isNull() ? QStringLiteral("NULL") : query->value(i).toString());
      result << values.join(u'|');
    }
    return result;
  }
  QStringList places() const {
    return rows(QStringLiteral(
        "select VKEY, PLZ, ORT, PROVINZ, LAND_ID from PLZ_ORT order by PLZ, ORT"));
  }
  // Shows the code of the place and the code of the street side by side, because they can differ.
  // Sorting by ID makes the order of the rows predictable.
  QStringList streets() const {
    return rows(QStringLiteral(
        "select O.PLZ, S.PLZ, S.STRASSE, S.ART, S.ZUSATZ, S.ORT from PLZ_ORT_STRASSE S join "
        "PLZ_ORT O on O.ID = S.PLZ_ORT_ID order by S.ID"));
  }

  testsupport::TestDatabase database{QStringLiteral("postalimport"), &buildPostalSchema};
  // Declared after the database, so it is destroyed first and closes before the database goes
  // away.
  std::unique_ptr<db::Connection> connection;
  QTemporaryDir temp;
  QString folder;
  // Its initializer uses temp, so temp has to stay declared above it.
  QString config = temp.filePath(QStringLiteral("config"));
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
  std::pair<int, int> progress;
};

TEST_F(PostalImport, TheRangeComparesCodesAsTextsAndAnEmptyBoundLeavesThatEndOpen) {
  write(QStringLiteral("Localita.txt"),
        placeLine("BZ", "38100", QStringLiteral("TRENTO")) +
            placeLine("BZ", "3910", QStringLiteral("KURZ")) +
            placeLine("BZ", "39100", QStringLiteral("BOLZANO")) +
            placeLine("BZ", "39999", QStringLiteral("ENDE")) +
            placeLine("TN", "4", QStringLiteral("NACH")) +
            placeLine("BZ", "39012", QString::fromUtf8("MERAN ÄÖÜ")));
  // Compared as texts, 3910 lies above 39000 because its third character is 1 against 0, though
  // the number is smaller. 39999 equals the upper bound and is included, 38100 is below, and 4 is
  // above 39999.
  EXPECT_EQ(import(QStringLiteral("39000"), QStringLiteral("39999")), QString());
  EXPECT_THAT(places(), testing::ElementsAre("39012MERAN ÄÖÜ|39012|MERAN ÄÖÜ|BZ|7",
                                             "3910KURZ|3910|KURZ|BZ|7",
                                             "39100BOLZANO|39100|BOLZANO|BZ|7",
                                             "39999ENDE|39999|ENDE|BZ|7"));
  // Lines outside the range count too: six lines give 6 of 6 although four places were stored.
  EXPECT_EQ(progress, std::make_pair(6, 6));

  // An empty "bis" no longer imports nothing: the upper end is open.
  EXPECT_EQ(import(QStringLiteral("4"), QString()), QString());
  EXPECT_THAT(rows(QStringLiteral("select VKEY from PLZ_ORT where PLZ >= '4'")),
              testing::ElementsAre("4NACH"));
  // With 39 as the upper bound 38100 comes in, since 8 sorts before 9, while 39100 is longer than
  // the bound and so lies above it. Places of the earlier runs are still stored, hence Contains.
  EXPECT_EQ(import(QString(), QStringLiteral("39")), QString());
  EXPECT_THAT(places(), testing::Contains(QStringLiteral("38100TRENTO|38100|TRENTO|BZ|7")));
}

// Each place is saved with its streets on its own, so "Abbrechen" stops after a whole place
// and the message tells how many were saved.
TEST_F(PostalImport, AbbrechenStopsAfterAWholePlaceAndSaysHowManyCameIn) {
  write(QStringLiteral("Localita.txt"),
        placeLine("BZ", "39100", QStringLiteral("BOLZANO"), "- CAP GENERICO-VEDI ZONE POSTALI") +
            placeLine("BZ", "39012", QStringLiteral("MERAN")) +
            placeLine("BZ", "39031", QStringLiteral("BRUNECK")));
  write(QStringLiteral("BOLZANO.txt"),
        streetLine("39100", QStringLiteral("VIA ROMA"), "VIA") +
            streetLine("39100", QStringLiteral("VIA FIRENZE"), "VIA"));
  testsupport::ProgressSeen seen;
  seen.pressCancelAt = 3;  // the first place and its two streets
  {
    // The window lives only for this block, while seen outlives it and keeps what was recorded for
    // the checks below.
    testsupport::RecordingProgress window(seen);
    EXPECT_EQ(import(QStringLiteral("39000"), QStringLiteral("39999")),
              QStringLiteral("Das Einlesen wurde abgebrochen. Es wurden 1 Orte gespeichert."));
  }
  EXPECT_TRUE(seen.cancelOffered);
  EXPECT_THAT(places(), testing::ElementsAre("39100BOLZANO|39100|BOLZANO|BZ|7"));
  EXPECT_EQ(streets().size(), 2);
}

TEST_F(PostalImport, ARepeatedRunAddsNoPlaceOrStreetAndDuplicateStreetLinesGiveOneRow) {
  write(QStringLiteral("Localita.txt"),
        placeLine("BZ", "39100", QStringLiteral("BOLZANO"), kGeneric) +
            placeLine("BZ", "39012", QStringLiteral("MERANO")));
  // Five lines give two rows. The brackets around the kind are dropped, the second line repeats
  // the first in another case, and the third has another code and so counts as a street of its
  // own. The last two lack a code or a street name and are skipped, yet they count in the
  // progress: 2 place lines + 5 street lines = 7.
  write(QStringLiteral("BOLZANO.txt"),
        streetLine("39100", QStringLiteral("VIA ROMA"), "(VIA)", "LATO DISPARI", "GRIES") +
            streetLine("39100", QStringLiteral("via roma"), "VIA") +
            streetLine("39101", QStringLiteral("VIA ROMA"), "VIA") +
            streetLine("", QStringLiteral("OHNE PLZ"), "VIA") +
            streetLine("39102", QString(), "VIA"));
  EXPECT_EQ(import(QString(), QString()), QString());
  const QStringList first = streets();
  EXPECT_THAT(first, testing::ElementsAre("39100|39100|VIA ROMA|VIA|LATO DISPARI|GRIES",
                                          "39100|39101|VIA ROMA|VIA||"));
  // Progress runs over the place lines and the street lines.
  EXPECT_EQ(progress, std::make_pair(7, 7));

  // A street stored by hand in another case counts as present.
  database.execute(QStringLiteral("update PLZ_ORT_STRASSE set STRASSE = 'Via Roma' where PLZ = '39101'"));
  EXPECT_EQ(import(QString(), QString()), QString());
  EXPECT_THAT(rows(QStringLiteral("select count(*) from PLZ_ORT")), testing::ElementsAre("2"));
  EXPECT_THAT(rows(QStringLiteral("select count(*) from PLZ_ORT_STRASSE")),
              testing::ElementsAre("2"));
  // The places found were written again.
  EXPECT_THAT(rows(QStringLiteral("select count(*) from PLZ_ORT where UPDATEDATE is not null")),
              testing::ElementsAre("2"));
}

TEST_F(PostalImport, StreetsAreReadOnlyWhenAskedForAndOnlyForGenericCodePlaces) {
  write(QStringLiteral("Localita.txt"),
        placeLine("BZ", "39100", QStringLiteral("SAN GIACOMO"), kGeneric) +
            placeLine("BZ", "39012", QStringLiteral("MERANO"), "- cap generico-vedi zone postali") +
            placeLine("BZ", "39031", QStringLiteral("BRUNICO"), kGeneric));
  // The file is named after the place without its space: SAN GIACOMO is looked up as
  // SANGIACOMO.txt.
  write(QStringLiteral("SANGIACOMO.txt"), streetLine("39100", QStringLiteral("VIA UNO"), "VIA"));
  write(QStringLiteral("MERANO.txt"), streetLine("39012", QStringLiteral("VIA DUE"), "VIA"));
  // No street file for BRUNICO: the place comes without streets, silently.
  EXPECT_EQ(import(QString(), QString(), false), QString());
  EXPECT_THAT(rows(QStringLiteral("select count(*) from PLZ_ORT_STRASSE")),
              testing::ElementsAre("0"));
  // The places are already stored from the run without streets; this run finds them again and
  // still adds the missing street.
  EXPECT_EQ(import(QString(), QString(), true), QString());
  EXPECT_THAT(streets(), testing::ElementsAre("39100|39100|VIA UNO|VIA||"));
  EXPECT_THAT(rows(QStringLiteral("select count(*) from PLZ_ORT")), testing::ElementsAre("3"));
}

TEST_F(PostalImport, APlaceNameThatLeavesTheFolderSkipsItsStreetsAndIsNamed) {
  write(QStringLiteral("Localita.txt"),
        placeLine("BZ", "39100", QStringLiteral("../x"), kGeneric) +
            placeLine("BZ", "39101", QStringLiteral("..\\y"), kGeneric));
  // This file lies exactly where the name ../x would lead from the import folder, so its street
  // would show up in the table if the name were followed.
  QFile outside(temp.filePath(QStringLiteral("x.txt")));
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.write(streetLine("39100", QStringLiteral("DRAUSSEN"), "VIA"));
  outside.close();
  const QString msg = import(QString(), QString());
  EXPECT_THAT(msg.toStdString(), testing::HasSubstr("kein gültiger Dateiname:\n../x\n..\\y"));
  // Only the streets are skipped; the places themselves are stored under their names as they
  // stand.
  EXPECT_THAT(rows(QStringLiteral("select VKEY from PLZ_ORT order by PLZ")),
              testing::ElementsAre("39100../x", "39101..\\y"));
  EXPECT_THAT(rows(QStringLiteral("select count(*) from PLZ_ORT_STRASSE")),
              testing::ElementsAre("0"));
}

TEST_F(PostalImport, MissingCountryFileOrFailingSavesEndWithTheirMessages) {
  // The folder and the file name are joined with a separator.
  write(QStringLiteral("Localita.txt"),
        placeLine("BZ", "39100", QStringLiteral("BOLZANO")) +
            placeLine("BZ", "39101", QStringLiteral("ABGELEHNT")) +
            placeLine("BZ", "", QString()) +
            placeLine("BZ", "39102", QStringLiteral("GRIES")));
  database.execute(QStringLiteral("create exception E_ABGELEHNT 'abgelehnt'"));
  // The trigger lets the database itself refuse one insert. GRIES comes after the refused line and
  // is still stored, so one failure does not end the run.
  database.execute(QStringLiteral(
      "create trigger PLZ_ORT_ABLEHNEN for PLZ_ORT before insert as begin "
      "if (new.ORT = 'ABGELEHNT') then exception E_ABGELEHNT; end"));
  const QString withoutSlash = folder.chopped(1);
  // A line without code and name has no key: it is named by its line.
  EXPECT_EQ(import(QString(), QString(), true, withoutSlash),
            QStringLiteral("2 Orte konnten nicht gespeichert werden:\n39101 ABGELEHNT\n"
                           "Zeile 3 ohne Postleitzahl und Ort"));
  EXPECT_THAT(rows(QStringLiteral("select VKEY from PLZ_ORT order by PLZ")),
              testing::ElementsAre("39100BOLZANO", "39102GRIES"));

  EXPECT_EQ(import(QString(), QString(), true, temp.path()),
            QStringLiteral("Datei \"Localita.txt\" fehlt!"));

  database.execute(QStringLiteral("update FIRMA set LAND_ID = null"));
  EXPECT_EQ(import(QString(), QString()),
            QStringLiteral("Firmenadresse besitzt kein gültiges Land!"));

  // A place file that cannot be read ends the run with the reading error.
  database.execute(QStringLiteral("update FIRMA set LAND_ID = 7"));
  const QString unreadable = temp.filePath(QStringLiteral("unreadable"));
  // A folder with the name of the place file exists but cannot be opened for writing or reading as
  // a file. That leads to the reading error, not to the message about a missing file, whatever
  // rights the user has.
  ASSERT_TRUE(QDir().mkpath(QDir(unreadable).filePath(QStringLiteral("Localita.txt"))));
  EXPECT_EQ(import(QString(), QString(), true, unreadable),
            QStringLiteral("Fehler beim Einlesen!"));
}

TEST_F(PostalImport, TheDialogChecksTheFolderRunsTheImportAndClosesEveryTime) {
  write(QStringLiteral("Localita.txt"), placeLine("BZ", "39100", QStringLiteral("BOLZANO")));
  {
    TfmPLZ_OrtEinlesen dialog;
    // isHidden tells whether the label was hidden explicitly. isVisible would be false in any
    // case, because the dialog is never shown.
    EXPECT_TRUE(dialog.laDownload->isHidden());
    dialog.edVerzeichniss->setText(temp.filePath(QStringLiteral("fehlt")));
    dialog.sbEinlesen->click();
    // The dialog ends with mrOk even though the folder was refused and nothing was imported.
    EXPECT_EQ(dialog.result(), qdl::mrOk);
    EXPECT_THAT(dialogs->texts, testing::ElementsAre("Verzeichniss muss angegeben werden"));
  }
  dialogs->texts.clear();
  TfmPLZ_OrtEinlesen dialog;
  // Stands in for the folder selection and returns a path without a final slash; the dialog adds
  // it. The chooser is global and refers to this test's variables, so it is removed right after
  // the click.
  qdl::setPlzFolderChooser([&](QWidget*, const QString&) { return QDir(folder).absolutePath(); });
  dialog.edVerzeichniss->ButtonClick({});
  qdl::setPlzFolderChooser({});
  EXPECT_EQ(dialog.edVerzeichniss->text(), QDir(folder).absolutePath() + u'/');
  dialog.edVonPLZ->setText(QStringLiteral("39100"));
  dialog.sbEinlesen->click();
  EXPECT_THAT(dialogs->texts, testing::IsEmpty());
  EXPECT_EQ(dialog.ProgressBar->value(), 1);
  EXPECT_THAT(rows(QStringLiteral("select VKEY from PLZ_ORT")), testing::ElementsAre("39100BOLZANO"));
}

TEST_F(PostalImport, TheDownloadLinkOpensOnlyAWebAddressOfTheInstallation) {
  QList<QUrl> opened;
  office::setShellOpenHandler([&](const QUrl& url) {
    opened << url;
    return true;
  });
  for (const auto& [value, shown] :
       std::vector<std::pair<QByteArray, bool>>{{"https://example.org/cap.zip", true},
                                                {"http://example.org/cap.zip", true},
                                                {"file:///etc/passwd", false},
                                                {"javascript:alert(1)", false},
                                                {"", false}}) {
    // The settings are rewritten before each new dialog, so that every round sees its own address.
    writeSettings("[Import]\nPlzDownloadUrl=" + value + "\n");
    TfmPLZ_OrtEinlesen dialog;
    EXPECT_EQ(!dialog.laDownload->isHidden(), shown) << value.constData();
    // Called directly, even when the label is hidden: the handler itself has to refuse the other
    // addresses, and it does so without a message.
    dialog.laDownloadClick();
  }
  EXPECT_THAT(opened, testing::ElementsAre(QUrl(QStringLiteral("https://example.org/cap.zip")),
                                           QUrl(QStringLiteral("http://example.org/cap.zip"))));
  EXPECT_THAT(dialogs->texts, testing::IsEmpty());
}

TEST_F(PostalImport, TheActionOfThePostalListOpensTheDialogEmptyWithStreetsChecked) {
  qdl::registerSearchForms();
  qdl::registerCatalogueClasses();
  TfmPlz_ortSearch list;
  ASSERT_EQ(list.AcEinlesen_aus_Dateien->text(), QStringLiteral("Einlesen aus Dateien"));
  EXPECT_TRUE(list.mAktionen->actions().contains(list.AcEinlesen_aus_Dateien));
  bool seen = false;
  // The action opens a modal dialog and returns only when that closes, so the checks are queued
  // beforehand and run inside the dialog's own event loop. The reject at the end lets trigger
  // return.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TfmPLZ_OrtEinlesen*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    seen = true;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Einlesen"));
    EXPECT_EQ(dialog->edVerzeichniss->text(), QString());
    EXPECT_EQ(dialog->edVonPLZ->text(), QString());
    EXPECT_EQ(dialog->edBisPLZ->text(), QString());
    EXPECT_TRUE(dialog->cbStrassenEinlesen->isChecked());
    dialog->reject();
  });
  list.AcEinlesen_aus_Dateien->trigger();
  // Without this check the test would pass even if no dialog had opened and the queued checks had
  // never run.
  EXPECT_TRUE(seen);
}

}  // namespace test_postal_import
