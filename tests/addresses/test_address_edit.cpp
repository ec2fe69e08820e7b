// The address window on a real database: every control stored and read back, the key proposal
// and its uniqueness, the postal lookups, salutations, tax numbers per country, the copy, the
// house-number question, the pseudonyms of the privacy deletion, the web button, the change test,
// and the document folder that follows the key.

#include "addresses/fPlz_ortSearch.h"
#include "framework/data/uFormInterfaces.h"
#include "tests/addresses/AddressEditTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace addressedit_test {
namespace test_address_edit {

// Adds nothing to the fixture; it gives the tests below their suite name.
class AddressEditWindow : public AddressEditFixture {};

// Goes the whole way round: fill every kind of control, save, compare the columns, then open the
// stored address in a second window and compare the controls.
TEST_F(AddressEditWindow, EveryControlIsStoredAndReadBack) {
  auto address = qdl::createRecord<TAdresse>();
  TfmAdresseEdit* form = open(*address, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  typeRequired(*form, QStringLiteral("ROSSI ANNA"));
  // The pointers belong to the first window and are dead after the save. For the second window
  // just the texts of this table are used.
  const std::pair<TEnhEdit*, const char*> texts[] = {
      {form->edName2, "Name2"},         {form->edVorname, "Anna"},
      {form->edZusatz, "Zusatz"},       {form->edStrasse, "Via Roma"},
      {form->edPLZ, "39100"},           {form->edProvinz, "BZ"},
      {form->edTelefon, "0471 1"},      {form->edTelefon2, "333 2"},
      {form->edFax, "0471 3"},          {form->edEmail, "anna@x.it"},
      {form->edUrl, "www.x.it"},        {form->edKontonummer_fiscal, "K1"},
      {form->edBriefanrede, "Liebe"},   {form->edTitel, "Dr."},
      {form->edGeburts_ort, "MERAN"},   {form->edBankname, "Bank"},
      {form->edSwift, "SWIFT1"},        {form->edKontakt, "Kontakt"},
      {form->edIdkarten_Nummer, "AX1"}, {form->edIdkarten_Gemeinde, "Bozen"},
      {form->edName1_Za, "Za1"},        {form->edName2_Za, "Za2"},
      {form->edVorname_Za, "ZaV"},      {form->edStrasse_Za, "ZaStr"},
      {form->edPlz_Za, "1010"},         {form->edOrt_Za, "Wien"},
      {form->edProvinz_Za, "W"}};
  // The object names are collected while the controls still exist; the second window is searched
  // by them.
  QStringList names;
  for (const auto& [edit, text] : texts) {
    names << edit->objectName();
    type(*form, edit, QString::fromUtf8(text));
  }
  type(*form, form->edLand_Id_Za, QStringLiteral("IT"));
  // Dates and amounts are set as values, not typed, so no leave check runs on them.
  form->edGeburts_datum->SetDateValue(QDate(1970, 5, 6));
  form->edIdkarten_Ausstellungsdatum->SetDateValue(QDate(2020, 1, 2));
  form->edIdkarten_Verfallsdatum->SetDateValue(QDate(2030, 1, 2));
  form->edVersicherungspraemie->SetFloatValue(12.5);
  form->edBetrag_Pro_Km->SetFloatValue(0.35);
  // Amounts of money show their cents, the mileage allowance too.
  EXPECT_EQ(form->edVersicherungspraemie->text(), QStringLiteral("12,50"));
  EXPECT_EQ(form->edBetrag_Pro_Km->text(), QStringLiteral("0,35"));
  // Entered without dots. The column keeps it that way, and the second window shows it in groups.
  form->edIBAN->setText(QStringLiteral("IT60X0542811101000000123456"));
  form->cbAnrede->setEditText(QStringLiteral("Dottoressa"));
  form->edBeruf->setEditText(QStringLiteral("Lehrerin"));
  // Entry 2 of the list is the one stored as W below.
  form->cbGeschlecht->setCurrentIndex(2);
  form->meInfo->setPlainText(QStringLiteral("Zeile 1\nZeile 2"));
  form->meInfo_Fuer_Ferienaufenthalt->setPlainText(QStringLiteral("Ferien"));
  // Finding the boxes by type covers each one without a list here. The one left out does not
  // appear among the sixteen columns checked below.
  for (QCheckBox* box : form->findChildren<QCheckBox*>())
    if (box->objectName() != QLatin1String("cbArbeitssicherheit_Abgeschlossen")) box->setChecked(true);
  ASSERT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();

  // The town was typed as "Bozen" and is stored as "BOZEN", while the identity card's town and the
  // town of the second address keep their spelling.
  EXPECT_THAT(
      rows(QStringLiteral(
          "select VKEY, NAME1, NAME2, VORNAME, ZUSATZ, STRASSE, HAUSNUMMER, PLZ, ORT, PROVINZ, "
          "TELEFON, TELEFON2, FAX, EMAIL, URL, KONTONUMMER_FISCAL, BRIEFANREDE, TITEL, "
          "GEBURTS_ORT, BANKNAME, SWIFT, KONTAKT, IDKARTEN_NUMMER, IDKARTEN_GEMEINDE, NAME1_ZA, "
          "NAME2_ZA, VORNAME_ZA, STRASSE_ZA, PLZ_ZA, ORT_ZA, PROVINZ_ZA from ADRESSE")),
      testing::ElementsAre("ROSSI ANNA|ROSSI ANNA|Name2|Anna|Zusatz|Via Roma|7|39100|BOZEN|BZ|"
                           "0471 1|333 2|0471 3|anna@x.it|www.x.it|K1|Liebe|Dr.|MERAN|Bank|"
                           "SWIFT1|Kontakt|AX1|Bozen|Za1|Za2|ZaV|ZaStr|1010|Wien|W"));
  // The line break of the memo arrives as a carriage return and a line feed, and dates come back
  // in ISO form.
  EXPECT_THAT(rows(QStringLiteral(
                  "select GEBURTS_DATUM, IDKARTEN_AUSSTELLUNGSDATUM, IDKARTEN_VERFALLSDATUM, "
                  "VERSICHERUNGSPRAEMIE, BETRAG_PRO_KM, IBAN, ANREDE, BERUF, GESCHLECHT, INFO, "
                  "INFO_FUER_FERIENAUFENTHALT, ADRESSE_ART from ADRESSE")),
              testing::ElementsAre("1970-05-06|2020-01-02|2030-01-02|12.5|0.35|"
                                   "IT60X0542811101000000123456|Dottoressa|Lehrerin|W|"
                                   "Zeile 1\r\nZeile 2|Ferien|0"));
  EXPECT_THAT(
      rows(QStringLiteral(
          "select PERSPEKTIVE, EHRENGAST, VERSICHERUNG_VERRECHNET, FREIBERUFLER, BEHINDERUNG, "
          "ENTMUENDIGUNG, INAKTIV, IS_MITGLIED, IS_POST_NICHT_VERSENDEN, "
          "IS_EMAIL_NICHT_VERSENDEN, SACHWALTERSCHAFT, ROLLSTUHL, IS_PENSIONIST, IS_PRIVACYOK, "
          "IS_KEINFOTO, IS_VERSTORBEN from ADRESSE")),
      testing::ElementsAre("1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1"));
  // Nobody typed the language or the currency: both came with the country IT. arg() replaces each
  // %1 at once, so the one country key fills the first and the last column.
  EXPECT_THAT(rows(QStringLiteral("select LAND_ID, SPRACHE_ID, WAEHRUNG_ID, BEZIRK_ID, LAND_ID_ZA "
                                  "from ADRESSE")),
              testing::ElementsAre(QStringLiteral("%1|%2|%3|%4|%1")
                                       .arg(countryIT)
                                       .arg(languageDE)
                                       .arg(currencyEUR)
                                       .arg(districtBZ)));

  // Read back: the window shows what it stored and finds nothing changed.
  auto stored = qdl::createRecord<TAdresse>();
  // A new record object is read from the database, so that nothing left in the first one's memory
  // can make the comparison pass.
  ASSERT_TRUE(stored->FindByVKey(QStringLiteral("ROSSI ANNA")));
  form = open(*stored, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    // The first window is gone: its controls are found again by name.
    auto* edit = form->findChild<TEnhEdit*>(names[static_cast<int>(i)]);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QString::fromUtf8(texts[i].second)) << edit->objectName().toStdString();
  }
  // Grouped as country, check digits, check letter, bank, branch and account: IT, 60, X, 05428,
  // 11101, 000000123456.
  EXPECT_EQ(form->edIBAN->text(), QStringLiteral("IT.60.X.05428.11101.000000123456"));
  EXPECT_EQ(form->cbAnrede->currentText(), QStringLiteral("Dottoressa"));
  EXPECT_EQ(form->cbGeschlecht->currentText(), QStringLiteral("W"));
  EXPECT_EQ(form->edGeburts_datum->GetDateValue(), QDate(1970, 5, 6));
  EXPECT_EQ(form->edLand_id->text(), QStringLiteral("IT"));
  EXPECT_EQ(form->edWaehrung_id->text(), QStringLiteral("EUR"));
  EXPECT_EQ(form->edSprache_id->text(), QStringLiteral("DE"));
  EXPECT_EQ(form->meInfo->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
  EXPECT_TRUE(form->cbIs_Verstorben->isChecked());
  // Showing a value in another form, such as the dotted IBAN or the memo's line breaks, must not
  // count as a change.
  EXPECT_FALSE(form->IsMasterModified());
  close(form);
}

TEST_F(AddressEditWindow, KeyIsProposedFromTheNamesWhenEmpty) {
  // The names are joined with one blank and just the ends of the result are trimmed: "  Rossi "
  // and " de  Luca" leave three blanks between ROSSI and DE. An empty name adds no blank. In the
  // last case 40 characters, a blank and 9 more make 50, where the key is cut.
  struct Case {
    const char* name1;
    const char* name2;
    const char* vorname;
    const char* typedKey;
    QString expected;
  } cases[] = {
      {"Rossi", "", "Anna", "", QStringLiteral("ROSSI ANNA")},
      {"  Rossi ", " de  Luca", "Anna ", "", QStringLiteral("ROSSI   DE  LUCA ANNA")},
      {"Müller", "", "", "", QStringLiteral("MÜLLER")},
      {"Rossi", "", "Anna", "EIGEN", QStringLiteral("EIGEN")},
      {"A234567890123456789012345678901234567890", "B234567890123", "C", "",
       QStringLiteral("A234567890123456789012345678901234567890 B23456789")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name1);
    auto address = qdl::createRecord<TAdresse>();
    TfmAdresseEdit* form = open(*address, TEditMode::emNew);
    ASSERT_NE(form, nullptr);
    // These fields are set without leaving them, so no proposal is made before all names are in.
    // Leaving edName2 is the single trigger.
    form->edvKey->setText(QString::fromUtf8(c.typedKey));
    form->edName1->setText(QString::fromUtf8(c.name1));
    form->edVorname->setText(QString::fromUtf8(c.vorname));
    type(*form, form->edName2, QString::fromUtf8(c.name2));
    EXPECT_EQ(form->edvKey->text(), c.expected);
    // Without this the close would ask about the changes, and the scripted dialogs answer Yes when
    // no answer is left, which would mean saving.
    form->AskOnClose = false;
    close(form);
  }
}

TEST_F(AddressEditWindow, KeyOfAnotherAddressInAnyCaseIsRefusedTheOwnPasses) {
  // The record itself is not needed, just its row with the key that is taken.
  savedAddress(QStringLiteral("ROSSI ANNA"));
  auto own = savedAddress(QStringLiteral("BIANCHI"));
  auto address = qdl::createRecord<TAdresse>();
  TfmAdresseEdit* form = open(*address, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  for (const char* key : {"rossi anna", "ROSSI ANNA", "Rossi Anna"}) {
    // The message appears on leaving the field; no save is needed to learn that the key is taken.
    type(*form, form->edvKey, QString::fromUtf8(key));
    EXPECT_EQ(form->ControlMessages[QStringLiteral("edvKey")],
              QStringLiteral("Suchbegriff bereits vorhanden."))
        << key;
  }
  // The empty fields are named as their captions read.
  type(*form, form->edvKey, QString());
  EXPECT_EQ(form->ControlMessages[QStringLiteral("edvKey")],
            QStringLiteral("Suchbegriff darf nicht leer sein."));
  type(*form, form->edName1, QString());
  EXPECT_EQ(form->ControlMessages[QStringLiteral("edName1")],
            QStringLiteral("Nachname darf nicht leer sein."));
  form->AskOnClose = false;
  close(form);

  // Read again by ID, so the window starts from the stored state of the address.
  ASSERT_TRUE(own->FindByID(own->ID));
  form = open(*own, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  type(*form, form->edvKey, QStringLiteral("BIANCHI"));
  // count() is used because operator[] would add an empty message for the field and so change what
  // it looks at.
  EXPECT_EQ(form->ControlMessages.count(QStringLiteral("edvKey")), 0u);
  close(form);
}

TEST_F(AddressEditWindow, PostalLookupFillsThePlaceAndPresetsOnlyWhatIsEmpty) {
  // The place holds just the country; currency and language are reached through the country's row,
  // EUR and DE for IT.
  const int place = insert(QStringLiteral("PLZ_ORT"), {{"VKEY", "39100BOZEN"},
                                                      {"PLZ", "39100"},
                                                      {"ORT", "BOZEN"},
                                                      {"PROVINZ", "BZ"},
                                                      {"LAND_ID", countryIT}});
  insert(QStringLiteral("PLZ_ORT"), {{"VKEY", "39012MERAN"},
                                     {"PLZ", "39012"},
                                     {"ORT", "MERAN"},
                                     {"PROVINZ", "BZ"},
                                     {"LAND_ID", countryIT}});
  // A second currency, so that a chosen one can be told from the preset EUR.
  const int otherCurrency = insert(QStringLiteral("WAEHRUNG"), {{"VKEY", "CHF"}});
  // The start of a code or name is enough if it fits one place: 391 fits 39100 and not 39012, and
  // "mer" fits MERAN. With both fields filled nothing is looked up, so province, country, currency
  // and language stay empty.
  struct Case {
    const char* title;
    const char* plz;
    const char* ort;
    bool currencyChosen;
    QString expected;  // PLZ|ORT|PROVINZ|country|currency|language
  } cases[] = {
      {"code typed", "39100", "", false, QStringLiteral("39100|BOZEN|BZ|IT|EUR|DE")},
      {"code typed, currency chosen", "391", "", true, QStringLiteral("39100|BOZEN|BZ|IT|CHF|DE")},
      {"place typed", "", "mer", false, QStringLiteral("39012|MERAN|BZ|IT|EUR|DE")},
      {"both typed: no lookup", "39100", "Irgendwo", false, QStringLiteral("39100|IRGENDWO||||")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto address = qdl::createRecord<TAdresse>();
    TfmAdresseEdit* form = open(*address, TEditMode::emNew);
    ASSERT_NE(form, nullptr);
    // Chosen before the lookup, CHF must survive it, while the language, still empty, is preset to
    // DE.
    if (c.currencyChosen) type(*form, form->edWaehrung_id, QStringLiteral("CHF"));
    const QString plz = QString::fromUtf8(c.plz);
    const QString ort = QString::fromUtf8(c.ort).toUpper();
    // Both fields are filled before either is left. Otherwise leaving the code would find the
    // place while the town was still empty, and the last case would not test what it says.
    form->edOrt->setText(ort);
    form->edPLZ->setText(plz);
    // An empty field is not left at all, so each lookup case has one trigger.
    if (!plz.isEmpty()) type(*form, form->edPLZ, plz);
    if (!ort.isEmpty()) type(*form, form->edOrt, ort);
    // Code, town, province, country, currency and language are joined into one text, so a failure
    // shows all six at once.
    EXPECT_EQ(QStringList({form->edPLZ->text(), form->edOrt->text(), form->edProvinz->text(),
                           form->edLand_id->text(), form->edWaehrung_id->text(),
                           form->edSprache_id->text()})
                  .join(u'|'),
              c.expected);
    form->AskOnClose = false;
    close(form);
  }
  (void)place;
  (void)otherCurrency;
}

TEST_F(AddressEditWindow, ACountryWithoutLanguageLeavesTheLanguageToCheckWhicheverWayItCame) {
  // AT is given neither language nor currency, so the window has nothing to preset from it.
  const int countryAT = insert(QStringLiteral("LAND"), {{"VKEY", "AT"}});
  insert(QStringLiteral("PLZ_ORT"), {{"VKEY", "6020INNSBRUCK"},
                                     {"PLZ", "6020"},
                                     {"ORT", "INNSBRUCK"},
                                     {"LAND_ID", countryAT}});
  for (const bool throughPlace : {false, true}) {
    SCOPED_TRACE(throughPlace ? "country from the place" : "country typed");
    auto address = qdl::createRecord<TAdresse>();
    TfmAdresseEdit* form = open(*address, TEditMode::emNew);
    ASSERT_NE(form, nullptr);
    // Typed one by one, because typeRequired() would enter Bozen and IT and bring a language with
    // them.
    type(*form, form->edvKey, QStringLiteral("HUBER"));
    type(*form, form->edName1, QStringLiteral("Huber"));
    type(*form, form->edHausnummer, QStringLiteral("7"));
    type(*form, form->edBEZIRK_ID, QStringLiteral("BZ"));
    // Leaving the code finds Innsbruck and takes the country from the place; the other way the
    // country is typed. Both must end in the same refusal.
    if (throughPlace) {
      type(*form, form->edPLZ, QStringLiteral("6020"));
      ASSERT_EQ(form->edOrt->text(), QStringLiteral("INNSBRUCK"));
    } else {
      type(*form, form->edOrt, QStringLiteral("Innsbruck"));
      type(*form, form->edLand_id, QStringLiteral("AT"));
    }
    ASSERT_EQ(form->edLand_id->text(), QStringLiteral("AT"));
    EXPECT_EQ(form->edSprache_id->text(), QString());
    // Messages collect over both rounds, and the check below wants exactly the one from this save.
    dialogs->messages.clear();
    // The refused save leaves the window open, so its messages and its focus can still be read.
    EXPECT_FALSE(save(form));
    EXPECT_EQ(form->ControlMessages[QStringLiteral("edSprache_id")],
              QStringLiteral("Sprache darf nicht leer sein."));
    // The refusal names the field and the reason, and the field has the focus.
    EXPECT_THAT(dialogs->Texts(), testing::ElementsAre(QStringLiteral(
                                      "Bitte prüfen Sie die eingegebenen Daten.\r\nSprache: "
                                      "Sprache darf nicht leer sein.")));
    // focusWidget() of the form names the child holding its focus even when the window is not the
    // active one.
    EXPECT_EQ(form->focusWidget(), form->edSprache_id);
    // Given a language, the address is saved.
    type(*form, form->edSprache_id, QStringLiteral("DE"));
    // The language was the one thing missing: nothing else is entered between the refusal and this
    // save.
    ASSERT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();
    EXPECT_THAT(rows(QStringLiteral("select SPRACHE_ID from ADRESSE where VKEY = 'HUBER'")),
                testing::ElementsAre(QString::number(languageDE)));
    // The second round uses the key HUBER again, so the row of the first has to go.
    connection->executeImmediate(QStringLiteral("delete from ADRESSE"));
  }
}

TEST_F(AddressEditWindow, StreetLookupPutsTheTypeBeforeTheNameOnlyWhereThereIsOne) {
  const int place = insert(QStringLiteral("PLZ_ORT"), {{"VKEY", "39100BOZEN"},
                                                      {"PLZ", "39100"},
                                                      {"ORT", "BOZEN"},
                                                      {"PROVINZ", "BZ"},
                                                      {"LAND_ID", countryIT}});
  // The type is an empty text here and "Via" in the next row; that is the whole difference between
  // the two streets.
  insert(QStringLiteral("PLZ_ORT_STRASSE"),
         {{"PLZ_ORT_ID", place}, {"STRASSE", "Hauptstraße"}, {"ART", ""}, {"PLZ", "39100"}});
  insert(QStringLiteral("PLZ_ORT_STRASSE"),
         {{"PLZ_ORT_ID", place}, {"STRASSE", "Roma"}, {"ART", "Via"}, {"PLZ", "39100"}});
  for (const char* street : {"Hauptstraße", "Roma"}) {
    SCOPED_TRACE(street);
    auto address = qdl::createRecord<TAdresse>();
    TfmAdresseEdit* form = open(*address, TEditMode::emNew);
    ASSERT_NE(form, nullptr);
    // The place list opens modally; the street is chosen on its streets page.
    QTimer::singleShot(0, [name = QString::fromUtf8(street)] {
      // The zero timer fires once the list runs its own event loop, so this code works while
      // StartStreetLookup() is still waiting. The list is found as an open form because the test
      // holds no pointer to it.
      auto* list = dynamic_cast<TfmPlz_ortSearch*>(
          qdl::FormRegistry::Instance().FindOpenForm(QStringLiteral("TfmPlz_ortSearch")));
      ASSERT_NE(list, nullptr);
      // The filter is started without any condition, and with one place in the table row 0 is that
      // place.
      list->sbStartFilterClick();
      list->dxDBGrid->ActiveView()->setCurrentIndex(list->dxDBGrid->QueryModel()->index(0, 0));
      list->pcData->setCurrentWidget(list->tsStrasse);
      // Looks in column 2 for the bare street name, "Roma" and not "Via Roma"; the type is put in
      // front later, by the window.
      const auto found = list->dxStrasse->findItems(name, Qt::MatchExactly, 2);
      ASSERT_EQ(found.size(), 1);
      list->dxStrasse->setCurrentItem(found.front());
      list->acOKExecute();
    });
    // Returns once the list has been accepted in the timer's code, so the fields can be checked
    // right after it.
    form->StartStreetLookup();
    // Without a type the name must stand alone, with no blank in front of it.
    EXPECT_EQ(form->edStrasse->text(),
              std::strcmp(street, "Roma") == 0 ? QStringLiteral("Via Roma")
                                               : QStringLiteral("Hauptstraße"));
    EXPECT_EQ(form->edPLZ->text(), QStringLiteral("39100"));
    form->AskOnClose = false;
    close(form);
  }
}

TEST_F(AddressEditWindow, TypedPlaceNameResolvesWhenItNamesOnePlace) {
  insert(QStringLiteral("PLZ_ORT"), {{"VKEY", "39100BOLZANO"},
                                     {"PLZ", "39100"},
                                     {"ORT", "BOLZANO"},
                                     {"PROVINZ", "BZ"},
                                     {"LAND_ID", countryIT}});
  // The first place stays for the second round, which adds another whose name merely begins with
  // the typed text. "BOLZANO" then fits BOLZANO and BOLZANO VICENTINO.
  for (const bool secondPlace : {false, true}) {
    SCOPED_TRACE(secondPlace);
    if (secondPlace)
      insert(QStringLiteral("PLZ_ORT"), {{"VKEY", "39042BOLZANO"},
                                         {"PLZ", "39042"},
                                         {"ORT", "BOLZANO VICENTINO"},
                                         {"PROVINZ", "VI"},
                                         {"LAND_ID", countryIT}});
    auto address = qdl::createRecord<TAdresse>();
    TfmAdresseEdit* form = open(*address, TEditMode::emNew);
    ASSERT_NE(form, nullptr);
    type(*form, form->edOrt, QStringLiteral("BOLZANO"));
    // Two places of that name: the silent check takes none and the typing stays.
    EXPECT_EQ(form->edPLZ->text(), secondPlace ? QString() : QStringLiteral("39100"));
    EXPECT_EQ(form->edOrt->text(), QStringLiteral("BOLZANO"));
    // A name that fits several places is not an error: the field gets no message.
    EXPECT_EQ(form->ControlMessages.count(QStringLiteral("edOrt")), 0u);
    form->AskOnClose = false;
    close(form);
  }
}

TEST_F(AddressEditWindow, SalutationGivesTheLetterSalutationOnlyWhenNoneIsThere) {
  struct Case {
    QString anrede;
    QString typedBefore;
    QString expected;
  } cases[] = {
      {QStringLiteral("Firma"), {}, QStringLiteral("Sehr geehrte Damen und Herren")},
      {QStringLiteral("Ditta"), {}, QStringLiteral("Gentili signore e signori")},
      {QStringLiteral("Herrn"), {}, QStringLiteral("Sehr geehrter Herr")},
      {QStringLiteral("Signor"), {}, QStringLiteral("Egregio signor")},
      {QStringLiteral("Frau"), {}, QStringLiteral("Sehr geehrte Frau")},
      {QStringLiteral("Signora"), {}, QStringLiteral("Gentile signora")},
      {QStringLiteral("Signora"), QStringLiteral("Cara Anna"), QStringLiteral("Cara Anna")},
      {QStringLiteral("Dottoressa"), {}, QString()},
      {QString(), {}, QString()},
  };
  // One window serves all cases, so each must set both fields anew.
  auto address = qdl::createRecord<TAdresse>();
  TfmAdresseEdit* form = open(*address, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anrede.toStdString());
    // Also wipes the letter salutation left by the previous case, which would otherwise count as
    // one already there.
    form->edBriefanrede->setText(c.typedBefore);
    // findText() gives -1 for a salutation missing from the list. Index -1 clears the choice, and
    // the text is then entered freely, as an operator may do.
    const int item = form->cbAnrede->findText(c.anrede);
    form->cbAnrede->setCurrentIndex(item);
    if (item < 0) form->cbAnrede->setEditText(c.anrede);
    // The letter salutation is filled in on leaving the combo box; choosing the entry is not
    // relied on.
    form->ControlExit(form->cbAnrede);
    EXPECT_EQ(form->edBriefanrede->text(), c.expected);
  }
  form->AskOnClose = false;
  close(form);
}

TEST_F(AddressEditWindow, FiscalCodeAndVatNumberFollowTheCountrysCheck) {
  // A fiscal code with a wrong check letter, a VAT number with a wrong check digit.
  const QString wrongCofi = QStringLiteral("RSSMRA80A01H501A");
  // For 1234567890 the odd places give 25 and the doubled even ones 4 + 8 + 3 + 7 + 0 = 22. The
  // sum of 47 asks for check digit 3, so the final 1 is wrong.
  const QString wrongPiva = QStringLiteral("12345678901");
  // Kind 0 checks nothing. Kind 1 looks at the length alone: eleven digits fail against 0 and pass
  // against 11. Kinds 2 and 3 refuse both wrong numbers, and with no country chosen nothing is
  // checked.
  struct Case {
    int kind;
    int length;
    bool withCountry;
    bool cofiPasses;
    bool pivaPasses;
  } cases[] = {{0, 0, true, true, true},  {1, 0, true, true, false}, {1, 11, true, true, true},
               {2, 11, true, false, false}, {3, 11, true, false, false},
               {2, 11, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " length " << c.length);
    // The key is built from kind and length, so kind 1 with length 11 is L111. The last case
    // inserts L211 a second time, which the table allows as VKEY is not unique there, and does not
    // type it.
    const int country = insert(QStringLiteral("LAND"), {{"VKEY", QStringLiteral("L%1%2").arg(c.kind).arg(c.length)},
                                                       {"MWSTNUMMERPRUEFART", c.kind},
                                                       {"MWSTNUMMERLAENGE", c.length}});
    (void)country;
    auto address = qdl::createRecord<TAdresse>();
    TfmAdresseEdit* form = open(*address, TEditMode::emNew);
    ASSERT_NE(form, nullptr);
    // The country goes in first, since each number is checked on leaving its field, by the kind of
    // the country then shown.
    if (c.withCountry) type(*form, form->edLand_id, QStringLiteral("L%1%2").arg(c.kind).arg(c.length));
    type(*form, form->edCofi, wrongCofi);
    type(*form, form->edPiva, wrongPiva);
    // A missing entry means the number passed; count() leaves the messages untouched.
    EXPECT_EQ(form->ControlMessages.count(QStringLiteral("edCofi")) == 0, c.cofiPasses);
    EXPECT_EQ(form->ControlMessages.count(QStringLiteral("edPiva")) == 0, c.pivaPasses);
    form->AskOnClose = false;
    close(form);
  }
}

TEST_F(AddressEditWindow, AVatNumberOfBlanksIsInvalidOnlyUnderTheItalianCheck) {
  // Beside a valid fiscal code, which passes under every kind that checks at all.
  const QString validCofi = QStringLiteral("RSSMRA80A01H501U");
  // All three countries ask for eleven characters. Kind 1 still lets three blanks pass, so it
  // treats them as an empty field and not as a number that is too short.
  struct Case {
    int kind;
    bool pivaPasses;
  } cases[] = {{0, true}, {1, true}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    const QString key = QStringLiteral("B%1").arg(c.kind);
    insert(QStringLiteral("LAND"),
           {{"VKEY", key}, {"MWSTNUMMERPRUEFART", c.kind}, {"MWSTNUMMERLAENGE", 11}});
    auto address = qdl::createRecord<TAdresse>();
    TfmAdresseEdit* form = open(*address, TEditMode::emNew);
    ASSERT_NE(form, nullptr);
    type(*form, form->edLand_id, key);
    type(*form, form->edCofi, validCofi);
    type(*form, form->edPiva, QStringLiteral("   "));
    EXPECT_EQ(form->ControlMessages.count(QStringLiteral("edCofi")), 0);
    // A lookup with find() turns a missing message into an empty text without adding an entry, so
    // one comparison covers both outcomes.
    const auto piva = form->ControlMessages.find(QStringLiteral("edPiva"));
    EXPECT_EQ(piva == form->ControlMessages.end() ? QString() : piva->second,
              c.pivaPasses ? QString() : QStringLiteral("MwSt. Nummer ist ungültig"));
    form->AskOnClose = false;
    close(form);
  }
}

TEST_F(AddressEditWindow, CopyKeepsFamilyAddressAndContactEmptiesThePersonalData) {
  // These values replace the defaults of savedAddress(), so NAME1 is "Rossi" and not the key. Some
  // must survive the copy and some must not.
  auto original = savedAddress(QStringLiteral("ROSSI ANNA"), [](TAdresse& a) {
    a.NAME1 = QStringLiteral("Rossi");
    a.NAME2 = QStringLiteral("Zweit");
    a.VORNAME = QStringLiteral("Anna");
    a.STRASSE = QStringLiteral("Via Roma");
    a.TELEFON = QStringLiteral("0471");
    a.EMAIL = QStringLiteral("a@x.it");
    a.ANREDE = QStringLiteral("Frau");
    a.GESCHLECHT = QStringLiteral("W");
    a.BRIEFANREDE = QStringLiteral("Liebe Anna");
    a.TITEL = QStringLiteral("Dr.");
    a.PIVA = QStringLiteral("123");
    a.COFI = QStringLiteral("ABC");
    a.GEBURTS_DATUM = QDate(1970, 1, 1);
    a.GEBURTS_ORT = QStringLiteral("MERAN");
    a.BEHINDERUNG = 1;
    a.ROLLSTUHL = 1;
    a.INAKTIV = 1;
    // The customer link of the original; two addresses must not end up with the same one.
    a.KUNID_QUARN = QStringLiteral("00100000000007");
    a.KUNNUMMER_QUARN = 7;
  });
  ASSERT_TRUE(original->FindByID(original->ID));
  TfmAdresseEdit* form = open(*original, TEditMode::emCopy);
  ASSERT_NE(form, nullptr);
  for (TEnhEdit* kept : {form->edName1, form->edStrasse, form->edTelefon, form->edEmail,
                         form->edOrt, form->edLand_id})
    EXPECT_FALSE(kept->text().isEmpty()) << kept->objectName().toStdString();
  // What belongs to the person goes, even the second name, while family name, street, phone, mail,
  // town and country stay for a relative in the same household.
  for (TEnhEdit* emptied : {form->edvKey, form->edVorname, form->edName2, form->edGeburts_datum,
                            form->edGeburts_ort, form->edBriefanrede, form->edPiva, form->edCofi,
                            form->edTitel})
    EXPECT_TRUE(emptied->text().isEmpty()) << emptied->objectName().toStdString();
  EXPECT_TRUE(form->cbAnrede->currentText().isEmpty());
  EXPECT_TRUE(form->cbGeschlecht->currentText().isEmpty());
  // Disability and wheelchair belong to the person and are cleared; the inactive mark is carried
  // over.
  EXPECT_FALSE(form->cbBehinderung->isChecked());
  EXPECT_FALSE(form->cbRollstuhl->isChecked());
  EXPECT_TRUE(form->cbInaktiv->isChecked());
  // The link has two parts, the text ID behind the field and the number it shows, and both must be
  // empty or 0.
  EXPECT_TRUE(form->edKUNID_QUARN->LookupIDAlpha.isEmpty());
  EXPECT_EQ(form->edKUNID_QUARN->text().toInt(), 0);
  // The key is all the copy still needs: the other required fields came with it.
  type(*form, form->edvKey, QStringLiteral("ROSSI LUCA"));
  ASSERT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();
  // Sorted by ID, the original comes first and is unchanged. The copy's link ID is an empty text,
  // not NULL, and its number is 0.
  EXPECT_THAT(rows(QStringLiteral("select VKEY, NAME1, STRASSE, KUNID_QUARN, KUNNUMMER_QUARN from "
                                  "ADRESSE order by ID")),
              testing::ElementsAre("ROSSI ANNA|Rossi|Via Roma|00100000000007|7",
                                   "ROSSI LUCA|Rossi|Via Roma||0"));
}

TEST_F(AddressEditWindow, EmptyHouseNumberAnsweredNoStopsTheSave) {
  auto address = qdl::createRecord<TAdresse>();
  TfmAdresseEdit* form = open(*address, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  typeRequired(*form, QStringLiteral("ROSSI"));
  // Empties the number that typeRequired() entered; the rest stays valid, so the house number
  // alone decides.
  type(*form, form->edHausnummer, QString());
  // One answer for the one question. The notice that follows takes none from the script.
  dialogs->answers = {qdl::mrNo};
  // After No the window stays open, so the same form is used for the second try.
  EXPECT_FALSE(save(form));
  EXPECT_THAT(dialogs->Texts(), testing::ElementsAre(QStringLiteral("Hausnummer ist leer. Trotzdem weiter?"),
                                                     QStringLiteral("Hausnummer eingeben!")));
  EXPECT_TRUE(rows(QStringLiteral("select ID from ADRESSE")).isEmpty());
  // Yes saves without one.
  dialogs->answers = {qdl::mrYes};
  EXPECT_TRUE(save(form));
  // The missing number is stored as an empty text; NULL would read "ROSSI|null".
  EXPECT_THAT(rows(QStringLiteral("select VKEY, HAUSNUMMER from ADRESSE")),
              testing::ElementsAre("ROSSI|"));
}

TEST_F(AddressEditWindow, PrivacyDeletionGivesThePseudonymWithTheMembershipNumber) {
  // The round without membership must come first: the table is created in the second, so the first
  // also shows that the window copes with its absence.
  for (const bool member : {false, true}) {
    SCOPED_TRACE(member);
    if (member) {
      connection->executeImmediate(QStringLiteral(
          "create table MITGLIEDSCHAFT_ADRESSE (ID integer not null primary key, RVS integer, "
          "ADRESSE_ID integer, MITGLIEDSNUMMER integer, AUFNAHMEDATUM date, AUSTRITTSDATUM "
          "date)"));
    }
    auto address = savedAddress(member ? QStringLiteral("MEMBER") : QStringLiteral("PLAIN"),
                                [](TAdresse& a) {
                                  a.VORNAME = QStringLiteral("Anna");
                                  a.STRASSE = QStringLiteral("Via Roma");
                                  a.IBAN = QStringLiteral("IT60X0542811101000000123456");
                                  a.TELEFON2 = QStringLiteral("333");
                                  a.INFO = QStringLiteral("Alt");
                                });
    if (member)
      insert(QStringLiteral("MITGLIEDSCHAFT_ADRESSE"),
             {{"ADRESSE_ID", address->ID}, {"MITGLIEDSNUMMER", 45}});
    // Read again, so the window starts from the row as stored.
    ASSERT_TRUE(address->FindByID(address->ID));
    TfmAdresseEdit* form = open(*address, TEditMode::emChange);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->sbPrivacydatenLoeschen->isVisibleTo(form));
    // Changes the controls of the open window; the save at the end of the round writes them.
    form->sbPrivacydatenLoeschenClick();
    // The ID is padded with zeros to six places. ID 12 gives 000012, and with membership number 45
    // the key becomes 000012-MITGLIEDNR_45; the name keeps its mixed case.
    const QString number = QStringLiteral("%1").arg(address->ID, 6, 10, QLatin1Char('0'));
    EXPECT_EQ(form->edvKey->text(), member ? number + QStringLiteral("-MITGLIEDNR_45") : number);
    EXPECT_EQ(form->edName1->text(), member ? number + QStringLiteral("-MitgliedNr_45") : number);
    // The casts give the list one common element type, so that a single loop can take all three.
    for (QLineEdit* emptied : {static_cast<QLineEdit*>(form->edVorname),
                               static_cast<QLineEdit*>(form->edStrasse),
                               static_cast<QLineEdit*>(form->edTelefon2)})
      EXPECT_TRUE(emptied->text().isEmpty());
    // The field may keep the dots of its grouping when it holds no number, so they are taken out
    // before the test.
    EXPECT_TRUE(qdl::ibanWithoutDots(form->edIBAN->text()).isEmpty());
    // The note goes on a new line below the existing text and does not replace it. Its date is the
    // fixture's frozen clock, 5 March 2024.
    EXPECT_EQ(form->meInfo->toPlainText(),
              QStringLiteral("Alt\n05.03.2024 - Privacy relevanten Daten gelöscht (TESTER)"));
    EXPECT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();
  }
  // A linked customer keeps its data.
  auto linked = savedAddress(QStringLiteral("LINKED"), [](TAdresse& a) { a.KUNNUMMER_QUARN = 9; });
  ASSERT_TRUE(linked->FindByID(linked->ID));
  TfmAdresseEdit* form = open(*linked, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  form->sbPrivacydatenLoeschenClick();
  // The refusal comes before any field is touched, so the old key is still shown.
  EXPECT_EQ(form->edvKey->text(), QStringLiteral("LINKED"));
  EXPECT_EQ(dialogs->Texts().last(),
            QStringLiteral("Kunde ist mit Quarn verbunden. Daten können nicht gelöscht werden!"));
  close(form);
}

TEST_F(AddressEditWindow, WithoutTheRightsThePrivacyButtonAndHolidayPageAreHidden) {
  // Has to happen before the window opens, because the rights are asked for then.
  shell->rights.clear();
  auto address = qdl::createRecord<TAdresse>();
  TfmAdresseEdit* form = open(*address, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  // isVisibleTo() tells whether the button would show with its form, whatever the state of the
  // windows around it.
  EXPECT_FALSE(form->sbPrivacydatenLoeschen->isVisibleTo(form));
  EXPECT_FALSE(form->pc->isTabVisible(form->pc->indexOf(form->tsInfoFerienaufenthalt)));
  // A superset is enough: the window may ask for further rights without breaking the test.
  EXPECT_THAT(shell->asked,
              testing::IsSupersetOf({QStringLiteral("Adresse_Info_Ferienaufenthalt/Stammdaten"),
                                     QStringLiteral("ADRESSE_PRIVACYDATENLÖSCHEN/Stammdaten")}));
  form->AskOnClose = false;
  close(form);
}

TEST_F(AddressEditWindow, WebButtonOpensOnlyWebAddresses) {
  struct Case {
    const char* typed;
    const char* opened;  // empty: nothing opened
  } cases[] = {
      {"https://www.x.it/a?b=1", "https://www.x.it/a?b=1"},
      {"www.x.it", "http://www.x.it"},
      {"HTTP://x.it", "http://x.it"},
      {"file:///bin/sh", ""},
      {"javascript:alert(1)", ""},
      {"mailto:a@x.it", ""},
  };
  auto address = qdl::createRecord<TAdresse>();
  TfmAdresseEdit* form = open(*address, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The opened addresses collect over all cases, so the list is emptied before each.
    openedUrls.clear();
    form->edUrl->setText(QString::fromUtf8(c.typed));
    form->sbInternetClick();
    // Tests the first character: an empty text means that nothing may be opened.
    if (*c.opened)
      EXPECT_THAT(openedUrls, testing::ElementsAre(QUrl(QString::fromUtf8(c.opened))));
    else
      EXPECT_TRUE(openedUrls.isEmpty());
  }
  openedUrls.clear();
  form->edEmail->setText(QStringLiteral("anna@x.it"));
  // The mail button puts mailto: in front of the bare address.
  form->sbEmailClick();
  EXPECT_THAT(openedUrls, testing::ElementsAre(QUrl(QStringLiteral("mailto:anna@x.it"))));
  form->AskOnClose = false;
  close(form);
}

TEST_F(AddressEditWindow, ChangeTestCountsTheDistrictAndTheCustomerLink) {
  const int otherDistrict = insert(QStringLiteral("BEZIRK"), {{"VKEY", "ME"}});
  (void)otherDistrict;
  auto address = savedAddress(QStringLiteral("ROSSI"));
  ASSERT_TRUE(address->FindByID(address->ID));
  TfmAdresseEdit* form = open(*address, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  // The starting point: an address just opened counts as unchanged, otherwise the checks below
  // would prove nothing.
  EXPECT_FALSE(form->IsMasterModified());

  type(*form, form->edBEZIRK_ID, QStringLiteral("ME"));
  EXPECT_TRUE(form->IsMasterModified());
  // Closing asks; No leaves the district as it was.
  dialogs->answers = {qdl::mrNo};
  close(form);
  EXPECT_THAT(dialogs->Texts(), testing::Contains(QStringLiteral("Möchten Sie die Änderungen speichern?")));
  // Read from the table and not from the record, since the question is what was stored.
  EXPECT_THAT(rows(QStringLiteral("select BEZIRK_ID from ADRESSE")),
              testing::ElementsAre(QString::number(districtBZ)));

  // Read again, so that the second window starts from the stored district and not from what the
  // first may have left in the record.
  ASSERT_TRUE(address->FindByID(address->ID));
  form = open(*address, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  form->edKUNID_QUARN->setText(QStringLiteral("12"));
  EXPECT_TRUE(form->IsMasterModified());
  // Back to 0, which means no link, so that the phone is the single difference in the next check.
  form->edKUNID_QUARN->setText(QStringLiteral("0"));
  form->edTelefon->setText(QStringLiteral("x"));
  EXPECT_TRUE(form->IsMasterModified());
  form->edTelefon->setText(QString());
  // Undoing the entry makes the window unchanged again: values are compared, and it does not
  // matter that something was typed. The close can therefore go without a question.
  EXPECT_FALSE(form->IsMasterModified());
  close(form);
}

TEST_F(AddressEditWindow, DocumentFolderFollowsTheKeyAndANewAddressStartsInAHiddenOne) {
  const QString group = root + QStringLiteral("Adressen/");
  // Written before the window opens. With this setting the folders are expected below the group's
  // folder, Adressen.
  writeSettings("VerwendenVonGruppeDir=1\n");
  auto address = qdl::createRecord<TAdresse>();
  TfmAdresseEdit* form = open(*address, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  const QString newFolder = form->FrameDokumentenexplorer->GetFolderPath();
  // A new address has no ID yet to name its folder by, so the window makes one at opening whose
  // name starts with a tilde.
  EXPECT_TRUE(QDir(newFolder).dirName().startsWith(u'~')) << newFolder.toStdString();
  EXPECT_TRUE(QDir(newFolder).exists());
  // A file in the folder shows later that the content was moved along and not just a new folder
  // made.
  documents_test::writeFile(newFolder + QStringLiteral("Brief.txt"));
  typeRequired(*form, QStringLiteral("ROSSI"));
  ASSERT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();
  // The record was given its ID by the save; it belongs to the test and outlives the window.
  const int id = address->ID;
  // The name is made of ADRESSE_, the key and the ID: ROSSI with ID 12 gives ADRESSE_ROSSI12.
  const QString named = group + QStringLiteral("ADRESSE_ROSSI") + QString::number(id) + u'/';
  EXPECT_TRUE(QFile::exists(named + QStringLiteral("Brief.txt")));
  EXPECT_FALSE(QDir(newFolder).exists());

  // A changed key moves the folder (same ID).
  ASSERT_TRUE(address->FindByID(id));
  form = open(*address, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  type(*form, form->edvKey, QStringLiteral("ROSSI ANNA"));
  ASSERT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();
  // The ID part stays and the key part changes, blank included: ADRESSE_ROSSI ANNA12 for ID 12.
  EXPECT_TRUE(QFile::exists(group + QStringLiteral("ADRESSE_ROSSI ANNA") + QString::number(id) +
                            QStringLiteral("/Brief.txt")));
  EXPECT_FALSE(QDir(named).exists());

  // A new address closed unsaved leaves no folder behind.
  auto unsaved = qdl::createRecord<TAdresse>();
  form = open(*unsaved, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  const QString unsavedFolder = form->FrameDokumentenexplorer->GetFolderPath();
  // The folder is there from opening on, so its absence after the close comes from the window
  // clearing up.
  EXPECT_TRUE(QDir(unsavedFolder).exists());
  form->AskOnClose = false;
  close(form);
  EXPECT_FALSE(QDir(unsavedFolder).exists());
}

TEST_F(AddressEditWindow, TakenTargetFolderFailsTheMoveAfterTheCommitTheAddressStaysSaved) {
  auto address = savedAddress(QStringLiteral("ROSSI"));
  const QString group = root + QStringLiteral("Adressen/");
  writeSettings("VerwendenVonGruppeDir=1\n");
  ASSERT_TRUE(address->FindByID(address->ID));
  // The save closes the window: only a guarded pointer may be asked afterwards.
  const QPointer<TfmAdresseEdit> form(open(*address, TEditMode::emChange));
  ASSERT_NE(form, nullptr);
  // Takes the name the folder is to move to, so the move after the save cannot succeed.
  ASSERT_TRUE(QDir().mkpath(group + QStringLiteral("ADRESSE_NEU") + QString::number(address->ID)));
  type(*form, form->edvKey, QStringLiteral("NEU"));
  // The result is not looked at; what counts is the message, the stored key and the folder.
  save(form);
  const QStringList shown = dialogs->Texts();
  // Compares the beginning of the message alone, and looks through all of them, as others may come
  // before or after it.
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& text) {
    return text.startsWith(QStringLiteral("Das Hauptverzeichnis der Dokumente dieses Objektes"));
  })) << shown.join(u'\n').toStdString();
  // The key was committed before the folder was moved, so the failed move does not undo it; the
  // documents stay in the folder with the old name.
  EXPECT_THAT(rows(QStringLiteral("select VKEY from ADRESSE")), testing::ElementsAre("NEU"));
  EXPECT_TRUE(QDir(group + QStringLiteral("ADRESSE_ROSSI") + QString::number(address->ID)).exists());
  close(form);
}

}  // namespace test_address_edit
}  // namespace addressedit_test
