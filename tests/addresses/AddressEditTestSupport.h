/*
 * Prepares a database, a shell and a few reference rows so that a test can drive a real
 * TfmAdresseEdit. SetUp runs the documents fixture first, then connects, registers the record
 * classes and the area, replaces the shell and inserts the rows. A test opens a window on a
 * record, types through its controls, saves or closes it, and checks the tables with rows(). A
 * closed window is deleted later, so save() and close() flush the pending deletions, and a form
 * pointer is dead once its window has closed.
 */
#pragma once
// The address window's fixture: a database with the address area's tables and stand-ins for the
// shell's countries and currencies (built once per run, copied per case), a document root with
// its settings, recorded messages and desktop calls, and shell services that grant the special
// rights and hold the Quarn link of the case.

#include "addresses/AddressesService.h"
#include "addresses/fAdresseEdit.h"
#include "addresses/uAdresse.h"
#include "base/uFormatSettings.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "tests/addresses/DocumentsTestSupport.h"
#include "tests/support/RecordAssertions.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>

#include <map>

namespace addressedit_test {

// Windows that closed go now.
inline void processPending() {
  // A test body runs no event loop of its own, so a window given to deleteLater() would live on
  // and a QPointer to it would stay set. The null receiver means every object with such an event
  // pending.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The shell's country as the window reads it, made by its class name.
class TLand : public TBaseVKey {
  QDL_RECORD_CLASS(TLand)
 public:
  using TBaseVKey::TBaseVKey;
  int SPRACHE_ID = 0;
  int WAEHRUNG_ID = 0;
  int MWSTNUMMERLAENGE = 0;
  int MWSTNUMMERPRUEFART = 0;
  const qdl::ColumnList& Columns() const override {
    // Built on the first call and shared by all TLand records, since it holds member pointers and
    // no values. The two references are marked ZeroAsNull; length and kind are not, because 0 is a
    // real setting there.
    static const qdl::ColumnList columns{
        {"SPRACHE_ID", &TLand::SPRACHE_ID, qdl::Column::ZeroAsNull},
        {"WAEHRUNG_ID", &TLand::WAEHRUNG_ID, qdl::Column::ZeroAsNull},
        {"MWSTNUMMERLAENGE", &TLand::MWSTNUMMERLAENGE},
        {"MWSTNUMMERPRUEFART", &TLand::MWSTNUMMERPRUEFART}};
    return columns;
  }
};

class TWaehrung : public TBaseVKey {
  QDL_RECORD_CLASS(TWaehrung)
 public:
  using TBaseVKey::TBaseVKey;
};

inline void buildEditDatabase(const testsupport::TestDatabase& database) {
  TSchemaRegistry framework;
  RegisterFrameworkSchema(framework);
  TSchemaRegistry registry;
  qdl::registerAddressesSchema(registry);
  QString script = QStringLiteral(
      "create generator G_COMMON_ID;\n"
      "create table LAND (ID integer not null primary key, RVS integer, VKEY varchar(10) not "
      "null, SPRACHE_ID integer, WAEHRUNG_ID integer, MWSTNUMMERLAENGE integer, "
      "MWSTNUMMERPRUEFART integer);\n"
      "create table WAEHRUNG (ID integer not null primary key, RVS integer, VKEY varchar(3) not "
      "null);\n");
  // Of the framework's tables just this one is taken; the address area brings its own scripts
  // through the second registry.
  script += framework.FindTable(QStringLiteral("Sprache"))->FinalScript + QStringLiteral(";\n");
  for (const QString& table : registry.FinalScripts()) script += table + QStringLiteral(";\n");
  auto connection = database.connect();
  for (const QString& statement : qdl::splitSqlScript(script))
    connection->executeImmediate(statement);
  connection->close();
}

// Grants the special rights named in `rights` and holds the Quarn link; the prompt of the
// documents fixture stays.
class EditShell : public documents_test::ScriptedPrompt {
 public:
  void CheckSpecialRight(const QString& Name, const QString&, const QString& Category,
                         bool& Enabled, bool& Visible) override {
    // Each question is kept as "Name/Category", so a test can check what the window asked. A right
    // missing from the list is both disabled and hidden.
    asked << Name + u'/' + Category;
    Enabled = Visible = rights.contains(Name);
  }
  qdl::QuarnLink Quarn() const override { return quarn; }
  QStringList rights;
  QStringList asked;
  qdl::QuarnLink quarn;
};

class AddressEditFixture : public documents_test::DocumentsFixture {
 protected:
  void SetUp() override {
    // Has to come first: it makes the application and the temporary folder, and it installs its
    // own prompt as the shell, which is replaced further down.
    DocumentsFixture::SetUp();
    // Dates typed and shown as the office does.
    qdl::setFormatSettings(qdl::germanFormatSettings());
    connection = database.connect();
    testsupport::UseForRecords(connection.get());
    auto& classes = qdl::RecordClassRegistry::Instance();
    classes.Register(qdl::RecordClass::Of<TLand>());
    classes.Register(qdl::RecordClass::Of<TWaehrung>());
    qdl::registerSearchForms();
    qdl::registerAddressesArea();
    // Both rights are granted by default. The list is read at each question, so a test may still
    // change it before it opens a window.
    shell->rights = {QStringLiteral("Adresse_Info_Ferienaufenthalt"),
                     QStringLiteral("ADRESSE_PRIVACYDATENLÖSCHEN")};
    qdl::setShellServices(shell);
    writeSettings({});
    // Currency and language go in before the country, whose row carries their keys. That is how a
    // typed IT can bring EUR and DE into the window.
    currencyEUR = insert(QStringLiteral("WAEHRUNG"), {{"VKEY", "EUR"}});
    languageDE = insert(QStringLiteral("SPRACHE"), {{"VKEY", "DE"}, {"SPRACHENUMMER", 1}});
    countryIT = insert(QStringLiteral("LAND"), {{"VKEY", "IT"},
                                                {"WAEHRUNG_ID", currencyEUR},
                                                {"SPRACHE_ID", languageDE},
                                                {"MWSTNUMMERLAENGE", 11},
                                                {"MWSTNUMMERPRUEFART", 2}});
    districtBZ = insert(QStringLiteral("BEZIRK"), {{"VKEY", "BZ"}});
  }
  void TearDown() override {
    // Windows go first, while the connection and the services they may use are still there.
    processPending();
    BaseConfig.Connection = nullptr;
    DocumentsFixture::TearDown();
  }

  // A row of the table with a new key; returns the key.
  int insert(const QString& table, const std::map<QString, QVariant>& values) {
    // RDB$DATABASE has exactly one row, so the select draws one number from the generator.
    auto next = connection->prepare(QStringLiteral("select gen_id(G_COMMON_ID, 1) from RDB$DATABASE"));
    next->open();
    next->next();
    const int id = next->value(0).toInt();
    next->close();
    // ID and RVS are filled here, so the caller must not name them. VKEY = BZ for BEZIRK becomes
    // "insert into BEZIRK (ID,RVS,VKEY) values (:ID,0,:VKEY)".
    QStringList columns{QStringLiteral("ID"), QStringLiteral("RVS")};
    QStringList params{QStringLiteral(":ID"), QStringLiteral("0")};
    for (const auto& [column, value] : values) {
      columns << column;
      params << u':' + column;
    }
    auto statement = connection->prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                                             .arg(table, columns.join(u','), params.join(u',')));
    statement->setParam(QStringLiteral("ID"), id);
    for (const auto& [column, value] : values) statement->setParam(column, value);
    statement->execute();
    return id;
  }

  // NULL reads "null" and an empty text reads as nothing, so "ROSSI|" means an empty second column
  // and not a missing value.
  QStringList rows(const QString& sql) {
    auto query = connection->prepare(sql);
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

  // An address saved through the record, with the required references.
  std::unique_ptr<TAdresse> savedAddress(const QString& key,
                                         const std::function<void(TAdresse&)>& fill = {}) {
    auto address = qdl::createRecord<TAdresse>();
    address->VKey = key;
    address->NAME1 = key;
    address->ORT = QStringLiteral("Bozen");
    address->HAUSNUMMER = QStringLiteral("1");
    address->LAND_ID = countryIT;
    address->SPRACHE_ID = languageDE;
    address->BEZIRK_ID = districtBZ;
    // Runs after the defaults and before the write, so a test can replace any of them, NAME1 for
    // instance.
    if (fill) fill(*address);
    address->SetModified(true);
    EXPECT_PRED_FORMAT2(testsupport::recordOk, address->WriteData(), *address);
    return address;
  }

  TfmAdresseEdit* open(TAdresse& address, TEditMode mode) {
    address.ShowEditForm(mode, false);
    auto* form = dynamic_cast<TfmAdresseEdit*>(address.fmEditForm());
    // EXPECT does not stop the caller, so the tests check the returned pointer again with
    // ASSERT_NE.
    EXPECT_NE(form, nullptr);
    return form;
  }

  // Types into a control as the operator does and leaves it.
  void type(TfmAdresseEdit& form, QLineEdit* edit, const QString& text) {
    // setText() clears the modified flag and emits no textEdited, so both are made up for by hand.
    // ControlExit then runs what the window does on leaving the field.
    edit->setText(text);
    edit->setModified(true);
    emit edit->textEdited(text);
    form.ControlExit(edit);
  }

  // The fields every address needs, typed.
  void typeRequired(TfmAdresseEdit& form, const QString& key) {
    // The key comes first, because leaving a name with an empty key would propose one. Language
    // and currency are not typed; they come with the country.
    type(form, form.edvKey, key);
    type(form, form.edName1, key);
    type(form, form.edOrt, QStringLiteral("Bozen"));
    type(form, form.edHausnummer, QStringLiteral("7"));
    type(form, form.edLand_id, QStringLiteral("IT"));
    type(form, form.edBEZIRK_ID, QStringLiteral("BZ"));
  }

  // Saves through the window; true when it closed.
  bool save(TfmAdresseEdit* form) {
    // The raw pointer cannot tell whether the window is gone; the guard turns null when it is
    // deleted. After false the form is still open and usable.
    const QPointer<TfmAdresseEdit> guard(form);
    form->sbSaveClick();
    processPending();
    return guard.isNull();
  }

  void close(TfmAdresseEdit* form) {
    // A null form is accepted, as when a caller's QPointer has lost its window during the save.
    const QPointer<TfmAdresseEdit> guard(form);
    if (guard) guard->close();
    processPending();
  }

  // Declared before the connection, so that the connection is destroyed first.
  testsupport::TestDatabase database{QStringLiteral("addressedit"), &buildEditDatabase};
  std::unique_ptr<db::Connection> connection;
  std::shared_ptr<EditShell> shell = std::make_shared<EditShell>();
  int currencyEUR = 0;
  int languageDE = 0;
  int countryIT = 0;
  int districtBZ = 0;
};

}  // namespace addressedit_test
