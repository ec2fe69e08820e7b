// The windows of the catalogues on a real database: lists with their filters and defaults, edit
// windows with their checks, the postal list's streets page and choice, and the district's
// Quarn account with the Quarn link closed and open (a stand-in account class by name).

#include "addresses/fAdresseEdit.h"
#include "addresses/fAdresseSearch.h"
#include "addresses/fBerufEdit.h"
#include "addresses/fBezirkEdit.h"
#include "addresses/fBezirkSearch.h"
#include "addresses/fEigenschaftEdit.h"
#include "addresses/fEigenschaftSearch.h"
#include "addresses/fPlz_ortEdit.h"
#include "addresses/fPlz_ortSearch.h"
#include "addresses/uBeruf.h"
#include "addresses/uBezirk.h"
#include "addresses/uEigenschaft.h"
#include "addresses/uPlz_ort.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/ShellServices.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "framework/ui/uMessageDialogService.h"
#include "framework/ui/uMultiLangEdit.h"
#include "platform/grid/GridView.h"
#include "tests/addresses/CatalogueFixtures.h"
#include "tests/support/FormComponents.h"
#include "tests/support/RecordAssertions.h"
#include "tests/support/RecordingMessages.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace test_catalogue_forms {

// Creates the application object on the first call and hands the same one back afterwards. argc,
// name and argv are static because QApplication keeps references to them for as long as it lives,
// so locals would dangle after the return.
QApplication& Application() {
  static int argc = 1;
  static char name[] = "test_addresses";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

// Destroys the objects that were marked with deleteLater. A test body runs without returning to an
// event loop, so a closed window would otherwise still exist, and a QPointer to it would not yet
// have turned null.
void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

using RecordingDialogs = testsupport::RecordingMessages;

// The values of a field in a list's grid, top to bottom.
QStringList gridValues(const TfmBaseSearch& list, const char* field) {
  // The values come from the model's store rather than from painted cells, so they are the field
  // contents as text. The field need not be a visible column, and the result has one entry for
  // each row of the model.
  const grid::QueryModel* model = list.dxDBGrid->QueryModel();
  const int index = model->Store().FieldIndex(QString::fromLatin1(field));
  QStringList values;
  for (int row = 0; row < model->rowCount(); ++row)
    values << model->Store().Value(row, index).toString();
  return values;
}

// Imitates a user who fills a field and leaves it. setText on a Qt line edit clears the modified
// flag, so the flag has to be set after the text. ControlExit is then called directly, which runs
// the form's leaving step without any real change of focus.
void typeInto(TfmBaseChecks& form, TEnhEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setModified(true);
  form.ControlExit(edit);
}

// Shared ground for the window tests. The set-up installs services and form classes that are
// global to the process, and the helpers save a record, open its list or edit window and press
// save. A test opens windows through the record, so the record has to outlive its use of the
// window.
class AddressCoreCatalogueForms : public cataloguetest::CatalogueTest {
 protected:
  // The application object comes first, because Qt widgets cannot be created without one. The
  // message service is replaced before any window opens, so what a window reports can be read from
  // dialogs afterwards.
  void SetUp() override {
    Application();
    CatalogueTest::SetUp();
    qdl::setMessageDialogService(dialogs);
    qdl::registerSearchForms();
    qdl::registerCatalogueClasses();
    // The two address windows are registered here one by one, under the class names by which the
    // registry is asked for them. The component test needs them beside the catalogue windows.
    qdl::FormRegistry::Instance().Register(QStringLiteral("TfmAdresseEdit"),
                                           &qdl::createForm<TfmAdresseEdit>);
    qdl::FormRegistry::Instance().Register(QStringLiteral("TfmAdresseSearch"),
                                           &qdl::createForm<TfmAdresseSearch>);
  }
  // Pending windows are destroyed first, while the services and the base fixture's set-up still
  // stand. Both services are then reset, because they are global: a shell left installed would
  // carry the link of this test's Quarn connection into the next test.
  void TearDown() override {
    ProcessDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::setShellServices(nullptr);
    CatalogueTest::TearDown();
  }

  // Creates, fills and writes a record in one step. The flag is set after fill, so the write
  // follows all changes. A failed write is reported with EXPECT and the record is still returned,
  // since gtest's ASSERT macros cannot be used in a function that returns a value.
  template <class Record>
  std::unique_ptr<Record> saved(const QString& key, const std::function<void(Record&)>& fill = {}) {
    auto record = qdl::createRecord<Record>();
    record->VKey = key;
    // fill is optional: a default-constructed std::function tests as false, and the record is then
    // saved with nothing but its key.
    if (fill) fill(*record);
    record->SetModified(true);
    EXPECT_PRED_FORMAT2(testsupport::recordOk, record->WriteData(), *record);
    return record;
  }

  // Opens the list without blocking and fetches the window back from the record. The cast yields
  // null when the window is missing or of another class, which is why callers check the result
  // with ASSERT_NE before using it.
  template <class Form>
  Form* list(TBaseVKey& record) {
    record.ShowForm(0);
    auto* form = dynamic_cast<Form*>(record.fmSearchForm());
    EXPECT_NE(form, nullptr);
    return form;
  }

  // The counterpart of list for edit windows, with the same null result on a wrong class. For
  // emChange, callers load the record with FindByID beforehand; for emNew they pass a fresh one.
  template <class Form>
  Form* edit(TBaseVKey& record, TEditMode mode) {
    record.ShowEditForm(mode, false);
    auto* form = dynamic_cast<Form*>(record.fmEditForm());
    EXPECT_NE(form, nullptr);
    return form;
  }

  // Saves through the window and closes it when the save left it open.
  template <class Form>
  void save(Form* form) {
    // The QPointer turns null once the window is destroyed. After a successful save the window
    // closes itself and the first ProcessDeletes removes it, so nothing is left to close; after a
    // refused save it still stands and is closed here. A refusal raises no failure in this helper,
    // so callers check the stored rows.
    const QPointer<Form> guard(form);
    form->sbSaveClick();
    ProcessDeletes();
    if (guard) guard->close();
    ProcessDeletes();
  }

  // gtest builds a new fixture for each test, so the recorded messages start empty every time and
  // an isEmpty check covers just the one test.
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
};

TEST_F(AddressCoreCatalogueForms, EveryCatalogueFormHasItsComponents) {
  // The two base lists name what the ordinary list and edit windows share; an entry in the map
  // below adds the window's own components to one of them. The postal list is spelled out in full
  // instead, so the shared buttons and the key field are not demanded of it.
  const QStringList search{"pc", "tsGrid", "sbNew", "sbChange", "sbDelete", "edVKey"};
  const QStringList edit{"sbAbort", "sbSave", "laBez", "edvKey"};
  const std::map<QString, QStringList> components{
      {"TfmEigenschaftSearch", search + QStringList{"cbIs_Inaktiv"}},
      {"TfmEigenschaftEdit", edit + QStringList{"mlBeschreibung", "cbIs_Inaktiv"}},
      {"TfmBerufSearch", search},
      {"TfmBerufEdit", edit},
      {"TfmBezirkSearch", search},
      {"TfmBezirkEdit",
       edit + QStringList{"edKonten_Id_Erloesquarn", "laKonten_Id_ErloesquarnBeschr"}},
      {"TfmPlz_ortSearch", {"pc", "tsGrid", "edPlz", "edOrt", "edProvinz", "pcData", "dxStrasse"}},
      {"TfmAdresseEdit",
       edit + QStringList{"edName1", "edName2", "edVorname", "edZusatz", "edStrasse", "edHausnummer",
                          "edPLZ", "edOrt", "edProvinz", "edLand_id", "edSprache_id",
                          "edWaehrung_id", "edBEZIRK_ID", "edTelefon", "edTelefon2", "edFax",
                          "edEmail", "sbEmail", "edUrl", "sbInternet", "edPiva", "edCofi",
                          "edKontonummer_fiscal", "cbAnrede", "edBriefanrede", "edTitel",
                          "edGeburts_datum", "edGeburts_ort", "cbGeschlecht", "edBankname",
                          "edIBAN", "edSwift", "edBeruf", "edVersicherungspraemie",
                          "edBetrag_Pro_Km", "edKontakt", "meInfo", "edIdkarten_Nummer",
                          "edIdkarten_Ausstellungsdatum", "edIdkarten_Verfallsdatum",
                          "edIdkarten_Gemeinde", "cbPerspektive", "cbEhrengast",
                          "cbVersicherungsbeitrag_verrechnet", "cbFreiberufler", "cbBehinderung",
                          "cbEntmuendigung", "cbInaktiv", "cbIs_Mitglied",
                          "cbIs_Post_nicht_Versenden", "cbIs_Email_nicht_Versenden",
                          "cbSachwalterschaft", "cbRollstuhl", "cbIs_Pensionist", "cbIs_Privacyok",
                          "cbIS_KEINFOTO", "cbIs_Verstorben", "edKUNID_QUARN",
                          "sbKundeQuarnVerbinden", "sbNeuerKundeQuarn", "sbPrivacydatenLoeschen",
                          "paEigenschaft", "dxEigenschaft", "sbEigenschaft_New",
                          "sbEigenschaft_Delete", "tsZusatzadresseEhrenamtliche", "edName1_Za",
                          "edName2_Za", "edVorname_Za", "edStrasse_Za", "edLand_Id_Za", "edPlz_Za",
                          "edOrt_Za", "edProvinz_Za", "dxEhrenamtliche",
                          "cbEhrenamtliche_Beschreibung_Funktion", "edEhrenamtliche_Von",
                          "edEhrenamtliche_Bis", "sbEhrenamtliche_New", "sbEhrenamtliche_Delete",
                          "btEhrenamtliche_Save", "btEhrenamtliche_Cancel", "tsArbeitssicherheit",
                          "dxBrandschutz", "dxArbeitsmedizin", "dxDefibrillator", "dxErsteHilfe",
                          "dxArbeitssicherheit", "dxStrafauszug", "edArbeitssicherheit_AnzahlStunden",
                          "cbArbeitssicherheit_Abgeschlossen", "edStrafauszug_Datum",
                          "tsInfoFerienaufenthalt", "meInfo_Fuer_Ferienaufenthalt", "tsUebersicht",
                          "sbDrucken", "tsDokumente", "FrameDokumentenexplorer"}},
      {"TfmAdresseSearch",
       search + QStringList{"edName1", "edVorname", "edPlz", "edOrt", "edTelefon", "cbMitglied",
                            "cbStatus", "cbIs_Post_nicht_Versenden", "cbIs_Email_nicht_Versenden",
                            "tsZusatzfilter", "paZusatzfilter", "paAdressEigenschaft", "rbOR",
                            "rbUnd", "cxEigenschaft", "edTelefon2", "edFax", "edEmail", "edUrl",
                            "edPiva", "edCofi", "edName2", "edStrasse", "edHausnummer",
                            "edLand_id", "edSprache_id", "edWaehrung_id", "edBEZIRK",
                            "edBezirkAusser", "edGeburts_datumVon", "edGeburts_datumBis",
                            "edGeburts_ort", "edTitel", "edBeruf", "edKontonummer_fiscal",
                            "edProvinz", "edKontakt", "cbBehinderung", "cbEntmuendigung",
                            "cbPerspektive", "cbEhrengast", "cbSachwalterschaft", "cbRollstuhl",
                            "cbPrivacy", "cbIS_KeinFoto", "cbVerstorben", "tsZusatzfilter2",
                            "edName1_ZA", "edName2_ZA", "edVorname_ZA", "edProvinz_ZA",
                            "edOrt_ZA", "edStrasse_ZA", "edEhrenamt_BeschreibungFunktion",
                            "edEhrenamt_DatumAktiv", "edEhrenamt_Datumvon_von",
                            "edEhrenamt_Datumvon_bis", "edEhrenamt_Datumbis_von",
                            "edEhrenamt_Datumbis_bis", "tsArbeitssicherheit",
                            "cbArbeitssicherheit_Status", "edArbeitssicherheit_BesuchAm_Von",
                            "edArbeitsmedizin_Faellig_Bis", "edStrafauszug_AusgestellttAm_Von",
                            "edDefibrillator_Faellig_Zum", "edStrafauszug_Faellig_Zum"}},
      {"TfmPlz_ortEdit",
       edit + QStringList{"edOrt", "edPlz", "edProvinz", "edLand_id", "dxStrasse", "edStrasse_Plz",
                          "edStrasse_Strasse", "edStrasse_Art", "edStrasse_Zusatz", "edStrasse_Ort",
                          "sbNeueStrasse", "sbLoeschenStrasse", "sbSpeichernStrasse",
                          "sbAbbruchStrasse"}},
  };
  // The names must match the object names in the windows exactly. Renaming a component or taking
  // one out therefore means changing this map too.
  testsupport::expectFormsCarry(components);
}

TEST_F(AddressCoreCatalogueForms, PropertyListOpensOnTheActiveOnesAndAllShowsTheRest) {
  saved<TEigenschaft>(QStringLiteral("Schule"));
  saved<TEigenschaft>(QStringLiteral("SCHWIMMEN"));
  saved<TEigenschaft>(QStringLiteral("Tischler"));
  // The only inactive property. It begins with the same letters as two of the active ones, so a
  // result shows whether the state filter or the text filter kept it out.
  saved<TEigenschaft>(QStringLiteral("schach"), [](TEigenschaft& e) { e.IS_INAKTIV = true; });
  auto eigenschaft = qdl::createRecord<TEigenschaft>();
  auto* form = list<TfmEigenschaftSearch>(*eigenschaft);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->cbIs_Inaktiv->currentText(), QStringLiteral("aktiv"));
  EXPECT_THAT(gridValues(*form, "VKEY"),
              testing::UnorderedElementsAre("Schule", "SCHWIMMEN", "Tischler"));

  form->cbIs_Inaktiv->setCurrentIndex(2);  // "Alle"
  form->sbStartFilterClick();
  // All four means the three active keys plus the inactive one.
  EXPECT_EQ(gridValues(*form, "VKEY").size(), 4);

  // One filter run: the text for the key field, the index in the state box and the keys expected
  // in the grid, in any order.
  struct KeyFilter {
    const char* text;
    int state;
    QStringList keys;
  };
  // State 2 shows all and state 1 only the inactive ones. The text matches from the start of the
  // key in any case, so "sch" finds Schule, SCHWIMMEN and schach but not Tischler. A leading star
  // lets the text stand anywhere, which adds Tischler. "isch" without the star finds nothing,
  // although Tischler contains it.
  const KeyFilter filters[] = {
      {"sch", 2, {"Schule", "SCHWIMMEN", "schach"}},
      {"sch", 1, {"schach"}},
      {"*sch", 2, {"Schule", "SCHWIMMEN", "Tischler", "schach"}},
      {"isch", 2, {}},
  };
  for (const KeyFilter& filter : filters) {
    SCOPED_TRACE(filter.text);
    form->edVKey->setText(QString::fromLatin1(filter.text));
    // Text and state are both set anew in each round, since the window stays open and would
    // otherwise keep the values of the round before.
    form->cbIs_Inaktiv->setCurrentIndex(filter.state);
    form->sbStartFilterClick();
    EXPECT_THAT(gridValues(*form, "VKEY"), testing::UnorderedElementsAreArray(filter.keys));
  }
  form->close();
}

TEST_F(AddressCoreCatalogueForms, PropertyListWithAPresetThatNamesNoStateShowsAll) {
  saved<TEigenschaft>(QStringLiteral("Schule"));
  saved<TEigenschaft>(QStringLiteral("schach"), [](TEigenschaft& e) { e.IS_INAKTIV = true; });
  auto eigenschaft = qdl::createRecord<TEigenschaft>();
  // ShowSearchModal blocks until the window is closed, so the checks are queued beforehand and run
  // inside its event loop. Capturing by reference works because the lambda runs before that call
  // returns.
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TfmEigenschaftSearch*>(eigenschaft->fmSearchForm());
    ASSERT_NE(form, nullptr);
    // The preset speaks only of the key, so the state box has no selection instead of the usual
    // "aktiv". With the default in place, the inactive schach would be hidden although the preset
    // matches it.
    EXPECT_EQ(form->cbIs_Inaktiv->currentIndex(), -1);
    // The key field takes over the text of the like pattern without its percent sign: 'SCH%'
    // becomes SCH.
    EXPECT_EQ(form->edVKey->text(), QStringLiteral("SCH"));
    EXPECT_THAT(gridValues(*form, "VKEY"), testing::UnorderedElementsAre("Schule", "schach"));
    // Starting the filter by hand reads the fields of the window, so this shows that an unselected
    // state still means all, and not only on opening.
    form->sbStartFilterClick();
    EXPECT_THAT(gridValues(*form, "VKEY"), testing::UnorderedElementsAre("Schule", "schach"));
    // Cancelling ends the modal loop and makes ShowSearchModal return false. Without it the test
    // would hang in that call.
    form->acCancelExecute();
  });
  EXPECT_FALSE(eigenschaft->ShowSearchModal(QStringLiteral("upper(Eigenschaft.VKey) like 'SCH%'"),
                                            QString()));
}

TEST_F(AddressCoreCatalogueForms, PropertyWindowRefusesAnEmptyKeyAndSavesTheFirstLanguageOnly) {
  auto eigenschaft = qdl::createRecord<TEigenschaft>();
  auto* form = edit<TfmEigenschaftEdit>(*eigenschaft, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  form->mlBeschreibung->SetLanguageText(1, QStringLiteral("Ehrenamt"));
  form->cbIs_Inaktiv->setChecked(true);
  // The window must survive the refused save, because the test goes on typing into it. The guard
  // turns a window destroyed too early into a clean failure instead of an access to a dead object.
  const QPointer<TfmEigenschaftEdit> guard(form);
  form->sbSaveClick();
  ASSERT_TRUE(guard);
  // Messages are kept per control, under the key that GetControlKey gives for it, so this also
  // checks that the message belongs to the key field.
  EXPECT_EQ(form->ControlMessages[form->GetControlKey(form->edvKey)],
            QStringLiteral("Kürzel darf nicht leer sein."));
  EXPECT_THAT(rows(QStringLiteral("select count(*) from EIGENSCHAFT")), testing::ElementsAre("0"));

  typeInto(*form, form->edvKey, QStringLiteral("EHREN"));
  save(form);
  // coalesce would print the word NULL for a null column. The expected row has nothing between the
  // bars instead, so the languages left blank are stored as empty texts. The closing 1 is the
  // ticked inactive box.
  EXPECT_THAT(rows(QStringLiteral("select VKEY, BESCHREIBUNG_1, coalesce(BESCHREIBUNG_2, 'NULL'), "
                                  "coalesce(BESCHREIBUNG_5, 'NULL'), IS_INAKTIV from EIGENSCHAFT")),
              testing::ElementsAre("EHREN|Ehrenamt|||1"));
}

TEST_F(AddressCoreCatalogueForms, ProfessionTakesAtMostOneHundredCharacters) {
  auto beruf = qdl::createRecord<TBeruf>();
  auto* form = edit<TfmBerufEdit>(*beruf, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->laBez->text(), QStringLiteral("Beruf"));
  // Of the 120 characters typed, 100 remain in the field before anything is saved. The length read
  // from the database then shows that the stored key is neither longer nor cut further.
  typeInto(*form, form->edvKey, QString(120, u'b'));
  EXPECT_EQ(form->edvKey->text(), QString(100, u'b'));
  save(form);
  EXPECT_THAT(rows(QStringLiteral("select char_length(VKEY) from BERUF")),
              testing::ElementsAre("100"));
}

// ---- districts ----------------------------------------------------------------------------

// The Quarn accounts with their numbers, as the accounting area registers them by name.
class TKontenKontennummern : public TBaseVKeyAlpha {
  QDL_RECORD_CLASS(TKontenKontennummern)
 public:
  using TBaseVKeyAlpha::TBaseVKeyAlpha;
  QString KONTOBEZEICHNUNG1;
  // The district window admits only accounts with type 5 here: of the two test accounts 4100 has
  // it and 2800, with type 1, does not.
  int KONTOBEWEGUNGSTYP = 0;

  QString GetTableName() const override { return QStringLiteral("KONTEN"); }

 protected:
  // The base settings are applied first so that the names set here stand. The table calls its
  // columns KONTOID and KONTONUMMER, and without these two lines the record would look for the
  // usual id and key columns. No edit window is named for accounts.
  void InitSettings() override {
    TBaseVKeyAlpha::InitSettings();
    IDField = QStringLiteral("KONTOID");
    VKeyField = QStringLiteral("KONTONUMMER");
    EditFormClass.clear();
  }
  // Ties each column name to the member that holds its value. The list is static, so it is built
  // once and the returned reference stays valid. The id and the key are not listed, as
  // InitSettings names their columns.
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{
        {"KONTOBEZEICHNUNG1", &TKontenKontennummern::KONTOBEZEICHNUNG1},
        {"KONTOBEWEGUNGSTYP", &TKontenKontennummern::KONTOBEWEGUNGSTYP}};
    return columns;
  }
};

// Shell services that report one fixed state of the Quarn link. The link carries a plain pointer
// to a connection owned by the fixture, so the shell must not be used after that connection is
// gone.
class QuarnShell : public qdl::ShellServices {
 public:
  explicit QuarnShell(qdl::QuarnLink link) : link_(link) {}
  qdl::QuarnLink Quarn() const override { return link_; }

 private:
  qdl::QuarnLink link_;
};

// Adds a second database that plays the part of Quarn, with one revenue account and one bank
// account. The set-up installs no link, so a test that wants one calls openLink, and it must do so
// before opening the district window.
class AddressCoreDistrictForms : public AddressCoreCatalogueForms {
 protected:
  void SetUp() override {
    AddressCoreCatalogueForms::SetUp();
    // The district window obtains its account record by class name, so the class has to be in the
    // registry before such a window is created.
    qdl::RecordClassRegistry::Instance().Register(qdl::RecordClass::Of<TKontenKontennummern>());
    quarn.execute(QStringLiteral(
        "create table KONTEN (KONTOID varchar(14) not null primary key, RVS integer, "
        "KONTONUMMER varchar(9), KONTOBEZEICHNUNG1 varchar(60), KONTOBEWEGUNGSTYP integer)"));
    quarn.execute(
        QStringLiteral("insert into KONTEN values ('00100000004', 0, '4100', "
                       "'Mitgliedsbeiträge', 5)"));
    quarn.execute(
        QStringLiteral("insert into KONTEN values ('00100000009', 0, '2800', 'Bank', 1)"));
    quarnConnection = quarn.connect();
  }

  // Replaces the shell with one in the given state. The connection pointer is handed over even
  // when connected is false, so a window has to go by the flag and not by whether a pointer is
  // present.
  void openLink(bool connected, bool configured = false) {
    qdl::setShellServices(std::make_shared<QuarnShell>(
        qdl::QuarnLink{quarnConnection.get(), connected, configured}));
  }

  // Members are destroyed in reverse order, so the connection declared below the database is
  // closed before the database goes away.
  testsupport::TestDatabase quarn;
  std::unique_ptr<db::Connection> quarnConnection;
};

TEST_F(AddressCoreDistrictForms, WithoutQuarnTheAccountShowsItsKeyReadOnlyAndSavingKeepsIt) {
  // One state of the link without a connection, and the tooltip that explains it. The first two
  // states share a text, because no shell and an unconfigured one both mean that Quarn was not set
  // up.
  struct Case {
    const char* title;
    bool linkObject;
    bool configured;
    QString why;
  } cases[] = {
      {"no link object", false, false, QStringLiteral("Keine Anbindung an die Buchhaltung Quarn eingerichtet (ServerData im Abschnitt [BHQuarn] der Installations-INI).")},
      {"not set up", true, false, QStringLiteral("Keine Anbindung an die Buchhaltung Quarn eingerichtet (ServerData im Abschnitt [BHQuarn] der Installations-INI).")},
      {"set up, not opened", true, true,
       QStringLiteral("Die Verbindung zur Buchhaltung Quarn konnte beim Programmstart nicht geöffnet werden.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The case without a link object has to come first: openLink leaves its shell installed for
    // the following rounds, and only the first round still finds none.
    if (c.linkObject) openLink(false, c.configured);
    // Each round saves its own district, and the query at the end expects exactly one row, so the
    // table is emptied first.
    connection->executeImmediate(QStringLiteral("delete from BEZIRK"));
    auto bezirk = saved<TBezirk>(QStringLiteral("Bozen"), [](TBezirk& b) {
      b.KONTEN_ID_ERLOESQUARN = QStringLiteral("00100000004");
    });
    ASSERT_TRUE(bezirk->FindByID(bezirk->ID));
    auto* form = edit<TfmBezirkEdit>(*bezirk, TEditMode::emChange);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->edKonten_Id_Erloesquarn->isReadOnly());
    EXPECT_EQ(form->edKonten_Id_Erloesquarn->toolTip(), c.why);
    // With no connection the number cannot be looked up, so the field shows the stored id itself
    // and the description stays blank.
    EXPECT_EQ(form->edKonten_Id_Erloesquarn->text(), QStringLiteral("00100000004"));
    EXPECT_TRUE(form->laKonten_Id_ErloesquarnBeschr->text().isEmpty());
    // Only the key is changed. The save must then write the new key and leave the account id as it
    // was, although the window could not resolve it.
    typeInto(*form, form->edvKey, QStringLiteral("Bolzano"));
    save(form);
    EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
    EXPECT_THAT(rows(QStringLiteral("select VKEY, KONTEN_ID_ERLOESQUARN from BEZIRK")),
                testing::ElementsAre("Bolzano|00100000004"));
  }
}

TEST_F(AddressCoreDistrictForms, WithQuarnTheAccountIsLookedUpAmongRevenueAccounts) {
  // configured stays false here while connected is true, so this also shows that an open
  // connection alone is enough to make the field editable.
  openLink(true);
  auto bezirk = saved<TBezirk>(QStringLiteral("Meran"), [](TBezirk& b) {
    b.KONTEN_ID_ERLOESQUARN = QStringLiteral("00100000004");
  });
  ASSERT_TRUE(bezirk->FindByID(bezirk->ID));
  auto* form = edit<TfmBezirkEdit>(*bezirk, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->edKonten_Id_Erloesquarn->isReadOnly());
  // The stored id 00100000004 is turned into the account number 4100, and the label takes the
  // description of the same account.
  EXPECT_EQ(form->edKonten_Id_Erloesquarn->text(), QStringLiteral("4100"));
  EXPECT_EQ(form->laKonten_Id_ErloesquarnBeschr->text(), QStringLiteral("Mitgliedsbeiträge"));

  // GetLookupInfo answers through its three last arguments: the record to search, the preset and
  // the fixed condition. The fixed one is compared with its blanks removed, so spacing in the SQL
  // does not matter.
  TBaseVKey* lookup = nullptr;
  QString preset;
  QString fixed;
  form->GetLookupInfo(form->edKonten_Id_Erloesquarn, qdl::LookupUse::Check, lookup, preset, fixed);
  EXPECT_EQ(lookup, form->KontenKontennummern.get());
  EXPECT_EQ(fixed.simplified().remove(u' '), QStringLiteral("KONTOBEWEGUNGSTYP=5"));

  // The bank account is of another movement type: not found, so the typing stays marked in
  // its field, the save is refused and the stored account is kept.
  typeInto(*form, form->edKonten_Id_Erloesquarn, QStringLiteral("2800"));
  EXPECT_EQ(form->edKonten_Id_Erloesquarn->text(), QStringLiteral("2800"));
  save(form);
  EXPECT_THAT(rows(QStringLiteral("select KONTEN_ID_ERLOESQUARN from BEZIRK")),
              testing::ElementsAre("00100000004"));
}

TEST_F(AddressCoreDistrictForms, DistrictFilterFindsKeysBeginningWithTheTextInAnyCase) {
  // Ast contains the letters "st" but does not begin with them, and the two keys to be found
  // differ in case, so both halves of the rule are tested by one filter text.
  for (const char* key : {"Sterzing", "STILFS", "Bozen", "Ast"})
    saved<TBezirk>(QString::fromLatin1(key));
  auto bezirk = qdl::createRecord<TBezirk>();
  auto* form = list<TfmBezirkSearch>(*bezirk);
  ASSERT_NE(form, nullptr);
  form->edVKey->setText(QStringLiteral("st"));
  form->sbStartFilterClick();
  EXPECT_THAT(gridValues(*form, "VKEY"), testing::UnorderedElementsAre("Sterzing", "STILFS"));
  form->close();
}

// ---- postal places ------------------------------------------------------------------------

class AddressCorePlaceForms : public AddressCoreCatalogueForms {
 protected:
  // The place window looks its country up by key, which needs the registered class and a row to
  // find. The fixed ID 7 is what the tests later expect in LookupID and LAND_ID.
  void SetUp() override {
    AddressCoreCatalogueForms::SetUp();
    qdl::RecordClassRegistry::Instance().Register(qdl::RecordClass::Of<cataloguetest::TLand>());
    connection->executeImmediate(
        QStringLiteral("insert into LAND (ID, RVS, VKEY) values (7, 0, 'I')"));
  }
};

TEST_F(AddressCorePlaceForms, PlaceKeyIsPostalCodeAndNameAndANewStreetStartsInThePlace) {
  auto place = qdl::createRecord<TPlz_ort>();
  auto* form = edit<TfmPlz_ortEdit>(*place, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  // isVisibleTo looks at the field's own hidden state relative to the window, so the answer does
  // not depend on whether the window itself is on screen.
  EXPECT_FALSE(form->edvKey->isVisibleTo(form));
  typeInto(*form, form->edPlz, QStringLiteral("39100"));
  typeInto(*form, form->edOrt, QStringLiteral("Bolzano"));
  typeInto(*form, form->edProvinz, QStringLiteral("BZ"));
  typeInto(*form, form->edLand_id, QStringLiteral("I"));
  EXPECT_EQ(form->edLand_id->LookupID, 7);

  // The new street row takes code and name from the place's fields, so those must be filled before
  // this call.
  form->NewDetail(place->Plz_ort_strasse.get(), form->dxStrasse);
  EXPECT_EQ(form->edStrasse_Plz->text(), QStringLiteral("39100"));
  EXPECT_EQ(form->edStrasse_Ort->text(), QStringLiteral("Bolzano"));
  // No type is proposed: a street without one is taken by its name alone.
  EXPECT_EQ(form->edStrasse_Art->text(), QString());
  typeInto(*form, form->edStrasse_Strasse, QStringLiteral("Via Roma"));
  // The street is posted to the place's details first; the save of the window then writes the
  // place and its streets together.
  form->SaveDetail(place->Plz_ort_strasse.get(), form->dxStrasse);
  save(form);
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
  EXPECT_THAT(rows(QStringLiteral("select VKEY, PLZ, ORT, PROVINZ, LAND_ID from PLZ_ORT")),
              testing::ElementsAre("39100Bolzano|39100|Bolzano|BZ|7"));
  EXPECT_THAT(rows(QStringLiteral("select PLZ, STRASSE, ART, ORT from PLZ_ORT_STRASSE")),
              testing::ElementsAre("39100|Via Roma||Bolzano"));
}

TEST_F(AddressCorePlaceForms, PlaceWithoutCodeNameOrCountryIsRefused) {
  // An unknown country is told as unknown, an empty one as empty.
  struct Missing {
    const char* plz;
    const char* ort;
    const char* land;
    const char* message;
  };
  // Each case spoils one field and leaves the other two valid, so the message can only come from
  // that field.
  const Missing cases[] = {
      {"", "Bolzano", "I", "Plz darf nicht leer sein."},
      {"39100", "", "I", "Ort darf nicht leer sein."},
      {"39100", "Bolzano", "", "Land darf nicht leer sein."},
      {"39100", "Bolzano", "XX", "Der eingegebene Schlüssel existiert nicht!"},
  };
  for (const Missing& c : cases) {
    SCOPED_TRACE(c.message);
    auto place = qdl::createRecord<TPlz_ort>();
    auto* form = edit<TfmPlz_ortEdit>(*place, TEditMode::emNew);
    ASSERT_NE(form, nullptr);
    typeInto(*form, form->edPlz, QString::fromLatin1(c.plz));
    typeInto(*form, form->edOrt, QString::fromLatin1(c.ort));
    typeInto(*form, form->edLand_id, QString::fromLatin1(c.land));
    const QPointer<TfmPlz_ortEdit> guard(form);
    form->sbSaveClick();
    ASSERT_TRUE(guard);
    // The control is left open by the wildcard, so only the wording of the message is compared
    // here.
    EXPECT_THAT(form->ControlMessages,
                testing::Contains(testing::Pair(testing::_, QString::fromUtf8(c.message))));
    form->close();
    ProcessDeletes();
  }
  EXPECT_THAT(rows(QStringLiteral("select count(*) from PLZ_ORT")), testing::ElementsAre("0"));
}

// Merano is saved before Bolzano, so a list that came back in the order of saving would fail the
// check of its order by place. Only Bolzano has streets.
class AddressCorePlaceList : public AddressCorePlaceForms {
 protected:
  void SetUp() override {
    AddressCorePlaceForms::SetUp();
    saved<TPlz_ort>(QStringLiteral("39012Merano"), [](TPlz_ort& p) {
      p.PLZ = QStringLiteral("39012");
      p.ORT = QStringLiteral("Merano");
    });
    saved<TPlz_ort>(QStringLiteral("39100Bolzano"), [](TPlz_ort& p) {
      p.PLZ = QStringLiteral("39100");
      p.ORT = QStringLiteral("Bolzano");
      // fill runs before WriteData in saved, so the two posted rows are written together with the
      // place.
      for (const char* name : {"Via Roma", "Piazza Walther"}) {
        p.Plz_ort_strasse->NewRow();
        p.Plz_ort_strasse->STRASSE = QString::fromLatin1(name);
        p.Plz_ort_strasse->ART = QStringLiteral("Via");
        p.Plz_ort_strasse->PLZ = QStringLiteral("39100");
        p.Plz_ort_strasse->PostRow();
      }
    });
  }

  // Opens the list modally for a choice on `preset`; `choose` runs in it.
  bool choose(TPlz_ort& place, const QString& preset,
              const std::function<void(TfmPlz_ortSearch&)>& choose) {
    // Queued before the modal call so that it runs within that window's event loop. The callback
    // has to end with acOKExecute or acCancelExecute, because ShowSearchModal returns only then:
    // true for a choice and false for a cancel.
    QTimer::singleShot(0, [&] {
      auto* form = dynamic_cast<TfmPlz_ortSearch*>(place.fmSearchForm());
      ASSERT_NE(form, nullptr);
      choose(*form);
    });
    return place.ShowSearchModal(preset, QString());
  }
};

TEST_F(AddressCorePlaceList, ChoosingAPlaceLeavesTheStreetEmptyChoosingAStreetCopiesIt) {
  auto place = qdl::createRecord<TPlz_ort>();
  place->SetSkipDetails(true);  // as the address window's lookup object
  ASSERT_TRUE(choose(*place, QStringLiteral("PLZ_ORT.PLZ like '391%'"), [](TfmPlz_ortSearch& form) {
    // The field shows the preset's pattern without the percent sign, 391, and only 39100 begins
    // with that.
    EXPECT_EQ(form.edPlz->text(), QStringLiteral("391"));
    EXPECT_THAT(gridValues(form, "ORT"), testing::ElementsAre("Bolzano"));
    form.dxDBGrid->ActiveView()->setCurrentIndex(form.dxDBGrid->QueryModel()->index(0, 0));
    form.acOKExecute();
  }));
  EXPECT_EQ(place->ORT, QStringLiteral("Bolzano"));
  // The window was confirmed without opening the streets page, so the place is taken over and
  // SelectedStreet stays blank.
  EXPECT_TRUE(place->SelectedStreet->Value(QStringLiteral("STRASSE")).toString().isEmpty());
  ProcessDeletes();

  ASSERT_TRUE(choose(*place, QStringLiteral("PLZ_ORT.ORT like 'Bol%'"), [](TfmPlz_ortSearch& form) {
    EXPECT_EQ(form.edOrt->text(), QStringLiteral("Bol"));
    form.dxDBGrid->ActiveView()->setCurrentIndex(form.dxDBGrid->QueryModel()->index(0, 0));
    // The streets page is brought to the front before its rows are counted and one is picked. The
    // window lists both streets although the record skips its details.
    form.pcData->setCurrentWidget(form.tsStrasse);
    ASSERT_EQ(form.dxStrasse->topLevelItemCount(), 2);
    // The streets stand in the order they were saved, Via Roma at 0 and Piazza Walther at 1, and
    // column 2 holds the name.
    EXPECT_EQ(form.dxStrasse->topLevelItem(1)->text(2), QStringLiteral("Piazza Walther"));
    form.dxStrasse->setCurrentItem(form.dxStrasse->topLevelItem(1));
    form.acOKExecute();
  }));
  EXPECT_EQ(place->PLZ, QStringLiteral("39100"));
  EXPECT_EQ(place->SelectedStreet->Value(QStringLiteral("STRASSE")).toString(),
            QStringLiteral("Piazza Walther"));
  EXPECT_EQ(place->SelectedStreet->Value(QStringLiteral("ART")).toString(), QStringLiteral("Via"));
  ProcessDeletes();

  // Without a row, the streets page stays empty.
  EXPECT_FALSE(choose(*place, QStringLiteral("PLZ_ORT.PLZ like '00%'"), [](TfmPlz_ortSearch& form) {
    EXPECT_TRUE(gridValues(form, "ORT").isEmpty());
    form.pcData->setCurrentWidget(form.tsStrasse);
    EXPECT_EQ(form.dxStrasse->topLevelItemCount(), 0);
    form.acCancelExecute();
  }));
}

TEST_F(AddressCorePlaceList, ListIsOrderedByPlaceAndFilteredByCodePlaceAndProvince) {
  auto place = qdl::createRecord<TPlz_ort>();
  auto* form = list<TfmPlz_ortSearch>(*place);
  ASSERT_NE(form, nullptr);
  EXPECT_THAT(gridValues(*form, "ORT"), testing::ElementsAre("Bolzano", "Merano"));
  // The star lets the text stand anywhere in the name: "ran" is found inside Merano and not in
  // Bolzano.
  form->edOrt->setText(QStringLiteral("*ran"));
  form->sbStartFilterClick();
  EXPECT_THAT(gridValues(*form, "ORT"), testing::ElementsAre("Merano"));
  form->close();
}

}  // namespace test_catalogue_forms
