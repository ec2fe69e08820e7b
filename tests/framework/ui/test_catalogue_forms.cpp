// A catalogue as a new area declares it: a record with its table's own column beside the five
// descriptions, a list that names table, key caption and columns, and an edit window from its
// .ui that handles only its own field. On a real embedded database: saving through the window,
// the list's row of the saved record, its key filter and presets, and the window's checks.

#include "framework/data/CatalogueRecord.h"
#include "framework/ui/CatalogueEdit.h"
#include "framework/ui/CatalogueSearch.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "framework/ui/uMultiLangEdit.h"
#include "platform/grid/GridView.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestDatabase.h"
#include "ui_TfmTestFunktionEdit.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

namespace test_catalogue_forms {

// Builds a small catalogue from the framework's base classes and runs it against a real table. The
// record names its search and edit windows by class name; the fixture registers both names,
// creates the table with one row and then creates the record. ShowForm and ShowEditForm open the
// windows, the edit window copies values between its controls and the record, and a save must
// reach both the table and the open list. The record is released and pending deletions are run
// before the window classes are unregistered and the connection is withdrawn.
class TKFunktion : public qdl::CatalogueRecord {
  QDL_RECORD_CLASS(TKFunktion)
 public:
  using CatalogueRecord::CatalogueRecord;
  // A flag here, but an INTEGER column in the table, where it is stored as 0 or 1.
  bool PFERDEWART = false;

 protected:
  // The base settings come first, so the values set here are the ones that stay. Both class names
  // must match the names registered in SetUp, letter for letter.
  void InitSettings() override {
    CatalogueRecord::InitSettings();
    SearchFormClass = QStringLiteral("TfmKFunktionSearch");
    EditFormClass = QStringLiteral("TfmKFunktionEdit");
    AuditActive = true;
  }
  const qdl::ColumnList& Columns() const override {
    // Built once and shared by all records of the class. That works because the entry holds a
    // pointer to the member and not a record's value.
    static const qdl::ColumnList columns =
        DescriptionColumnsAnd({{"PFERDEWART", &TKFunktion::PFERDEWART}});
    return columns;
  }
};

class TfmKFunktionSearch : public qdl::CatalogueSearch {
  Q_OBJECT
 public:
  // The base class receives the table name, the caption of the key and the columns. The table name
  // is also what SetFilterValue presets are matched against.
  TfmKFunktionSearch()
      : CatalogueSearch({QStringLiteral("KFunktion"), QStringLiteral("Kürzel"),
                         qdl::catalogueColumns({QStringLiteral("PFERDEWART")})},
                        nullptr) {
    setObjectName(QStringLiteral("fmKFunktionSearch"));
  }
};

class TfmKFunktionEdit : public qdl::CatalogueEdit {
  Q_OBJECT
 public:
  // setupUi must run first, because it creates pcDesigned and cbPferdewart, which the next two
  // calls use.
  TfmKFunktionEdit() : ui(std::make_unique<Ui::TfmTestFunktionEdit>()) {
    setObjectName(QStringLiteral("fmKFunktionEdit"));
    ui->setupUi(this);
    AdoptCatalogueDesign(ui->pcDesigned, QStringLiteral("Kürzel"), 20);
    BindControlExit(ui->cbPferdewart);
  }
  // Counterpart of StoreControls. The base class handles the shared fields, so a new column needs
  // a line here, one in StoreControls and one in IsMasterModified.
  void LoadControls() override {
    CatalogueEdit::LoadControls();
    ui->cbPferdewart->setChecked(Funktion()->PFERDEWART);
  }
  // The window's own field goes into the record before the base class does its part.
  void StoreControls() override {
    Funktion()->PFERDEWART = ui->cbPferdewart->isChecked();
    CatalogueEdit::StoreControls();
  }
  // Compares the check box with the record instead of keeping a flag, so ticking and unticking it
  // counts as no change. In view mode the check box is left out.
  bool IsMasterModified() const override {
    return CatalogueEdit::IsMasterModified() ||
           (EditMode != TEditMode::emView &&
            ui->cbPferdewart->isChecked() != Funktion()->PFERDEWART);
  }
  // The cast is unchecked: it relies on this window being opened only for a TKFunktion.
  TKFunktion* Funktion() const { return static_cast<TKFunktion*>(Catalogue); }
  std::unique_ptr<Ui::TfmTestFunktionEdit> ui;
};

// Runs the deletions queued by deleteLater. Qt leaves them to the event loop, which these tests do
// not enter, so without this call closed windows would live on.
void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class BaseFormsCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    // The generator starts at 100, well clear of the ID 1 inserted by hand below.
    for (const char* sql : {
             "CREATE GENERATOR G_COMMON_ID",
             "SET GENERATOR G_COMMON_ID TO 100",
             "CREATE TABLE KFUNKTION (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
             "VKEY VARCHAR(20) NOT NULL UNIQUE, INSERTUSER VARCHAR(16), INSERTDATE DATE, "
             "UPDATEUSER VARCHAR(16), UPDATEDATE DATE, BESCHREIBUNG_1 VARCHAR(100), "
             "BESCHREIBUNG_2 VARCHAR(100), BESCHREIBUNG_3 VARCHAR(100), "
             "BESCHREIBUNG_4 VARCHAR(100), BESCHREIBUNG_5 VARCHAR(100), PFERDEWART INTEGER)",
             "INSERT INTO KFUNKTION (ID, RVS, VKEY, BESCHREIBUNG_1, BESCHREIBUNG_2, PFERDEWART) "
             "VALUES (1, 1, 'Trainer', 'Trainer', 'Allenatore', 0)",
         })
      database.execute(QString::fromUtf8(sql));
    connection = database.connect();
    testsupport::UseForRecords(connection.get());
    qdl::setMessageDialogService(dialogs);
    qdl::FormRegistry::Instance().Register(QStringLiteral("TfmKFunktionSearch"),
                                           qdl::createForm<TfmKFunktionSearch>);
    qdl::FormRegistry::Instance().Register(QStringLiteral("TfmKFunktionEdit"),
                                           qdl::createForm<TfmKFunktionEdit>);
    // Created last, after the connection is set for records and both window classes are
    // registered.
    funktion = qdl::createRecord<TKFunktion>();
  }
  // The order matters: the record goes first, then the queued deletions run while the window
  // classes and the connection still exist. BaseConfig must drop its plain pointer before the
  // fixture's member is destroyed.
  void TearDown() override {
    funktion.reset();
    ProcessDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::FormRegistry::Instance().Unregister(QStringLiteral("TfmKFunktionSearch"));
    qdl::FormRegistry::Instance().Unregister(QStringLiteral("TfmKFunktionEdit"));
    BaseConfig.Connection = nullptr;  // the case's connection goes with it
  }

  // Reads the table directly, past the record and the list, and joins six values with bars. Empty
  // columns stay visible as gaps: the row inserted in SetUp gives Trainer|Allenatore||||0.
  QString row(const QString& key) const {
    auto statement = connection->prepare(
        QStringLiteral("select BESCHREIBUNG_1, BESCHREIBUNG_2, BESCHREIBUNG_3, BESCHREIBUNG_4, "
                       "BESCHREIBUNG_5, PFERDEWART from KFUNKTION where VKEY = '%1'")
            .arg(key));
    statement->open();
    if (!statement->next()) return QStringLiteral("(none)");
    QStringList values;
    for (int i = 0; i < 6; ++i) values << statement->value(i).toString();
    return values.join(u'|');
  }
  // The grid row of a key: field -> shown value.
  static QVariantMap gridRow(const TfmKFunktionSearch& list, const QString& key) {
    const grid::RowStore& store = list.dxDBGrid->QueryModel()->Store();
    QVariantMap values;
    for (int r = 0; r < store.RowCount(); ++r) {
      // A key that is not in the list leaves the map empty, so later lookups give invalid values
      // and the comparison fails.
      if (store.Value(r, store.FieldIndex(QStringLiteral("VKEY"))).toString() != key) continue;
      for (const char* field : {"BESCHREIBUNG_1", "BESCHREIBUNG_3", "PFERDEWART"})
        values.insert(QString::fromLatin1(field),
                      store.Value(r, store.FieldIndex(QString::fromLatin1(field))));
    }
    return values;
  }
  // Gives the keys in the order of the store's rows, so comparing the whole list also shows that
  // no other row is left.
  static QStringList keys(const TfmKFunktionSearch& list) {
    const grid::RowStore& store = list.dxDBGrid->QueryModel()->Store();
    QStringList values;
    for (int r = 0; r < store.RowCount(); ++r)
      values << store.Value(r, store.FieldIndex(QStringLiteral("VKEY"))).toString();
    return values;
  }
  // The record creates the window by its registered name, and the cast checks that the expected
  // class came out. Callers still test for null, since EXPECT does not stop them.
  TfmKFunktionEdit* open(TEditMode mode) {
    funktion->ShowEditForm(mode, false);
    auto* form = dynamic_cast<TfmKFunktionEdit*>(funktion->fmEditForm());
    EXPECT_NE(form, nullptr);
    return form;
  }
  static void typeKey(TfmKFunktionEdit* form, const QString& text) {
    form->edvKey->setText(text);
    // In a QLineEdit, setText clears the modified flag that real typing would set, so it is set
    // afterwards. The exit handler is called by hand because no focus moves here.
    form->edvKey->setModified(true);
    form->ControlExit(form->edvKey);
  }

  testsupport::TestDatabase database;
  // Declared after the database and therefore destroyed before it.
  std::unique_ptr<db::Connection> connection;
  std::shared_ptr<testsupport::RecordingMessages> dialogs =
      std::make_shared<testsupport::RecordingMessages>();
  std::unique_ptr<TKFunktion> funktion;
};

// The saved record's row shows in the open list at once, its flag as the table stores it; the
// key filter narrows by the key's beginning in any case, and a preset on the key fills it.
TEST_F(BaseFormsCatalogue, SavedDescriptionsAndOwnColumnReachTheTableAndTheListsRow) {
  funktion->ShowForm(0);
  auto* list = dynamic_cast<TfmKFunktionSearch*>(funktion->fmSearchForm());
  ASSERT_NE(list, nullptr);
  // The list must stay open through the save. The guard turns null if it is deleted, so the raw
  // pointer is not used after that.
  const QPointer<TfmKFunktionSearch> listGuard(list);
  EXPECT_EQ(keys(*list), QStringList{"Trainer"});

  TfmKFunktionEdit* form = open(TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  typeKey(form, QStringLiteral("Pfleger"));
  form->mlBeschreibung->SetLanguageText(1, QStringLiteral("Pferdepfleger"));
  form->mlBeschreibung->SetLanguageText(3, QStringLiteral("Palefreniere"));
  form->ui->cbPferdewart->setChecked(true);
  EXPECT_TRUE(form->IsMasterModified());
  const QPointer<TfmKFunktionEdit> guard(form);
  // Saving may close and delete the window, so the form pointer is not used from here on; the
  // guard tells whether the window is still there.
  form->sbSaveClick();
  ProcessDeletes();
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
  // Languages 2, 4 and 5 were never filled and must stay empty, not take over another language's
  // text.
  EXPECT_EQ(row(QStringLiteral("Pfleger")), "Pferdepfleger||Palefreniere|||1");
  if (guard) guard->close();
  ProcessDeletes();

  ASSERT_TRUE(listGuard);
  const QVariantMap shown = gridRow(*list, QStringLiteral("Pfleger"));
  EXPECT_EQ(shown.value(QStringLiteral("BESCHREIBUNG_1")).toString(), "Pferdepfleger");
  EXPECT_EQ(shown.value(QStringLiteral("BESCHREIBUNG_3")).toString(), "Palefreniere");
  EXPECT_EQ(shown.value(QStringLiteral("PFERDEWART")), QVariant(1)) << "stored as 0 or 1";

  // The lower-case beginning must find Pfleger and leave out Trainer.
  list->edVKey->setText(QStringLiteral("pf"));
  list->sbStartFilterClick();
  EXPECT_EQ(keys(*list), QStringList{"Pfleger"});
  // Cleared first, so that the text found next can only come from the preset.
  list->edVKey->clear();
  list->SetFilterValue(QStringLiteral("KFunktion"), QStringLiteral("VKEY"), QStringLiteral("like"),
                       QStringLiteral("Tr"));
  EXPECT_EQ(list->edVKey->text(), "Tr");
  list->SetFilterValue(QStringLiteral("Andere"), QStringLiteral("VKEY"), QStringLiteral("like"),
                       QStringLiteral("X"));
  EXPECT_EQ(list->edVKey->text(), "Tr") << "a preset of another table stays out";
  list->close();
  ProcessDeletes();
}

// An existing record opens with its descriptions; a change in any language counts as a change,
// and the key may not be emptied.
TEST_F(BaseFormsCatalogue, WindowLoadsComparesAndChecksTheDescriptions) {
  ASSERT_TRUE(funktion->FindByVKey(QStringLiteral("Trainer")));
  TfmKFunktionEdit* form = open(TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  const QPointer<TfmKFunktionEdit> guard(form);
  EXPECT_EQ(form->mlBeschreibung->GetLanguageText(1), "Trainer");
  EXPECT_EQ(form->mlBeschreibung->GetLanguageText(2), "Allenatore");
  // A freshly loaded window must equal its record; otherwise closing it untouched would count as a
  // change.
  EXPECT_FALSE(form->IsMasterModified());
  // Language 5 is empty in the table, so this also covers the step from no text to some text.
  form->mlBeschreibung->SetLanguageText(5, QStringLiteral("Coach"));
  EXPECT_TRUE(form->IsMasterModified());

  typeKey(form, QString());
  form->sbSaveClick();
  ProcessDeletes();
  ASSERT_TRUE(guard) << "a refused save keeps the window";
  EXPECT_TRUE(dialogs->texts.join(u'\n').contains(QStringLiteral("Kürzel darf nicht leer sein.")))
      << dialogs->texts.join(u'\n').toStdString();
  // The refused save must write nothing at all, so the new text in language 5 is missing from the
  // row too.
  EXPECT_EQ(row(QStringLiteral("Trainer")), "Trainer|Allenatore||||0");
  // The window still holds unsaved changes, so the answer to a question on closing is laid ready
  // before close() is called.
  dialogs->answers = {qdl::mrNo};
  guard->close();
  ProcessDeletes();
}

}  // namespace test_catalogue_forms

#include "test_catalogue_forms.moc"
