// The address window's Quarn customer link against the accounting system's stand-in database:
// the accounting area's customer, address and history records, its customer export and the
// Quarn writer, whose connector is pointed at the stand-in.

#include "accounting/AccountingService.h"
#include "framework/data/uBaseConfig.h"
#include "tests/addresses/AddressEditTestSupport.h"
#include "tests/support/QuarnStandIn.h"

#include <QtWidgets/QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace addressedit_test {
namespace test_address_edit_quarn {

// The customer's columns as the data module names them; the joins are outer, as the window's
// addresses need not name a country, currency or language.
void setCustomerMapping() {
  // Each pair is a position in the mapping and the SQL expression selected for it. Positions not
  // listed, such as 1 and 21 to 27, stay unset. Constants like 'IT' and 'EUR' stand in for
  // columns, so the result does not depend on table contents there.
  const std::pair<int, const char*> address[] = {
      {0, "ADRESSE.ID AID"},       {2, "ADRESSE.VKey ASuchbegriff"}, {3, "ADRESSE.Name"},
      {4, "ADRESSE.Zusatz"},       {5, "ADRESSE.Strasse"},           {6, "ADRESSE.Hausnummer"},
      {7, "ADRESSE.Plz"},          {8, "ADRESSE.Ort"},               {9, "ADRESSE.Provinz"},
      {10, "LAND.VKEY LAND"},      {11, "'IT' as ISOKZ"},            {12, "ADRESSE.Piva"},
      {13, "ADRESSE.Cofi"},        {14, "ADRESSE.Telefon"},  {15, "ADRESSE.Telefon2 as Tel_mobil"},
      {16, "ADRESSE.Fax"},         {17, "ADRESSE.Email"},            {18, "ADRESSE.URL"},
      {19, "'EUR' Waehrung"},      {20, "Sprache.Vkey Sprache"},  {28, "ADRESSE.INAKTIV AINAKTIV"}};
  // The mapping is a global. It is emptied before filling so that positions set by an earlier call
  // cannot survive next to the new ones.
  AdresseExportMapping = {};
  for (const auto& [position, expression] : address)
    AdresseExportMapping.Item(position) = QString::fromUtf8(expression);
  // Position 69 is no column but the table part of the query: the address with outer joins to LAND
  // and Sprache, whose VKEY columns the address mapping reads at positions 10 and 20. With inner
  // joins an address without a country would yield no row and so no customer.
  const std::pair<int, const char*> customer[] = {
      {0, "ADRESSE.ID KID"},      {2, "Adresse.KUNNUMMER_QUARN KNummer"},
      {5, "'1111' Kontonummer"},  {11, "-1 AnzahlRgKopien"}, {12, "-1 Fakturierperiode"},
      {13, "-1 Rechtsform"},      {14, "-1 Herkunft"},       {15, "-1 Mwstberechnung"},
      {26, "'2800' KForderungskonto"}, {63, "ADRESSE.Inaktiv"}, {64, "-1 Is_Splitpayment"},
      {69, "Adresse left join LAND on ADRESSE.LAND_ID = LAND.ID left join Sprache on "
           "Adresse.sprache_id = Sprache.id"}};
  KundeExportMapping = {};
  for (const auto& [position, expression] : customer)
    KundeExportMapping.Item(position) = QString::fromUtf8(expression);
  CopyAddressExportMapping();
}

// Adds the accounting side to the address fixture. One connection, quarn, serves both the window's
// shell and the test's own queries, while the writer gets a new connection from the replaced
// connector for every export, which is how exports are counted. A test is unlinked until it calls
// linkQuarn.
class AddressEditQuarn : public AddressEditFixture {
 protected:
  void SetUp() override {
    AddressEditFixture::SetUp();
    // The company and the key prefix match the rows the tests insert: their FIRMAID is '001' and
    // their keys begin with 001, as in 00100000000901.
    BaseConfig.FirmaID = QStringLiteral("001");
    BaseConfig.AlphaIDPrefix = QStringLiteral("001");
    quarn = quarnDatabase.connect();
    exportsRun = 0;
    // Every export opens the writer's connection once.
    qdl::quarnWriterConnector() = [this](const db::ConnectionParams&) {
      // The connection parameters are ignored, so the server named in the settings is not
      // contacted; the count goes up before the connection is made.
      ++exportsRun;
      return quarnDatabase.connect();
    };
  }
  void TearDown() override {
    // The replacement captured this fixture, so the default must be back before the fixture is
    // destroyed.
    qdl::quarnWriterConnector() = defaultConnector;
    // Registration, loader class and both mappings are globals that outlive a test. Left in place,
    // they would make the "nothing registered" case of a later test find a working link.
    ExportWorkerRegistration = {};
    ExportLoaderClass = nullptr;
    KundeExportMapping = {};
    AdresseExportMapping = {};
    AddressEditFixture::TearDown();
  }
  // The whole accounting link: Quarn open, its classes and the writer registered and active.
  void linkQuarn() {
    // Aktiv=1 in [ExportWorkerQuarn] switches the writer on, and LogDatei sends its log into the
    // test's temporary folder, where it can be read back.
    writeSettings("[QUARN]\nDBSERVER=quarn:1521:q\nDBUSER=export\nFirmaID=001\nLogDatei=" +
                  QFile::encodeName(logPath()) + "\n[ExportWorkerQuarn]\nAktiv=1\n");
    qdl::registerAccountingClasses();
    // The loader class is a factory: a call makes a new TDBXLoader and hands its ownership over as
    // the base type.
    ExportLoaderClass = [] { return std::unique_ptr<TBaseLoader>(std::make_unique<TDBXLoader>()); };
    setCustomerMapping();
    // The shell receives a raw pointer; the fixture keeps the ownership of the connection.
    shell->quarn = {quarn.get(), true};
  }
  QString logPath() const { return temp.filePath(QStringLiteral("quarn.log")); }
  // Runs a query on the fixture's own connection, so it sees what the writer has committed on
  // another one. Rows become strings joined by "|", with NULL as "null" to keep it apart from an
  // empty text.
  QStringList quarnRows(const QString& sql) {
    auto query = quarn->prepare(sql);
    query->open();
    QStringList result;
    while (query->next()) {
      QStringList values;
      for (int i = 0; i < query->fieldCount(); ++i)
        values << (query->value(i).isNull() ? QStringLiteral("null") : query->value(i).toString());
      result << values.join(u'|');
    }
    query->close();
    return result;
  }
  // A customer of Quarn linked to a saved address.
  std::unique_ptr<TAdresse> linkedAddress() {
    // The customer points at its address by ADRID, and the next statement inserts that address;
    // both keys are fixed so the tests can name them.
    quarn->executeImmediate(
        QStringLiteral("insert into KUNDEN (KUNID, FIRMAID, UPDATECNT, KUNNUMMER, ADRID) values "
                       "('00100000000901', '001', 0, 7, '00100000000902')"));
    // These values must agree with the local address. The export compares the postal address with
    // this Quarn row, so a difference here would turn a save of the phone number alone into an
    // export with history.
    quarn->executeImmediate(QStringLiteral(
        "insert into ADRESSEN (ADRID, FIRMAID, UPDATECNT, ADRBEZEICHNUNG, ADRSTRASSE, "
        "ADRHAUSNUMMER, ADRPLZ, ADRORT, ADRPROVINZ, ADRTELEFON) values ('00100000000902', '001', "
        "0, 'ROSSI', 'Via Roma', '1', '39100', 'Bozen', 'BZ', '0471')"));
    auto address = savedAddress(QStringLiteral("ROSSI"), [](TAdresse& a) {
      a.STRASSE = QStringLiteral("Via Roma");
      a.PLZ = QStringLiteral("39100");
      a.PROVINZ = QStringLiteral("BZ");
      // The link consists of two fields: the key of the customer in Quarn and the number shown to
      // the user.
      a.KUNID_QUARN = QStringLiteral("00100000000901");
      a.KUNNUMMER_QUARN = 7;
    });
    EXPECT_TRUE(address->FindByID(address->ID));
    return address;
  }

  testsupport::QuarnStandIn quarnDatabase;
  std::unique_ptr<db::Connection> quarn;
  int exportsRun = 0;
  // Initialised when the fixture is constructed, which is before SetUp replaces the connector, so
  // it holds the real default.
  qdl::QuarnWriterConnector defaultConnector = qdl::quarnWriterConnector();
};

// The cases share one test and build on each other: linkQuarn registers the classes for good, so
// the case with nothing registered has to come first.
TEST_F(AddressEditQuarn, WithoutEveryPartOfTheLinkNeuAndVerbindenAreDisabledAndNothingIsExported) {
  struct Case {
    const char* title;
    bool registered;
    bool open;
    bool configured;
    QString why;  // both buttons' tooltip
  } cases[] = {
      {"nothing registered", false, true, true,
       QStringLiteral("Der Kundenexport nach Quarn ist nicht eingerichtet (Aktiv im Abschnitt "
                      "[ExportWorkerQuarn] der Installations-INI).")},
      {"connection closed", true, false, false, QStringLiteral("Keine Anbindung an die Buchhaltung Quarn eingerichtet (ServerData im Abschnitt [BHQuarn] der Installations-INI).")},
      {"connection failed", true, false, true,
       QStringLiteral("Die Verbindung zur Buchhaltung Quarn konnte beim Programmstart nicht geöffnet werden.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    if (c.registered) linkQuarn();
    // Set after linkQuarn, because that call marks the connection as open and would overwrite the
    // state of the case.
    shell->quarn = {quarn.get(), c.open, c.configured};
    // The title in capitals gives each case its own search key. The address gets a customer number
    // but no customer key.
    auto address = savedAddress(QString::fromLatin1(c.title).toUpper(),
                                [](TAdresse& a) { a.KUNNUMMER_QUARN = 5; });
    ASSERT_TRUE(address->FindByID(address->ID));
    TfmAdresseEdit* form = open(*address, TEditMode::emChange);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->sbNeuerKundeQuarn->isEnabled());
    EXPECT_FALSE(form->sbKundeQuarnVerbinden->isEnabled());
    // It also looks so: its text in the style's disabled colour, not in black.
    const QPalette& looks = form->sbKundeQuarnVerbinden->palette();
    // The first check compares the button with the application's disabled colour; the second makes
    // sure that this colour differs from the active one, since otherwise the first would prove
    // nothing.
    EXPECT_EQ(looks.color(QPalette::Disabled, QPalette::ButtonText),
              QPalette().color(QPalette::Disabled, QPalette::ButtonText));
    EXPECT_NE(looks.color(QPalette::Disabled, QPalette::ButtonText),
              looks.color(QPalette::Active, QPalette::ButtonText));
    EXPECT_EQ(form->sbKundeQuarnVerbinden->toolTip(), c.why);
    // Something must have changed for the save to do its work; the phone number serves for that.
    type(*form, form->edTelefon, QStringLiteral("1"));
    ASSERT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();
    // The counter is not reset between the cases, so it has to stay at 0 through the whole loop.
    EXPECT_EQ(exportsRun, 0);
  }
}

TEST_F(AddressEditQuarn, NeuAndTheSaveCreateTheCustomerAndLinkIt) {
  linkQuarn();
  // An existing customer with number 41 fixes the next free number: the new one must get 42.
  quarn->executeImmediate(
      QStringLiteral("insert into KUNDEN (KUNID, FIRMAID, UPDATECNT, KUNNUMMER, ADRID) values "
                     "('00100000000001', '001', 0, 41, null)"));
  auto address = qdl::createRecord<TAdresse>();
  TfmAdresseEdit* form = open(*address, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->sbNeuerKundeQuarn->isEnabled());
  EXPECT_TRUE(form->sbNeuerKundeQuarn->toolTip().isEmpty());
  typeRequired(*form, QStringLiteral("ROSSI"));
  // The click saves the address and closes the window, which destroys the form. The guarded
  // pointer turns null then, and the plain pointer must not be used until it is assigned again.
  const QPointer<TfmAdresseEdit> guard(form);
  dialogs->answers = {qdl::mrYes};  // "Jetzt Adresse speichern und Quarn-Kunden anlegen?"
  form->sbNeuerKundeQuarnClick();
  processPending();
  EXPECT_TRUE(guard.isNull()) << dialogs->Texts().join(u'\n').toStdString();
  EXPECT_THAT(dialogs->Texts(),
              testing::Contains(QStringLiteral("Kunde wurde in Quarn erfolgreich erstellt")));
  // The writer made the customer with its address; the window linked the address to it, and
  // the writer's log names it.
  const QStringList created = quarnRows(QStringLiteral(
      "select k.KUNID, a.ADRBEZEICHNUNG, k.KUNEXTERNKEY from KUNDEN k join ADRESSEN a on a.ADRID "
      "= k.ADRID where k.KUNNUMMER = 42"));
  // Stops the test if there is not exactly one such customer, because first() below needs an
  // element. The join also proves that the customer points at an existing Quarn address.
  ASSERT_EQ(created.size(), 1);
  // The key is assigned during the export, so it is read from the database and then used in the
  // expectations that follow.
  const QString customerKey = created.first().section(u'|', 0, 0);
  // KUNEXTERNKEY holds the ID of the local address, so the two records refer to each other.
  EXPECT_EQ(created.first(), customerKey + QStringLiteral("|ROSSI|%1").arg(address->ID));
  // RVS is the record's version. The new address is stored with 0, and writing the link back
  // raises it to 1.
  EXPECT_THAT(rows(QStringLiteral("select KUNID_QUARN, KUNNUMMER_QUARN, RVS from ADRESSE")),
              testing::ElementsAre(customerKey + QStringLiteral("|42|1")));
  EXPECT_THAT(quarnRows(QStringLiteral("select KUNNUMMER from KUNDEN order by KUNNUMMER")),
              testing::ElementsAre("41", "42"));
  QFile log(logPath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_THAT(QString::fromUtf8(log.readAll()).toStdString(),
              testing::HasSubstr(QStringLiteral("ExecuteKunde KunExternKey:%1 -> Kunid:%2 - "
                                                "Firmaid:001 - Kunnummer:42")
                                     .arg(address->ID)
                                     .arg(customerKey)
                                     .toStdString()));

  // A seat that read the address before the write-back is refused, nothing is lost.
  auto stale = qdl::createRecord<TAdresse>();
  // The record is read in its present state and its version set back to 0, which imitates a seat
  // that loaded it before the link was written. The write compares the versions, 0 against the
  // stored 1, and refuses.
  ASSERT_TRUE(stale->FindByID(address->ID));
  stale->RVS = 0;
  stale->TELEFON = QStringLiteral("9");
  stale->SetModified(true);
  EXPECT_EQ(stale->WriteData(), TBaseResult::bcRecordChanged);
  // "Neu" on a linked address says so.
  ASSERT_TRUE(address->FindByID(address->ID));
  form = open(*address, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  // isVisibleTo asks whether the button itself is hidden within the form, whatever the state of
  // the window around it. On a linked address the other button carries the customer number as its
  // text.
  EXPECT_FALSE(form->sbNeuerKundeQuarn->isVisibleTo(form));
  EXPECT_EQ(form->sbKundeQuarnVerbinden->text(), QStringLiteral("42"));
  // The handler is called directly because the button is hidden and could not be clicked.
  form->sbNeuerKundeQuarnClick();
  EXPECT_EQ(dialogs->Texts().last(), QStringLiteral("Adresse bereits verbunden!"));
  close(form);
}

TEST_F(AddressEditQuarn, LinkedCustomerGetsAHistoricAddressOnlyWhenThePostalAddressChanged) {
  linkQuarn();
  auto address = linkedAddress();
  // historicRows is the total in the table after the case, whereas exports counts this case alone.
  // The third case therefore expects 2 rows but 1 export, and the order of the cases matters.
  struct Case {
    const char* title;
    QLineEdit* (*control)(TfmAdresseEdit&);
    const char* typed;
    int historicRows;
    int exports;
  } cases[] = {
      {"phone only", [](TfmAdresseEdit& f) -> QLineEdit* { return f.edTelefon; }, "0471 2", 0, 0},
      {"street", [](TfmAdresseEdit& f) -> QLineEdit* { return f.edStrasse; }, "Via Milano", 1, 1},
      {"letter case of the place", [](TfmAdresseEdit& f) -> QLineEdit* { return f.edOrt; }, "BOZEN",
       2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The previous case saved the address on its own record, so it is read again to continue with
    // current values and the current version.
    ASSERT_TRUE(address->FindByID(address->ID));
    TfmAdresseEdit* form = open(*address, TEditMode::emChange);
    ASSERT_NE(form, nullptr);
    // The counter runs on through the cases; the difference to this value gives the exports of the
    // one save.
    const int exportsBefore = exportsRun;
    dialogs->messages.clear();
    QLineEdit* control = c.control(*form);
    control->setText(QString::fromUtf8(c.typed));
    ASSERT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();
    EXPECT_EQ(quarnRows(QStringLiteral("select count(*) from KUNDENADRESSEN")),
              QStringList{QString::number(c.historicRows)});
    // "BOZEN" against "Bozen" counts as a change, so the postal comparison is sensitive to letter
    // case. The phone number does not belong to it and leads to no export.
    EXPECT_EQ(exportsRun - exportsBefore, c.exports);
    if (c.exports == 0)
      EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'\n').toStdString();
    else
      EXPECT_THAT(
          dialogs->Texts(),
          testing::Contains(QStringLiteral(
              "Kunde wurde in Quarn erfolgreich geändert und historische Adresse angelegt")));
  }
  // The first historic copy kept the old street and is valid until today.
  EXPECT_THAT(quarnRows(QStringLiteral(
                  "select a.ADRSTRASSE, h.KUNID, h.KUNADRGUELTIGBIS from KUNDENADRESSEN h join "
                  "ADRESSEN a on a.ADRID = h.ADRID order by h.KUNADRID")),
              testing::ElementsAre("Via Roma|00100000000901|2024-03-05T00:00:00.000",
                                   "Via Milano|00100000000901|2024-03-05T00:00:00.000"));
  // The customer's own address keeps its ADRID and is updated in place; the earlier states are the
  // ones that move to new address rows.
  EXPECT_THAT(quarnRows(QStringLiteral("select ADRSTRASSE, ADRORT from ADRESSEN where ADRID = "
                                       "'00100000000902'")),
              testing::ElementsAre("Via Milano|BOZEN"));
}

// The historic address goes with the export: an export that Quarn cannot take (a name longer
// than its column) leaves no history however often the address is saved, and the operator is
// told which value is too long; once it fits, history and customer change together.
TEST_F(AddressEditQuarn, AFailedExportLeavesNoHistoricAddress) {
  linkQuarn();
  auto address = linkedAddress();
  const QString longName = QString(45, u'x');
  // Gives every save a different phone number. In the second round street and name are already
  // stored locally, and without this there would be nothing to save.
  int saves = 0;
  const auto saveWith = [&](const QString& street, const QString& name) {
    EXPECT_TRUE(address->FindByID(address->ID));
    TfmAdresseEdit* form = open(*address, TEditMode::emChange);
    EXPECT_NE(form, nullptr);
    if (!form) return;
    dialogs->messages.clear();
    type(*form, form->edStrasse, street);
    type(*form, form->edName1, name);
    type(*form, form->edTelefon, QStringLiteral("0471 %1").arg(++saves));
    // The save of the address itself succeeds even when the export fails; the failure shows up as
    // a message and leaves the local data stored.
    EXPECT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();
  };
  // In the second round the local street no longer changes, yet the export is tried and refused
  // again. The comparison is made with the row in Quarn, which still says "Via Roma".
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    saveWith(QStringLiteral("Via Milano"), longName);
    EXPECT_THAT(dialogs->Texts(),
                testing::ElementsAre(
                    "Kunde wurde in Quarn NICHT erfolgreich geändert\r\nDer Wert für "
                    "Adrbezeichnung (Adressen) ist 45 Zeichen lang; Quarn nimmt höchstens 40 auf. "
                    "Es wurde nichts exportiert."));
    // The history is rolled back with the failed customer change. A copy written beforehand on its
    // own would leave one row more after each round.
    EXPECT_THAT(quarnRows(QStringLiteral("select count(*) from KUNDENADRESSEN")),
                testing::ElementsAre("0"));
    // One address row with the old street shows both that the customer was not changed and that no
    // copy without a history entry was left behind.
    EXPECT_THAT(quarnRows(QStringLiteral("select ADRID, ADRSTRASSE from ADRESSEN")),
                testing::ElementsAre("00100000000902|Via Roma"));
  }
  // The name now fits its 40 characters. The street was already "Via Milano" locally, but the
  // history must still receive "Via Roma", the last state Quarn had.
  saveWith(QStringLiteral("Via Milano"), QStringLiteral("Rossi"));
  EXPECT_THAT(dialogs->Texts(),
              testing::ElementsAre(
                  "Kunde wurde in Quarn erfolgreich geändert und historische Adresse angelegt"));
  EXPECT_THAT(quarnRows(QStringLiteral("select a.ADRSTRASSE from KUNDENADRESSEN h join ADRESSEN "
                                       "a on a.ADRID = h.ADRID")),
              testing::ElementsAre("Via Roma"));
  EXPECT_THAT(quarnRows(QStringLiteral("select ADRBEZEICHNUNG, ADRSTRASSE from ADRESSEN where "
                                       "ADRID = '00100000000902'")),
              testing::ElementsAre("Rossi|Via Milano"));
}

// While another seat holds the customer's Quarn address, the save's export waits for it, then
// gives up with a German message and leaves no history; afterwards it goes through.
TEST_F(AddressEditQuarn, AnotherSeatChangingTheCustomerInQuarnIsToldAndNothingIsKept) {
  linkQuarn();
  auto address = linkedAddress();
  auto seat = quarnDatabase.connect();
  // The second connection changes the address row and leaves its transaction open, so the row
  // stays locked and the writer's update cannot get through.
  seat->startTransaction();
  seat->executeImmediate(QStringLiteral(
      "update ADRESSEN set ADRTELEFON = '0471 9' where ADRID = '00100000000902'"));
  ASSERT_TRUE(address->FindByID(address->ID));
  TfmAdresseEdit* form = open(*address, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  type(*form, form->edStrasse, QStringLiteral("Via Milano"));
  ASSERT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();
  EXPECT_THAT(dialogs->Texts(),
              testing::ElementsAre(
                  "Kunde wurde in Quarn NICHT erfolgreich geändert\r\nEin anderer Arbeitsplatz "
                  "ändert diese Daten in Quarn gerade. Es wurde nichts exportiert; bitte versuchen "
                  "Sie es später noch einmal."));
  // Committed after the failed export, so the other seat's phone number is what the next export
  // finds in Quarn.
  seat->commit();
  EXPECT_THAT(quarnRows(QStringLiteral("select count(*) from KUNDENADRESSEN")),
              testing::ElementsAre("0"));

  // The other seat's change is part of what becomes history.
  ASSERT_TRUE(address->FindByID(address->ID));
  form = open(*address, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  dialogs->messages.clear();
  // The phone number alone would not cause an export. It does here because the street refused
  // before is still different: "Via Milano" locally, "Via Roma" in Quarn.
  type(*form, form->edTelefon, QStringLiteral("0471 5"));
  ASSERT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();
  EXPECT_THAT(dialogs->Texts(),
              testing::ElementsAre(
                  "Kunde wurde in Quarn erfolgreich geändert und historische Adresse angelegt"));
  // The historic copy has "0471 9", a value this window never had, so it is taken from the row in
  // Quarn at the time of the export.
  EXPECT_THAT(quarnRows(QStringLiteral("select a.ADRSTRASSE, a.ADRTELEFON from KUNDENADRESSEN h "
                                       "join ADRESSEN a on a.ADRID = h.ADRID")),
              testing::ElementsAre("Via Roma|0471 9"));
}

// A copy that kept the link would make two addresses write to one customer.
TEST_F(AddressEditQuarn, CopyOfALinkedAddressStartsUnlinked) {
  linkQuarn();
  auto address = linkedAddress();
  TfmAdresseEdit* form = open(*address, TEditMode::emCopy);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->edKUNID_QUARN->LookupIDAlpha.isEmpty());
  EXPECT_TRUE(form->sbNeuerKundeQuarn->isVisibleTo(form));
  EXPECT_EQ(form->sbKundeQuarnVerbinden->text(), QStringLiteral("Verbinden"));
  // The copy has not been saved; without this, closing the window could ask about it.
  form->AskOnClose = false;
  close(form);
}

}  // namespace test_address_edit_quarn
}  // namespace addressedit_test
