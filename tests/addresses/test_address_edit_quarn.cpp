// The address window's Quarn customer link against the accounting system's stand-in database:
// the accounting area's customer, address and history records, and a stand-in for the customer
// export until the Quarn writer registers its own.

#include "accounting/AccountingService.h"
#include "framework/data/uBaseConfig.h"
#include "tests/addresses/AddressEditTestSupport.h"
#include "tests/support/QuarnStandIn.h"

#include <QtWidgets/QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace addressedit_test {
namespace test_address_edit_quarn {

db::Connection* quarnConnection = nullptr;
int exportsRun = 0;

// The customer export: the address's number, key text and postal address into Quarn's customer
// (made when missing) and its current address.
class StandInCustomerExport : public TBaseExportData {
 public:
  void SetKeyFilter(const QString& key, const QString&) override { key_ = key; }
  QString BuildSelect() override {
    return QStringLiteral(
               "select ID, VKEY, KUNNUMMER_QUARN, STRASSE, HAUSNUMMER, PLZ, ORT, "
               "PROVINZ from ADRESSE where ID = ") +
           key_;
  }
  void ReadRow(TBaseLoader& loader) override {
    for (const char* field :
         {"VKEY", "KUNNUMMER_QUARN", "STRASSE", "HAUSNUMMER", "PLZ", "ORT", "PROVINZ"})
      values[QString::fromLatin1(field)] = loader.GetValue(QString::fromLatin1(field));
  }
  std::map<QString, QString> values;

 private:
  QString key_;
};

class StandInQuarnWriter : public TBaseExportWorker {
 public:
  QString ClassName() const override { return QStringLiteral("TStandInQuarnWriter"); }
  void ReadSettings() override { Aktiv = true; }
  bool Export(TBaseExportData& data, ExportMode) override {
    ++exportsRun;
    auto& row = static_cast<StandInCustomerExport&>(data).values;
    auto find =
        quarnConnection->prepare(QStringLiteral("select ADRID from KUNDEN where KUNNUMMER = :N"));
    find->setParam(QStringLiteral("N"), row[QStringLiteral("KUNNUMMER_QUARN")].toInt());
    find->open();
    QString address;
    if (find->next()) address = find->value(0).toString();
    find->close();
    if (address.isEmpty()) {
      address = QStringLiteral("A%1").arg(row[QStringLiteral("KUNNUMMER_QUARN")]);
      auto customer = quarnConnection->prepare(QStringLiteral(
          "insert into KUNDEN (KUNID, FIRMAID, UPDATECNT, KUNNUMMER, ADRID) values (:K, '001', 0, "
          ":N, :A)"));
      customer->setParam(QStringLiteral("K"),
                         QStringLiteral("K%1").arg(row[QStringLiteral("KUNNUMMER_QUARN")]));
      customer->setParam(QStringLiteral("N"), row[QStringLiteral("KUNNUMMER_QUARN")].toInt());
      customer->setParam(QStringLiteral("A"), address);
      customer->execute();
      auto empty = quarnConnection->prepare(
          QStringLiteral("insert into ADRESSEN (ADRID, FIRMAID, UPDATECNT) values (:A, '001', 0)"));
      empty->setParam(QStringLiteral("A"), address);
      empty->execute();
    }
    auto update = quarnConnection->prepare(QStringLiteral(
        "update ADRESSEN set ADRBEZEICHNUNG = :B, ADRSTRASSE = :S, ADRHAUSNUMMER = :H, ADRPLZ = "
        ":P, ADRORT = :O, ADRPROVINZ = :V where ADRID = :A"));
    update->setParam(QStringLiteral("B"), row[QStringLiteral("VKEY")]);
    update->setParam(QStringLiteral("S"), row[QStringLiteral("STRASSE")]);
    update->setParam(QStringLiteral("H"), row[QStringLiteral("HAUSNUMMER")]);
    update->setParam(QStringLiteral("P"), row[QStringLiteral("PLZ")]);
    update->setParam(QStringLiteral("O"), row[QStringLiteral("ORT")]);
    update->setParam(QStringLiteral("V"), row[QStringLiteral("PROVINZ")]);
    update->setParam(QStringLiteral("A"), address);
    update->execute();
    return true;
  }
};

class AddressEditQuarn : public AddressEditFixture {
 protected:
  void SetUp() override {
    AddressEditFixture::SetUp();
    BaseConfig.FirmaID = QStringLiteral("001");
    BaseConfig.AlphaIDPrefix = QStringLiteral("001");
    quarn = quarnDatabase.connect();
    quarnConnection = quarn.get();
    exportsRun = 0;
  }
  void TearDown() override {
    ExportWorkerRegistration = {};
    ExportLoaderClass = nullptr;
    quarnConnection = nullptr;
    AddressEditFixture::TearDown();
  }
  // The whole accounting link: Quarn open, its classes and the writer registered.
  void linkQuarn() {
    qdl::registerAccountingClasses();
    qdl::registerExportDataClass(QStringLiteral("TKundeExportData"),
                                 [] { return std::make_unique<StandInCustomerExport>(); });
    ExportLoaderClass = [] { return std::make_unique<TDBXLoader>(); };
    ExportWorkerRegistration.Enabled = true;
    ExportWorkerRegistration.WorkerClass = [] { return std::make_unique<StandInQuarnWriter>(); };
    shell->quarn = {quarn.get(), true};
  }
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
    quarn->executeImmediate(
        QStringLiteral("insert into KUNDEN (KUNID, FIRMAID, UPDATECNT, KUNNUMMER, ADRID) values "
                       "('00100000000901', '001', 0, 7, '00100000000902')"));
    quarn->executeImmediate(QStringLiteral(
        "insert into ADRESSEN (ADRID, FIRMAID, UPDATECNT, ADRBEZEICHNUNG, ADRSTRASSE, "
        "ADRHAUSNUMMER, ADRPLZ, ADRORT, ADRPROVINZ, ADRTELEFON) values ('00100000000902', '001', "
        "0, 'ROSSI', 'Via Roma', '1', '39100', 'Bozen', 'BZ', '0471')"));
    auto address = savedAddress(QStringLiteral("ROSSI"), [](TAdresse& a) {
      a.STRASSE = QStringLiteral("Via Roma");
      a.PLZ = QStringLiteral("39100");
      a.PROVINZ = QStringLiteral("BZ");
      a.KUNID_QUARN = QStringLiteral("00100000000901");
      a.KUNNUMMER_QUARN = 7;
    });
    EXPECT_TRUE(address->FindByID(address->ID));
    return address;
  }

  testsupport::QuarnStandIn quarnDatabase;
  std::unique_ptr<db::Connection> quarn;
};

TEST_F(AddressEditQuarn, WithoutEveryPartOfTheLinkNeuAndVerbindenAreDisabledAndNothingIsExported) {
  struct Case {
    const char* title;
    bool registered;
    bool open;
  } cases[] = {{"nothing registered", false, true}, {"connection closed", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    if (c.registered) linkQuarn();
    shell->quarn = {quarn.get(), c.open};
    auto address = savedAddress(QString::fromLatin1(c.title).toUpper(),
                                [](TAdresse& a) { a.KUNNUMMER_QUARN = 5; });
    ASSERT_TRUE(address->FindByID(address->ID));
    TfmAdresseEdit* form = open(*address, TEditMode::emChange);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->sbNeuerKundeQuarn->isEnabled());
    EXPECT_FALSE(form->sbKundeQuarnVerbinden->isEnabled());
    type(*form, form->edTelefon, QStringLiteral("1"));
    ASSERT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();
    EXPECT_EQ(exportsRun, 0);
  }
}

TEST_F(AddressEditQuarn, NeuAndTheSaveCreateTheCustomerAndLinkIt) {
  linkQuarn();
  quarn->executeImmediate(
      QStringLiteral("insert into KUNDEN (KUNID, FIRMAID, UPDATECNT, KUNNUMMER, ADRID) values "
                     "('00100000000001', '001', 0, 41, null)"));
  auto address = qdl::createRecord<TAdresse>();
  TfmAdresseEdit* form = open(*address, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->sbNeuerKundeQuarn->isEnabled());
  typeRequired(*form, QStringLiteral("ROSSI"));
  const QPointer<TfmAdresseEdit> guard(form);
  dialogs->answers = {qdl::mrYes};  // "Jetzt Adresse speichern und Quarn-Kunden anlegen?"
  form->sbNeuerKundeQuarnClick();
  processPending();
  EXPECT_TRUE(guard.isNull()) << dialogs->Texts().join(u'\n').toStdString();
  EXPECT_THAT(dialogs->Texts(),
              testing::Contains(QStringLiteral("Kunde wurde in Quarn erfolgreich erstellt")));
  EXPECT_THAT(rows(QStringLiteral("select KUNID_QUARN, KUNNUMMER_QUARN, RVS from ADRESSE")),
              testing::ElementsAre("K42|42|1"));
  EXPECT_THAT(quarnRows(QStringLiteral("select KUNNUMMER, ADRID from KUNDEN order by KUNNUMMER")),
              testing::ElementsAre("41|null", "42|A42"));

  // A seat that read the address before the write-back is refused, nothing is lost.
  auto stale = qdl::createRecord<TAdresse>();
  ASSERT_TRUE(stale->FindByID(address->ID));
  stale->RVS = 0;
  stale->TELEFON = QStringLiteral("9");
  stale->SetModified(true);
  EXPECT_EQ(stale->WriteData(), TBaseResult::bcRecordChanged);
  // "Neu" on a linked address says so.
  ASSERT_TRUE(address->FindByID(address->ID));
  form = open(*address, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->sbNeuerKundeQuarn->isVisibleTo(form));
  EXPECT_EQ(form->sbKundeQuarnVerbinden->text(), QStringLiteral("42"));
  form->sbNeuerKundeQuarnClick();
  EXPECT_EQ(dialogs->Texts().last(), QStringLiteral("Adresse bereits verbunden!"));
  close(form);
}

TEST_F(AddressEditQuarn, LinkedCustomerGetsAHistoricAddressOnlyWhenThePostalAddressChanged) {
  linkQuarn();
  auto address = linkedAddress();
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
    ASSERT_TRUE(address->FindByID(address->ID));
    TfmAdresseEdit* form = open(*address, TEditMode::emChange);
    ASSERT_NE(form, nullptr);
    const int exportsBefore = exportsRun;
    dialogs->messages.clear();
    QLineEdit* control = c.control(*form);
    control->setText(QString::fromUtf8(c.typed));
    ASSERT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();
    EXPECT_EQ(quarnRows(QStringLiteral("select count(*) from KUNDENADRESSEN")),
              QStringList{QString::number(c.historicRows)});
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
  EXPECT_THAT(quarnRows(QStringLiteral("select ADRSTRASSE, ADRORT from ADRESSEN where ADRID = "
                                       "'00100000000902'")),
              testing::ElementsAre("Via Milano|BOZEN"));
}

TEST_F(AddressEditQuarn, CopyOfALinkedAddressStartsUnlinked) {
  linkQuarn();
  auto address = linkedAddress();
  TfmAdresseEdit* form = open(*address, TEditMode::emCopy);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->edKUNID_QUARN->LookupIDAlpha.isEmpty());
  EXPECT_TRUE(form->sbNeuerKundeQuarn->isVisibleTo(form));
  EXPECT_EQ(form->sbKundeQuarnVerbinden->text(), QStringLiteral("Verbinden"));
  form->AskOnClose = false;
  close(form);
}

}  // namespace test_address_edit_quarn
}  // namespace addressedit_test
