// The care case edit window on a real database: numbering, the master and detail checks, every
// recurrence pattern stored and loaded, the service reports' times, duration and wage proposal,
// and the tree rows.

#include "base/uClock.h"
#include "base/uCommon.h"
#include "care/CareService.h"
#include "care/fBetreuungEdit.h"
#include "care/fBetreuungSearch.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/RadioGroup.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "tests/care/CareFormSupport.h"
#include "tests/care/CareTestDatabase.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <thread>

namespace test_care_case_edit {

using caretest::processDeletes;
using caretest::typeText;
using testing::ElementsAre;

// Drives the real edit window against a fresh database per test: a record opens the window, text
// is typed into its controls, the window saves, and the stored columns are read back by SQL. The
// messages object stands in for the dialogs, recording what would be shown and supplying the
// answer. A saved window is destroyed, so a test that goes on opens the case again through a new
// record and must drop its old form pointer.
class CareCaseEdit : public testing::Test {
 protected:
  // The message service and the registrations come before any window is opened. The clock is fixed
  // because the pattern defaults are taken from today's date, so the expected 14, Mittwoch and Mai
  // hold on whatever day the tests run.
  void SetUp() override {
    caretest::careApplication();
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerCareParts();
    // A Wednesday.
    qdl::setClock([] { return QDateTime(QDate(2025, 5, 14), QTime(9, 0)); });
    client = db.addAddress(QStringLiteral("KLIENT"), QStringLiteral("Rossi"), QStringLiteral("Anna"));
    worker = db.addAddress(QStringLiteral("HELFER"), QStringLiteral("Verdi"), QStringLiteral("Luca"));
    // The two wages differ on purpose: 10 for a normal report and 15 for a weekend one, so a
    // proposed wage shows which of the two columns it came from.
    auto type = qdl::createRecord<TTaetigkeit>();
    type->Reset();
    type->VKey = QStringLiteral("Pflege");
    type->LOHN = 10;
    type->LOHN_WOCHENENDE = 15;
    type->SetModified(true);
    EXPECT_EQ(type->WriteData(), TBaseResult::bcOK);
  }
  // Pending widget deletions run first, while the clock and the message service are still in
  // place; only then are both reset, as they are global and would otherwise reach into the next
  // test.
  void TearDown() override {
    processDeletes();
    qdl::setClock(nullptr);
    qdl::setMessageDialogService(nullptr);
  }

  // Gives null when the record has no edit window or one of another class, so callers assert on
  // the result before using it. The record must outlive the window, which goes on working on it.
  TfmBetreuungEdit* open(TBetreuung& record, TEditMode mode) {
    record.ShowEditForm(mode, false);
    return dynamic_cast<TfmBetreuungEdit*>(record.fmEditForm());
  }
  // A new case with client and invoice address filled as the operator does.
  TfmBetreuungEdit* openNew() {
    // Held by the fixture, not by this method, because the window still uses the record after the
    // method returns. A second call would replace the record under a window that is still open.
    fresh = qdl::createRecord<TBetreuung>();
    TfmBetreuungEdit* form = open(*fresh, TEditMode::emNew);
    if (!form) return nullptr;
    typeText(*form, form->edAdresse_Id_Betreuter, QStringLiteral("KLIENT"));
    typeText(*form, form->edAdresse_Id_Rechnung, QStringLiteral("KLIENT"));
    return form;
  }
  // Saves; true when the window closed.
  static bool save(TfmBetreuungEdit* form) {
    // The guard turns null when the window is destroyed. Closing only schedules that, so the
    // deletions have to be processed before looking. After a true result the caller's own pointer
    // is dangling.
    const QPointer<TfmBetreuungEdit> guard(form);
    form->sbSaveClick();
    processDeletes();
    return guard.isNull();
  }
  // Takes null or a window that still exists; the guard is made from the pointer here and cannot
  // tell that a window was deleted earlier. Answering No leaves the changes unsaved, and the
  // answer goes back to Ok for whatever follows.
  void closeIfOpen(TfmBetreuungEdit* form) {
    const QPointer<TfmBetreuungEdit> guard(form);
    messages->answer = qdl::mrNo;
    if (guard) guard->close();
    processDeletes();
    messages->answer = qdl::mrOk;
  }
  // Clicks the button as an operator would, so the handlers behind a click run as well. The index
  // is the button's id in the group and must exist, since an unknown id yields a null button.
  static void choose(qdl::RadioGroup* group, int index) {
    group->buttonGroup()->button(index)->click();
  }
  // The messages the controls hold, for a failure's output.
  static std::string failing(const TfmBetreuungEdit& form) {
    // A control that passes may keep an entry with an empty text, so empty ones are left out and
    // an empty result means that no control holds a message.
    QStringList lines;
    for (const auto& [control, text] : form.ControlMessages)
      if (!text.isEmpty()) lines << control + QStringLiteral(": ") + text;
    return lines.join(u'\n').toStdString();
  }
  // An empty result stands both for a control without an entry and for one whose check passed, so
  // a comparison with an empty text accepts either.
  static QString message(TfmBetreuungEdit& form, QWidget* control) {
    const auto found = form.ControlMessages.find(form.GetControlKey(control));
    return found == form.ControlMessages.end() ? QString() : found->second;
  }
  // Worker, type, start and times of the current activity row.
  static void fillActivity(TfmBetreuungEdit& form) {
    // The keys are the ones SetUp stored. The recurrence pattern is left to the caller, and the
    // times run from 480 to 570 minutes after midnight, which the tree shows as 08:00 bis 09:30.
    typeText(form, form.edTaetigkeit_Adresse_id_Mitarbeiter, QStringLiteral("HELFER"));
    typeText(form, form.edTaetigkeit_Taetigkeit_id, QStringLiteral("Pflege"));
    typeText(form, form.edTaetigkeit_Beginn, QStringLiteral("05.05.2025"));
    typeText(form, form.edTaetigkeit_Uhrzeit_von, QStringLiteral("08:00"));
    typeText(form, form.edTaetigkeit_Uhrzeit_bis, QStringLiteral("09:30"));
  }
  // Sets just the worker and the date. Type, times and wage stay with the caller, because they
  // depend on each other and are what the report tests examine.
  static void fillReport(TfmBetreuungEdit& form) {
    typeText(form, form.edMeldung_Adresse_id_Mitarbeiter, QStringLiteral("HELFER"));
    typeText(form, form.edMeldung_Datum, QStringLiteral("06.05.2025"));
  }

  // Declared before the record below, so it is destroyed after it and the record never outlives
  // its database.
  caretest::CareDatabase db;
  // Shared with the message service. Tests read its texts to see whether anything was reported and
  // set its answer before an action that may ask.
  std::shared_ptr<caretest::RecordingMessages> messages =
      std::make_shared<caretest::RecordingMessages>();
  std::unique_ptr<TBetreuung> fresh;
  // IDs of the two address rows SetUp adds, used to build expected rows and raw inserts.
  int client = 0;
  int worker = 0;
};

// Creates both windows by class name through the registry and looks up the controls by object
// name. The check table further down finds its controls by the same names, so a renamed control
// shows up here first.
TEST_F(CareCaseEdit, WindowsHaveEveryComponent) {
  const std::map<QString, QStringList> components{
      {"TfmBetreuungSearch",
       {"pc", "tsGrid", "sbNew", "sbChange", "sbDelete", "edVKey", "edAdresse", "edName1"}},
      {"TfmBetreuungEdit",
       {"paButton", "sbSave", "sbAbort", "edvKey", "laBez", "edAdresse_Id_Betreuter",
        "laAdresse_Id_Betreuter", "edAdresse_Id_Rechnung", "laAdresse_Id_Rechnung", "edPreis1",
        "edPreis2", "edPreis3", "meBeeintraechtigung", "meUnterstuetzung", "dxTaetigkeit",
        "sbTaetigkeit_New", "sbTaetigkeit_Delete", "sbTaetigkeit_Copy", "btTaetigkeit_Save",
        "btTaetigkeit_Cancel", "edTaetigkeit_Adresse_id_Mitarbeiter",
        "laTaetigkeit_Adresse_id_Mitarbeiter", "edTaetigkeit_Lohn", "edTaetigkeit_Fahrtzeit",
        "edTaetigkeit_Taetigkeit_id", "meTaetigkeit_Taetigkeit_info", "meTaetigkeit_Info",
        "edTaetigkeit_Beginn", "edTaetigkeit_Ende", "rgTaetigkeit_Art", "gbTaetigkeit_Termin",
        "edTaetigkeit_Uhrzeit_von", "edTaetigkeit_Uhrzeit_bis", "rgTaetigkeit_Serientyp",
        "paTaeglich", "edST_T_Tage", "paWoechentlich", "edST_W_Woche", "cbST_W_Montag",
        "cbST_W_Dienstag", "cbST_W_Mittwoch", "cbST_W_Donnerstag", "cbST_W_Freitag",
        "cbST_W_Samstag", "cbST_W_Sonntag", "paMonatlich", "rbST_M_Art0", "rbST_M_Art1",
        "edST_M_Tag0", "edST_M_Monat0", "cbST_M_Tag1", "cbST_M_WTag1", "edST_M_Monat1",
        "paJaehrlich", "rbST_J_Art0", "rbST_J_Art1", "edST_J_Tag0", "cbST_J_Monat0",
        "cbST_J_Tag1", "cbST_J_WTag1", "cbST_J_Monat1", "paLautVereinbarung", "edST_LV_Info",
        "dxMeldung", "sbMeldung_New", "sbMeldung_Delete", "sbMeldung_Copy", "btMeldung_Save",
        "btMeldung_Cancel", "cbMeldung_Art", "cbMeldung_IS_zuverrechnen", "edMeldung_Datum",
        "laMeldung_Uhrzeit_von", "edMeldung_Uhrzeit_von", "laMeldung_Uhrzeit_bis",
        "edMeldung_Uhrzeit_bis", "laMeldung_Zeit", "edMeldung_Zeit",
        "edMeldung_Adresse_id_Mitarbeiter", "laMeldung_Adresse_id_Mitarbeiter", "edMeldung_KM_Ge",
        "edMeldung_KM_Re", "edMeldung_Taetigkeit_id", "edMeldung_Menge", "edMeldung_Lohn",
        "edMeldung_Spesen", "meMeldung_Info", "cbMeldung_Abgerechnet_ma",
        "cbMeldung_Abgerechnet_bt", "dxDienst", "sbDienst_New", "sbDienst_Delete",
        "btDienst_Save", "btDienst_Cancel", "edDienst_Adresse_id", "laDienst_Adresse_id",
        "meDienst_Info"}},
  };
  for (const auto& [formClass, names] : components) {
    SCOPED_TRACE(formClass.toStdString());
    // No record is attached here; the window is examined just as the registry builds it.
    qdl::BaseForm* form = qdl::FormRegistry::Instance().Create(formClass);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->FormClassName(), formClass);
    // The registry hands out the form base type, so a cast across to the widget side is needed
    // before child lookup and deletion.
    auto* widget = dynamic_cast<QWidget*>(form);
    ASSERT_NE(widget, nullptr);
    for (const QString& name : names)
      EXPECT_NE(widget->findChild<QWidget*>(name), nullptr) << name.toStdString();
    // The registry's result belongs to the caller, and no record holds this window.
    delete widget;
  }
}

// The window shows 0 for a new case and the number is drawn on saving: with 41 as the highest in
// the table, the new case becomes 42. Reopening case 41 must show 41 and leave it unchanged.
TEST_F(CareCaseEdit, ANewCaseShowsZeroAndTakesTheNextNumberAnExistingNumberStays) {
  // Inserted by plain SQL without prices, so the first row's null columns can be told apart from
  // what the window itself writes.
  db.execute(QStringLiteral("insert into BETREUUNG (ID, VKEY, ADRESSE_ID_BETREUTER, "
                            "ADRESSE_ID_RECHNUNG, RVS) values (gen_id(G_COMMON_ID, 1), 41, %1, %1, 0)")
                 .arg(client));
  auto record = qdl::createRecord<TBetreuung>();
  TfmBetreuungEdit* form = open(*record, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Quendorlast Mobil Detail")));
  EXPECT_EQ(form->edvKey->text(), "0");
  EXPECT_TRUE(form->edvKey->isReadOnly());
  typeText(*form, form->edAdresse_Id_Betreuter, QStringLiteral("KLIENT"));
  // The invoice address differs from the client so that mixing up the two fields would show in the
  // labels and in the stored IDs.
  typeText(*form, form->edAdresse_Id_Rechnung, QStringLiteral("HELFER"));
  EXPECT_EQ(form->laAdresse_Id_Betreuter->text(), "Rossi Anna");
  EXPECT_EQ(form->laAdresse_Id_Rechnung->text(), "Verdi Luca");
  // Typed with a decimal comma; the database row must give 21.5.
  typeText(*form, form->edPreis1, QStringLiteral("21,5"));
  form->meBeeintraechtigung->setPlainText(QStringLiteral("Gehbehinderung"));
  EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  EXPECT_THAT(db.rows(QStringLiteral("select VKEY, ADRESSE_ID_BETREUTER, ADRESSE_ID_RECHNUNG, "
                                     "PREIS1, BEEINTRAECHTIGUNG from BETREUUNG order by VKEY")),
              ElementsAre(QStringLiteral("41|%1|%1|null|null").arg(client),
                          QStringLiteral("42|%1|%2|21.5|Gehbehinderung").arg(client).arg(worker)));

  auto existing = qdl::createRecord<TBetreuung>();
  ASSERT_TRUE(existing->FindFirst(QStringLiteral("VKEY = 41")));
  form = open(*existing, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->edvKey->text(), "41");
  // Filling the controls from the record must not count as a change; the price typed next must.
  EXPECT_FALSE(form->IsMasterModified());
  typeText(*form, form->edPreis3, QStringLiteral("0,42"));
  EXPECT_TRUE(form->IsMasterModified());
  EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  // Case 41 gets 0.42 from the typed text. Case 42 was saved with this price left empty, which the
  // window stores as 0 and not as null.
  EXPECT_THAT(db.rows(QStringLiteral("select VKEY, PREIS3 from BETREUUNG order by VKEY")),
              ElementsAre("41|0.42", "42|0"));
}

// Saves one activity for each entry of the table in a single window, then compares the raw columns
// and the reloaded controls. The entries are matched to tree nodes and database rows by position,
// so their order counts.
TEST_F(CareCaseEdit, EveryPatternStoresOnlyItsOwnColumnsAndLoadsBack) {
  TfmBetreuungEdit* form = openNew();
  ASSERT_NE(form, nullptr);
  // The kind is both the radio index and the stored SERIENTYP. The columns text is the expected
  // row joined with bars, in the order of the select further down, and the tree text is what
  // column 6 of the activity list shows.
  struct Pattern {
    const char* name;
    int kind;
    std::function<void(TfmBetreuungEdit&)> fill;
    const char* columns;
    const char* tree;
  };
  // Positions matter here: the weekly entry is looked up later as item 3 and the yearly weekday
  // entry as item 7, so a new entry belongs at the end, and the literal 8 must then grow with it.
  const Pattern patterns[] = {
      {"agreement", 5,
       [](TfmBetreuungEdit& f) { typeText(f, f.edST_LV_Info, QStringLiteral("nach Absprache")); },
       "5|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|nach Absprache", "Laut Vereinbarung"},
      {"once", 0, [](TfmBetreuungEdit&) {}, "0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|", "Einmalig"},
      {"daily", 1, [](TfmBetreuungEdit& f) { typeText(f, f.edST_T_Tage, QStringLiteral("3")); },
       "1|3|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|", "Täglich"},
      {"weekly, a monthly value typed before", 2,
       [](TfmBetreuungEdit& f) {
         // Sets monthly controls although the weekly pattern is chosen. Their values must not
         // reach the row: the expected text has 0 in the four ST_M columns and only week 2, Monday
         // and Friday filled.
         f.edST_M_Tag0->SetIntValue(5);
         f.rbST_M_Art1->setChecked(true);
         typeText(f, f.edST_W_Woche, QStringLiteral("2"));
         f.cbST_W_Montag->click();
         f.cbST_W_Freitag->click();
       },
       "2|0|2|1|0|0|0|1|0|0|0|0|0|0|0|0|0|0|", "Wöchentlich"},
      {"monthly on a day", 3,
       [](TfmBetreuungEdit& f) {
         // Day 15 of every second month gives 15 and 2 in ST_M_TAG and ST_M_MONAT, with ST_M_ART
         // staying 0.
         f.rbST_M_Art0->click();
         typeText(f, f.edST_M_Tag0, QStringLiteral("15"));
         typeText(f, f.edST_M_Monat0, QStringLiteral("2"));
       },
       "3|0|0|0|0|0|0|0|0|0|15|2|0|0|0|0|0|0|", "Monatlich"},
      {"monthly on a weekday", 3,
       [](TfmBetreuungEdit& f) {
         // Only the second choice is set to index 2; the rest are defaults. The row ends up as
         // ST_M_TAG 2, ST_M_MONAT 1, ST_M_ART 1 and ST_M_WTAG 3, the 3 being Wednesday from the
         // fixed clock.
         f.rbST_M_Art1->click();
         f.cbST_M_Tag1->setCurrentIndex(2);
       },
       "3|0|0|0|0|0|0|0|0|0|2|1|1|3|0|0|0|0|", "Monatlich"},
      {"yearly on a day", 4,
       [](TfmBetreuungEdit& f) {
         // No radio button is clicked, as choosing the yearly pattern already selects the day
         // variant. Index 12 of the month list is stored as month 12.
         typeText(f, f.edST_J_Tag0, QStringLiteral("24"));
         f.cbST_J_Monat0->setCurrentIndex(12);
       },
       "4|0|0|0|0|0|0|0|0|0|0|0|0|0|0|24|12|0|", "Jährlich"},
      {"yearly on a weekday", 4,
       [](TfmBetreuungEdit& f) {
         // The combo indexes are stored as they are: 5 as the day column, 5 as the weekday and 3
         // as the month, which reads März after loading.
         f.rbST_J_Art1->click();
         f.cbST_J_Tag1->setCurrentIndex(5);
         f.cbST_J_WTag1->setCurrentIndex(5);
         f.cbST_J_Monat1->setCurrentIndex(3);
       },
       "4|0|0|0|0|0|0|0|0|0|0|0|0|0|1|5|3|5|", "Jährlich"},
  };
  for (const Pattern& pattern : patterns) {
    SCOPED_TRACE(pattern.name);
    // A save leaves a new empty row current, so worker, type, start and times are typed again for
    // each pattern.
    fillActivity(*form);
    // The kind has to be chosen before the pattern's own values are typed, because choosing it
    // clears the pattern controls and puts in the defaults.
    choose(form->rgTaetigkeit_Serientyp, pattern.kind);
    pattern.fill(*form);
    form->btTaetigkeit_Save->click();
    EXPECT_TRUE(messages->texts.isEmpty()) << failing(*form);
    // Emptied so that one pattern's message is not reported again for the patterns after it.
    messages->texts.clear();
  }
  ASSERT_EQ(form->Betreuung->Taetigkeiten->GetRowCount(), 8);
  const QTreeWidgetItem* weekly = form->dxTaetigkeit->topLevelItem(3);
  EXPECT_EQ(weekly->text(1), "Verdi Luca");
  EXPECT_EQ(weekly->text(2), "Pflege");
  EXPECT_EQ(weekly->text(3), "05.05.2025");
  EXPECT_EQ(weekly->text(5), "Normal");
  // The summary joins type, weekdays, interval and times, here Monday and Friday every 2 weeks.
  // For the agreement it says laut Vereinbarung in place of days and interval.
  EXPECT_EQ(weekly->text(7), "Pflege Mo/Fr alle 2 Wochen von 08:00 bis 09:30");
  EXPECT_EQ(form->dxTaetigkeit->topLevelItem(0)->text(7), "Pflege laut Vereinbarung von 08:00 bis 09:30");
  EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();

  // This order is the one the columns texts of the table are written in; changing one means
  // changing the other. Ordering by ID gives the rows as they were saved.
  const QString columns = QStringLiteral(
      "SERIENTYP, ST_T_TAGE, ST_W_WOCHE, ST_W_MONTAG, ST_W_DIENSTAG, ST_W_MITTWOCH, "
      "ST_W_DONNERSTAG, ST_W_FREITAG, ST_W_SAMSTAG, ST_W_SONNTAG, ST_M_TAG, ST_M_MONAT, "
      "ST_M_ART, ST_M_WTAG, ST_J_ART, ST_J_TAG, ST_J_MONAT, ST_J_WTAG, ST_LV_INFO");
  const QStringList rows =
      db.rows(QStringLiteral("select %1 from BETREUUNG_TAETIGKEIT order by ID").arg(columns));
  ASSERT_EQ(rows.size(), 8);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(rows[i], QString::fromUtf8(patterns[i].columns)) << patterns[i].name;

  // Loaded again, each row shows its pattern's panel alone and counts as unchanged.
  auto saved = qdl::createRecord<TBetreuung>();
  // The table was empty before, so the saved case drew number 1.
  ASSERT_TRUE(saved->FindFirst(QStringLiteral("VKEY = 1")));
  form = open(*saved, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->dxTaetigkeit->topLevelItemCount(), 8);
  // The single appointment, kind 0, has no panel and no entry here, so for that row the loop
  // expects all five to be hidden.
  const std::map<int, QWidget*> panels{{1, form->paTaeglich},
                                       {2, form->paWoechentlich},
                                       {3, form->paMonatlich},
                                       {4, form->paJaehrlich},
                                       {5, form->paLautVereinbarung}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(patterns[i].name);
    // Making the node current loads its row into the controls. The checks below read that state,
    // including that mere loading leaves the row unmodified.
    form->dxTaetigkeit->setCurrentItem(form->dxTaetigkeit->topLevelItem(i));
    EXPECT_EQ(form->dxTaetigkeit->topLevelItem(i)->text(6), QString::fromUtf8(patterns[i].tree));
    EXPECT_EQ(form->rgTaetigkeit_Serientyp->itemIndex(), patterns[i].kind);
    for (const auto& [kind, panel] : panels)
      EXPECT_EQ(!panel->isHidden(), kind == patterns[i].kind) << panel->objectName().toStdString();
    EXPECT_FALSE(form->IsDetailModified());
  }
  // Two rows are looked at more closely, one with checked and unchecked weekdays and one whose
  // month must come back as a name.
  form->dxTaetigkeit->setCurrentItem(form->dxTaetigkeit->topLevelItem(3));
  EXPECT_EQ(form->edST_W_Woche->text(), "2");
  EXPECT_TRUE(form->cbST_W_Montag->isChecked());
  EXPECT_FALSE(form->cbST_W_Mittwoch->isChecked());
  form->dxTaetigkeit->setCurrentItem(form->dxTaetigkeit->topLevelItem(7));
  EXPECT_TRUE(form->rbST_J_Art1->isChecked());
  EXPECT_EQ(form->cbST_J_Monat1->currentText(), "März");
  closeIfOpen(form);
}

// Steps through the pattern kinds in one window and checks which values appear and which are
// emptied. All date defaults come from the fixed clock, 14 May 2025.
TEST_F(CareCaseEdit, PatternDefaultsFollowTheChoiceAndToday) {
  TfmBetreuungEdit* form = openNew();
  ASSERT_NE(form, nullptr);
  // A new activity: normal, weekly every week.
  EXPECT_EQ(form->rgTaetigkeit_Art->itemIndex(), 0);
  // Index 2 is the weekly kind.
  EXPECT_EQ(form->rgTaetigkeit_Serientyp->itemIndex(), 2);
  EXPECT_EQ(form->edST_W_Woche->text(), "1");
  EXPECT_FALSE(form->paWoechentlich->isHidden());

  // The monthly kind starts with the day variant, today's day 14 and an interval of 1, and empties
  // the week field of the kind left behind.
  choose(form->rgTaetigkeit_Serientyp, 3);
  EXPECT_TRUE(form->rbST_M_Art0->isChecked());
  EXPECT_EQ(form->edST_M_Tag0->text(), "14");
  EXPECT_EQ(form->edST_M_Monat0->text(), "1");
  EXPECT_TRUE(form->edST_W_Woche->text().isEmpty());
  // Switching the variant empties the day field and fills the weekday side. Only the weekday
  // follows today: 14 May is the second Wednesday of the month, yet the proposal is ersten
  // Mittwoch.
  form->rbST_M_Art1->click();
  EXPECT_TRUE(form->rbST_M_Art1->isChecked());
  EXPECT_FALSE(form->rbST_M_Art0->isChecked());
  EXPECT_TRUE(form->edST_M_Tag0->text().isEmpty());
  EXPECT_EQ(form->cbST_M_Tag1->currentText(), "ersten");
  EXPECT_EQ(form->cbST_M_WTag1->currentText(), "Mittwoch");
  EXPECT_EQ(form->edST_M_Monat1->text(), "1");

  // The yearly kind proposes today's day and month, and its weekday variant again the first
  // Wednesday, in May.
  choose(form->rgTaetigkeit_Serientyp, 4);
  EXPECT_TRUE(form->rbST_J_Art0->isChecked());
  EXPECT_EQ(form->edST_J_Tag0->text(), "14");
  EXPECT_EQ(form->cbST_J_Monat0->currentText(), "Mai");
  form->rbST_J_Art1->click();
  EXPECT_EQ(form->cbST_J_Tag1->currentText(), "ersten");
  EXPECT_EQ(form->cbST_J_WTag1->currentText(), "Mittwoch");
  EXPECT_EQ(form->cbST_J_Monat1->currentText(), "Mai");
  // December at index 12 means that index 0 comes before January, so the list index equals the
  // month number and 0 can stand for no choice.
  EXPECT_EQ(form->cbST_J_Monat0->itemText(12), "Dezember");

  choose(form->rgTaetigkeit_Serientyp, 0);
  for (QWidget* panel : {form->paTaeglich, form->paWoechentlich, form->paMonatlich,
                         form->paJaehrlich, form->paLautVereinbarung})
    EXPECT_TRUE(panel->isHidden()) << panel->objectName().toStdString();

  // Night duty: no appointment times, stored as 0.
  fillActivity(*form);
  // The times typed by fillActivity are there on purpose: choosing night duty must hide the group
  // and also empty 08:00 and 09:30, or they would be saved unseen.
  choose(form->rgTaetigkeit_Art, 1);
  EXPECT_TRUE(form->gbTaetigkeit_Termin->isHidden());
  EXPECT_TRUE(form->edTaetigkeit_Uhrzeit_von->text().isEmpty());
  EXPECT_TRUE(form->edTaetigkeit_Uhrzeit_bis->text().isEmpty());
  // Saving without times passes here, while a normal activity would be refused for the same empty
  // fields.
  form->btTaetigkeit_Save->click();
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
  ASSERT_EQ(form->Betreuung->Taetigkeiten->GetRowCount(), 1);
  EXPECT_EQ(form->dxTaetigkeit->topLevelItem(0)->text(5), "Nachtdienst");
  EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  EXPECT_THAT(db.rows(QStringLiteral("select NACHT, UHRZEIT_VON, UHRZEIT_BIS, SERIENTYP from "
                                     "BETREUUNG_TAETIGKEIT")),
              ElementsAre("1|0|0|0"));
}

// Runs a table of checks on one window and compares the message each control ends up with. State
// carries over from entry to entry, so an entry without preparation relies on what earlier ones
// left, and moving one can change its result.
TEST_F(CareCaseEdit, EachCheckNamesItsControl) {
  TfmBetreuungEdit* form = openNew();
  ASSERT_NE(form, nullptr);
  using Prepare = std::function<void(TfmBetreuungEdit&)>;
  // These helpers return a preparation step that is carried out only when its entry's turn comes,
  // so they can be combined in the table without a window at hand.
  const auto pattern = [](int kind) {
    return [kind](TfmBetreuungEdit& f) { choose(f.rgTaetigkeit_Serientyp, kind); };
  };
  // Clicking the variant again after choosing the kind makes the active side explicit: 0 is the
  // day variant, 1 the weekday variant.
  const auto monthly = [](int art) {
    return [art](TfmBetreuungEdit& f) {
      choose(f.rgTaetigkeit_Serientyp, 3);
      (art == 0 ? f.rbST_M_Art0 : f.rbST_M_Art1)->click();
    };
  };
  const auto yearly = [](int art) {
    return [art](TfmBetreuungEdit& f) {
      choose(f.rgTaetigkeit_Serientyp, 4);
      (art == 0 ? f.rbST_J_Art0 : f.rbST_J_Art1)->click();
    };
  };
  // Empties an edit field or puts a combo box back on index 0, its entry for no choice. Controls
  // of other classes and unknown names are left alone.
  const auto clear = [](const char* name) {
    return [name](TfmBetreuungEdit& f) {
      QWidget* control = f.findChild<QWidget*>(QString::fromLatin1(name));
      if (auto* edit = qobject_cast<TEnhEdit*>(control)) edit->clear();
      if (auto* combo = qobject_cast<QComboBox*>(control)) combo->setCurrentIndex(0);
    };
  };
  // Runs two steps in order, as in choosing a pattern, which fills in defaults, and then emptying
  // the one field under check.
  const auto seq = [](Prepare a, Prepare b) {
    return [a, b](TfmBetreuungEdit& f) {
      a(f);
      b(f);
    };
  };
  const Prepare none = [](TfmBetreuungEdit&) {};
  struct Check {
    const char* control;
    Prepare prepare;
    const char* message;
  };
  // An empty message means that the control must pass. Such entries show that a rule depends on
  // context, for instance that an empty week field is accepted while the daily pattern is chosen.
  // The entries for cbST_W_Sonntag and cbST_W_Montag expect one shared message, as no weekday is
  // ticked.
  const Check checks[] = {
      {"edAdresse_Id_Betreuter", clear("edAdresse_Id_Betreuter"), "Betreute/r darf nicht leer sein."},
      {"edAdresse_Id_Rechnung", clear("edAdresse_Id_Rechnung"),
       "Rechnungsanschrift darf nicht leer sein."},
      {"edTaetigkeit_Adresse_id_Mitarbeiter", none, "Adresse des Mitarbeiters muss angegeben sein"},
      {"edTaetigkeit_Taetigkeit_id", none, "Tätigkeit des Mitarbeiters muss angegeben sein"},
      {"edTaetigkeit_Beginn", none, "Ein Datum für den Beginn muss angegeben sein"},
      {"rgTaetigkeit_Serientyp", [](TfmBetreuungEdit& f) { f.rgTaetigkeit_Serientyp->setItemIndex(-1); },
       "Ein Serientyp muss angegeben sein"},
      {"rgTaetigkeit_Art", [](TfmBetreuungEdit& f) { f.rgTaetigkeit_Art->setItemIndex(-1); },
       "Eine Art muss angegeben sein"},
      {"edTaetigkeit_Uhrzeit_von",
       [](TfmBetreuungEdit& f) {
         // The entry before left no kind selected, so the normal one is chosen again first. A time
         // of 00:00 counts as not given and brings the same message as a missing one.
         choose(f.rgTaetigkeit_Art, 0);
         f.edTaetigkeit_Uhrzeit_von->setText(QStringLiteral("00:00"));
       },
       "Eine Beginnzeit für den Termin muss angegeben sein"},
      {"edTaetigkeit_Uhrzeit_bis", none, "Eine Endezeit für den Termin muss angegeben sein"},
      {"edTaetigkeit_Uhrzeit_von", [](TfmBetreuungEdit& f) { choose(f.rgTaetigkeit_Art, 1); }, ""},
      {"edST_T_Tage", seq(pattern(1), clear("edST_T_Tage")), "Tag(e) muss angegeben sein"},
      {"edST_W_Woche", pattern(1), ""},
      {"edST_W_Woche", seq(pattern(2), clear("edST_W_Woche")), "Woche(n) muss angegeben sein"},
      {"cbST_W_Sonntag", none, "Mindestens ein Wochentag muss angegeben sein"},
      {"cbST_W_Montag", none, "Mindestens ein Wochentag muss angegeben sein"},
      {"rbST_M_Art0", seq(pattern(3), [](TfmBetreuungEdit& f) { f.ClearPatternControls(); }),
       "\"Jeden\" oder \"Am\" muss angegeben sein"},
      {"rbST_M_Art1", none, "\"Jeden\" oder \"Am\" muss angegeben sein"},
      {"edST_M_Tag0", seq(monthly(0), clear("edST_M_Tag0")), "Wert \". Tag\" muss grösser 0 sein"},
      {"edST_M_Monat0", clear("edST_M_Monat0"), "Wert \". Monats\" muss grösser 0 sein"},
      {"cbST_M_Tag1", clear("cbST_M_Tag1"), ""},
      {"cbST_M_Tag1", seq(monthly(1), clear("cbST_M_Tag1")),
       "Wert für welchen Wochentag im Monat muss angegeben sein"},
      {"cbST_M_WTag1", clear("cbST_M_WTag1"), "Wert für Wochentag muss angegeben sein"},
      {"edST_M_Monat1", clear("edST_M_Monat1"), "Wert \".Monats\" muss grösser 0 sein"},
      {"rbST_J_Art1", seq(pattern(4), [](TfmBetreuungEdit& f) { f.ClearPatternControls(); }),
       "\"Jeden\" oder \"Am\" muss angegeben sein"},
      {"edST_J_Tag0", seq(yearly(0), clear("edST_J_Tag0")),
       "Wert für welchen Tag muss grösser 0 sein"},
      {"cbST_J_Monat0", clear("cbST_J_Monat0"), "Wert für Monat muss angegeben sein"},
      {"cbST_J_Tag1", seq(yearly(1), clear("cbST_J_Tag1")),
       "Wert für welchen Wochentag im Monat muss angegeben sein"},
      {"cbST_J_WTag1", clear("cbST_J_WTag1"), "Wert für Wochentag muss angegeben sein"},
      {"cbST_J_Monat1", clear("cbST_J_Monat1"), "Wert für Monat muss angegeben sein"},
      {"edDienst_Adresse_id", none, "Adresse des Dienstes muss angegeben sein"},
      {"edMeldung_Taetigkeit_id", none, "Tätigkeit des Mitarbeiters muss angegeben sein"},
      {"edMeldung_Adresse_id_Mitarbeiter", none, "Adresse des Mitarbeiters muss angegeben sein"},
      {"edMeldung_Datum", none, "Datum muss angegeben sein"},
      {"edMeldung_Lohn", none, "Lohn muss angegeben sein"},
      {"edMeldung_Menge", clear("edMeldung_Menge"), "Menge muss angegeben sein"},
      {"edMeldung_Uhrzeit_von", none, "\"Uhrzeit von\" muss angegeben sein"},
      {"edMeldung_Uhrzeit_bis", none, "\"Uhrzeit bis\" muss angegeben sein"},
      {"edMeldung_Zeit", none, "Zeit muss angegeben sein"},
      {"edMeldung_Uhrzeit_von",
       [](TfmBetreuungEdit& f) { f.edMeldung_Zeit->setText(QStringLiteral("01:00")); }, ""},
      {"edMeldung_Zeit",
       [](TfmBetreuungEdit& f) {
         // Index 2 is the night kind. It needs neither times nor a duration, so the duration left
         // by the entry before is emptied and must still pass.
         f.cbMeldung_Art->setCurrentIndex(2);
         f.edMeldung_Zeit->clear();
       },
       ""},
  };
  for (const Check& check : checks) {
    SCOPED_TRACE(check.control + std::string(" ") + check.message);
    QWidget* control = form->findChild<QWidget*>(QString::fromLatin1(check.control));
    ASSERT_NE(control, nullptr);
    check.prepare(*form);
    // Some controls appear several times with different state, so the check is asked to run anew.
    // It is silent, and its result is read from the message the window keeps for the control.
    form->CheckControl(control, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                       qdl::CheckKind::Both);
    EXPECT_EQ(message(*form, control), QString::fromUtf8(check.message));
  }
  closeIfOpen(form);
}

// Covers how the three time fields of a report depend on each other: two times give the duration,
// a different duration typed by hand empties the times, and another kind empties all of them.
TEST_F(CareCaseEdit, ReportTimesGiveTheDurationAndATypedDurationEmptiesThem) {
  TfmBetreuungEdit* form = openNew();
  ASSERT_NE(form, nullptr);
  struct Times {
    const char* von;
    const char* bis;
    QString zeit;
  };
  // 08:15 to 10:00 is 600 - 495 = 105 minutes. The reversed pair must give -105 and is not carried
  // over midnight; 22:00 to 23:59 gives 1439 - 1320 = 119.
  const Times cases[] = {
      {"08:15", "10:00", MinutesToTimeText(105, false)},
      {"10:00", "08:15", MinutesToTimeText(-105, false)},
      {"22:00", "23:59", MinutesToTimeText(119, false)},
  };
  for (const Times& times : cases) {
    SCOPED_TRACE(times.von);
    typeText(*form, form->edMeldung_Uhrzeit_von, QString::fromLatin1(times.von));
    typeText(*form, form->edMeldung_Uhrzeit_bis, QString::fromLatin1(times.bis));
    EXPECT_EQ(form->edMeldung_Zeit->text(), times.zeit);
    // The duration agrees with the times: checking it again keeps them.
    form->ControlExit(form->edMeldung_Zeit);
    EXPECT_EQ(form->edMeldung_Uhrzeit_von->text(), QString::fromLatin1(times.von));
  }

  // The loop ended on other times, so the pair to be saved is typed again.
  typeText(*form, form->edMeldung_Uhrzeit_von, QStringLiteral("08:15"));
  typeText(*form, form->edMeldung_Uhrzeit_bis, QStringLiteral("10:00"));
  fillReport(*form);
  // The type also fills in the wage, which is not typed anywhere here but must be stored as 10.
  typeText(*form, form->edMeldung_Taetigkeit_id, QStringLiteral("Pflege"));
  form->btMeldung_Save->click();
  EXPECT_TRUE(messages->texts.isEmpty()) << failing(*form);
  ASSERT_EQ(form->Betreuung->Meldungen->GetRowCount(), 1);
  const QTreeWidgetItem* node = form->dxMeldung->topLevelItem(0);
  EXPECT_EQ(node->text(1), "06.05.2025");
  EXPECT_EQ(node->text(2), "Verdi Luca");
  EXPECT_EQ(node->text(3), "Normal");
  EXPECT_EQ(node->text(4), MinutesToTimeText(495, false) + " - " + MinutesToTimeText(600, false));
  EXPECT_EQ(node->text(5), MinutesToTimeText(105, false));
  EXPECT_EQ(node->text(7), "Pflege");
  EXPECT_EQ(node->checkState(9), Qt::Checked);
  EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  // 495 and 600 are the times in minutes after midnight, 105 the duration. Quantity 1 and the
  // charge flag 1 are the defaults of a new report, and both billing columns stay 0.
  EXPECT_THAT(db.rows(QStringLiteral("select UHRZEIT_VON, UHRZEIT_BIS, ZEIT_MIN, MENGE, LOHN, "
                                     "ABRECHNUNG_MA, ABRECHNUNG_BT, IS_ZUVERRECHNENBETREUER from "
                                     "BETREUUNG_MELDUNG")),
              ElementsAre("495|600|105|1|10|0|0|1"));

  auto saved = qdl::createRecord<TBetreuung>();
  ASSERT_TRUE(saved->FindFirst(QStringLiteral("VKEY = 1")));
  form = open(*saved, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  form->dxMeldung->setCurrentItem(form->dxMeldung->topLevelItem(0));
  EXPECT_FALSE(form->IsDetailModified());
  // A billing flag is no reason to drop the times.
  form->cbMeldung_Abgerechnet_ma->setCurrentIndex(1);
  // Leaving the control by hand runs what follows a change, as the index was set from code.
  form->ControlExit(form->cbMeldung_Abgerechnet_ma);
  EXPECT_EQ(form->edMeldung_Zeit->text(), MinutesToTimeText(105, false));
  EXPECT_EQ(form->edMeldung_Uhrzeit_von->text(), MinutesToTimeText(495, false));
  // Another duration typed: the times no longer apply.
  typeText(*form, form->edMeldung_Zeit, QStringLiteral("02:00"));
  EXPECT_TRUE(form->edMeldung_Uhrzeit_von->text().isEmpty());
  EXPECT_TRUE(form->edMeldung_Uhrzeit_bis->text().isEmpty());
  EXPECT_EQ(message(*form, form->edMeldung_Uhrzeit_von), "");
  // Another kind chosen: times and duration go; a night hides them.
  typeText(*form, form->edMeldung_Uhrzeit_von, QStringLiteral("08:00"));
  // Setting the index from code does not emit activated, which Qt sends only for a choice by the
  // user, so the signal is sent by hand. The same goes for the night kind below.
  form->cbMeldung_Art->setCurrentIndex(1);
  emit form->cbMeldung_Art->activated(1);
  EXPECT_TRUE(form->edMeldung_Zeit->text().isEmpty());
  EXPECT_TRUE(form->edMeldung_Uhrzeit_von->text().isEmpty());
  EXPECT_FALSE(form->edMeldung_Zeit->isHidden());
  form->cbMeldung_Art->setCurrentIndex(2);
  emit form->cbMeldung_Art->activated(2);
  // The list type is spelled out because edits and labels are mixed and no common type could be
  // deduced.
  for (QWidget* hidden : std::initializer_list<QWidget*>{
           form->edMeldung_Zeit, form->laMeldung_Zeit, form->edMeldung_Uhrzeit_von,
           form->laMeldung_Uhrzeit_von, form->edMeldung_Uhrzeit_bis, form->laMeldung_Uhrzeit_bis})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  closeIfOpen(form);
}

// Compares the nodes built on loading with nodes filled from the current row, column by column,
// and then pins three cells to fixed values, so an error common to both ways would still be
// noticed.
TEST_F(CareCaseEdit, ALoadedCasesReportNodesHoldWhatEachReportShowsWhenCurrent) {
  // The list fills its nodes from the rows' snapshots; a node filled with the row current (as
  // after a report's save) must not differ in any column: each kind, times or none, a report
  // without a type (its text shows), a missing date and worker, the flag set or not.
  const int type = db.value(QStringLiteral("select ID from TAETIGKEIT")).toInt();
  db.execute(QStringLiteral("insert into BETREUUNG (ID, RVS, VKEY, ADRESSE_ID_BETREUTER, "
                            "ADRESSE_ID_RECHNUNG) values (5001, 0, 7, %1, %1)")
                 .arg(client));
  // The single placeholder takes a whole list of twelve values, from ID to the charge flag; the
  // trailing 0 and 5001 are RVS and the case.
  const QString report = QStringLiteral(
      "insert into BETREUUNG_MELDUNG (ID, ADRESSE_ID_MITARBEITER, TAETIGKEIT_ID, DATUM, ART, "
      "UHRZEIT_VON, UHRZEIT_BIS, ZEIT_MIN, MENGE, SPESEN, INFO, IS_ZUVERRECHNENBETREUER, RVS, "
      "BETREUUNG_ID) values (%1, 0, 5001)");
  const QString w = QString::number(worker);
  const QString t = QString::number(type);
  // Four unlike rows: a plain report; one without a type whose padded text must appear trimmed; a
  // night from 1320 to 360 whose time column stays empty; and one without worker, date and flag
  // that has only a start time.
  const QString reports[] = {
      QStringLiteral("6001, %1, %2, date '2025-05-06', 0, 495, 600, 105, 1, 2.5, null, 1").arg(w, t),
      QStringLiteral("6002, %1, null, date '2025-05-10', 1, 0, 0, 60, 2.5, 0, '  Einkauf  ', 0")
          .arg(w),
      QStringLiteral("6003, %1, %2, date '2025-05-11', 2, 1320, 360, 0, 3, null, null, 1").arg(w, t),
      QStringLiteral("6004, null, %1, null, 0, 480, 0, 0, 0, 1.25, 'Info', null").arg(t)};
  for (const QString& values : reports) db.execute(report.arg(values));

  auto record = qdl::createRecord<TBetreuung>();
  // Setting the ID is enough here: opening the window for a change loads the case with its lists.
  record->SetID(5001);
  TfmBetreuungEdit* form = open(*record, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  TBaseDetail* list = form->Betreuung->Meldungen.get();
  ASSERT_EQ(form->dxMeldung->topLevelItemCount(), 4);
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    // FillDetailNode reads the row that is current, so the list has to stand on the row whose node
    // is compared.
    list->GotoRow(row);
    QTreeWidgetItem expected;
    // Starts as false so that the check below proves the method set it.
    bool keep = false;
    form->FillDetailNode(list, &expected, keep);
    EXPECT_TRUE(keep);
    const QTreeWidgetItem* node = form->dxMeldung->topLevelItem(row);
    ASSERT_EQ(node->columnCount(), expected.columnCount());
    for (int column = 0; column < expected.columnCount(); ++column) {
      SCOPED_TRACE(column);
      // Text and check mark are compared as variants, so a column without a check mark must lack
      // it in both nodes.
      EXPECT_EQ(node->data(column, Qt::DisplayRole), expected.data(column, Qt::DisplayRole));
      EXPECT_EQ(node->data(column, Qt::CheckStateRole), expected.data(column, Qt::CheckStateRole));
    }
  }
  EXPECT_EQ(form->dxMeldung->topLevelItem(1)->text(7), "Einkauf");
  EXPECT_EQ(form->dxMeldung->topLevelItem(2)->text(4), "");
  EXPECT_EQ(form->dxMeldung->topLevelItem(3)->checkState(9), Qt::Unchecked);
  closeIfOpen(form);
}

// Opens the same record twice, with the worker's key and name changed in the database between the
// two passes, and expects each pass to show what is stored at that time.
TEST_F(CareCaseEdit, ALoadedCasesLookupsShowKeyAndNameAndAreReadAfreshForEachCase) {
  // The lookup fields of a loaded case come from the rows read for its names, and its checks
  // take them as found; loading the case again in the same window reads them again, so a
  // worker renamed or given another key meanwhile shows as he is now and still passes.
  const int type = db.value(QStringLiteral("select ID from TAETIGKEIT")).toInt();
  db.execute(QStringLiteral("insert into BETREUUNG (ID, RVS, VKEY, ADRESSE_ID_BETREUTER, "
                            "ADRESSE_ID_RECHNUNG) values (5001, 0, 7, %1, %1)")
                 .arg(client));
  // The activity, the report and the service all point to the same worker, so one update must show
  // in three fields. Their values are complete, as CheckAll has to pass: the report's 60 minutes
  // fit 480 to 540.
  db.execute(QStringLiteral("insert into BETREUUNG_TAETIGKEIT (ID, RVS, BETREUUNG_ID, "
                            "ADRESSE_ID_MITARBEITER, TAETIGKEIT_ID, SERIENTYP, BEGINN, NACHT, "
                            "UHRZEIT_VON, UHRZEIT_BIS) "
                            "values (6001, 0, 5001, %1, %2, 0, date '2025-05-05', 0, 480, 570)")
                 .arg(worker)
                 .arg(type));
  db.execute(QStringLiteral("insert into BETREUUNG_MELDUNG (ID, RVS, BETREUUNG_ID, "
                            "ADRESSE_ID_MITARBEITER, TAETIGKEIT_ID, DATUM, ART, LOHN, MENGE, "
                            "UHRZEIT_VON, UHRZEIT_BIS, ZEIT_MIN) values (6002, 0, 5001, %1, %2, "
                            "date '2025-05-06', 0, 10, 1, 480, 540, 60)")
                 .arg(worker)
                 .arg(type));
  db.execute(QStringLiteral("insert into BETREUUNG_DIENST (ID, RVS, BETREUUNG_ID, "
                            "ADRESSE_ID_DIENST) values (6003, 0, 5001, %1)")
                 .arg(worker));

  auto record = qdl::createRecord<TBetreuung>();
  record->SetID(5001);
  struct Shown {
    const char* key;
    const char* name;
  };
  // The first pass expects the original worker. The update at the end of the loop body prepares
  // the second pass; after that pass it writes the same values again and changes nothing.
  for (const Shown& expected : {Shown{"HELFER", "Verdi Luca"}, Shown{"HELFERIN", "Bianchi Luca"}}) {
    SCOPED_TRACE(expected.key);
    TfmBetreuungEdit* form = open(*record, TEditMode::emChange);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->edAdresse_Id_Betreuter->text(), "KLIENT");
    EXPECT_EQ(form->laAdresse_Id_Betreuter->text(), "Rossi Anna");
    EXPECT_EQ(form->edAdresse_Id_Rechnung->LookupID, client);
    EXPECT_EQ(form->edTaetigkeit_Taetigkeit_id->text(), "Pflege");
    EXPECT_EQ(form->edMeldung_Taetigkeit_id->LookupID, type);
    const std::pair<TEnhEdit*, QLabel*> workers[] = {
        {form->edTaetigkeit_Adresse_id_Mitarbeiter, form->laTaetigkeit_Adresse_id_Mitarbeiter},
        {form->edMeldung_Adresse_id_Mitarbeiter, form->laMeldung_Adresse_id_Mitarbeiter},
        {form->edDienst_Adresse_id, form->laDienst_Adresse_id}};
    for (const auto& [edit, label] : workers) {
      EXPECT_EQ(edit->text(), expected.key);
      // The ID must stay the same in both passes, since only the key and the name of the address
      // change.
      EXPECT_EQ(edit->LookupID, worker);
      EXPECT_EQ(label->text(), expected.name);
    }
    EXPECT_EQ(form->dxDienst->topLevelItem(0)->text(1), expected.name);
    EXPECT_TRUE(form->CheckAll()) << failing(*form);
    EXPECT_EQ(failing(*form), "");
    // Written straight to the database, so the record and its window hear nothing of it and must
    // find out by reading again.
    db.execute(
        QStringLiteral("update ADRESSE set VKEY = 'HELFERIN', NAME1 = 'Bianchi' where ID = %1")
            .arg(worker));
  }
  // The loop's form pointer is out of scope, so the window is asked of the record, and null is
  // passed on when there is none.
  closeIfOpen(record->fmEditForm() ? dynamic_cast<TfmBetreuungEdit*>(record->fmEditForm())
                                   : nullptr);
}

// Kind 1 proposes the weekend wage of 15, kinds 0 and 2 the normal wage of 10, and a wage already
// entered, 12,5 in the last case, stays.
TEST_F(CareCaseEdit, ATypeProposesTheWageOfTheReportsKindOnlyWhenNoneIsSet) {
  TfmBetreuungEdit* form = openNew();
  ASSERT_NE(form, nullptr);
  struct Proposal {
    int kind;
    const char* lohn;
    double expected;
  };
  const Proposal proposals[] = {{0, "", 10}, {1, "", 15}, {2, "", 10}, {1, "12,5", 12.5}};
  for (const Proposal& proposal : proposals) {
    SCOPED_TRACE(proposal.kind);
    // Kind and wage must be in place before the type is typed, since typing it triggers the
    // proposal, which depends on both.
    form->cbMeldung_Art->setCurrentIndex(proposal.kind);
    form->edMeldung_Lohn->setText(QString::fromLatin1(proposal.lohn));
    typeText(*form, form->edMeldung_Taetigkeit_id, QStringLiteral("Pflege"));
    EXPECT_DOUBLE_EQ(form->edMeldung_Lohn->GetFloatValue(), proposal.expected);
    // Emptied so that typing the same key in the next round is a change again.
    form->edMeldung_Taetigkeit_id->clear();
  }
  closeIfOpen(form);
}

// Follows a service from the typed key to the name in label and tree, and on to the stored row,
// which holds the address ID and not the key.
TEST_F(CareCaseEdit, FurtherServicesShowTheAddressName) {
  TfmBetreuungEdit* form = openNew();
  ASSERT_NE(form, nullptr);
  typeText(*form, form->edDienst_Adresse_id, QStringLiteral("HELFER"));
  EXPECT_EQ(form->laDienst_Adresse_id->text(), "Verdi Luca");
  form->meDienst_Info->setPlainText(QStringLiteral("Dienstag"));
  form->btDienst_Save->click();
  ASSERT_EQ(form->Betreuung->Dienste->GetRowCount(), 1);
  EXPECT_EQ(form->dxDienst->topLevelItem(0)->text(1), "Verdi Luca");
  EXPECT_EQ(form->dxDienst->topLevelItem(0)->text(2), "Dienstag");
  EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  EXPECT_THAT(db.rows(QStringLiteral("select ADRESSE_ID_DIENST, INFO from BETREUUNG_DIENST")),
              ElementsAre(QStringLiteral("%1|Dienstag").arg(worker)));
}

TEST_F(CareCaseEdit, AWindowGivenASecondCaseWorksOnThatCasesRowsAlone) {
  // The window binds its pages for each record it is given; the second case's rows must not
  // share a tree or a button with the first case's lists.
  for (const int id : {5001, 5002})
    db.execute(QStringLiteral("insert into BETREUUNG (ID, RVS, VKEY, ADRESSE_ID_BETREUTER, "
                              "ADRESSE_ID_RECHNUNG) values (%1, 0, %1, %2, %2)")
                   .arg(id)
                   .arg(client));
  // Only the first case gets a service, so a row showing up in the wrong list can be recognised by
  // its text Dienstag.
  db.execute(QStringLiteral("insert into BETREUUNG_DIENST (ID, RVS, BETREUUNG_ID, "
                            "ADRESSE_ID_DIENST, INFO) values (6001, 0, 5001, %1, 'Dienstag')")
                 .arg(worker));
  auto first = qdl::createRecord<TBetreuung>();
  first->SetID(5001);
  TfmBetreuungEdit* form = open(*first, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->dxDienst->topLevelItemCount(), 1);

  auto second = qdl::createRecord<TBetreuung>();
  ASSERT_TRUE(second->FindFirst(QStringLiteral("VKEY = 5002")));
  // The same three steps, in this order, hand an open window another record: the record first,
  // then the mode, then the filling of the pages.
  form->SetDataObject(second.get());
  form->SetEditMode(TEditMode::emChange);
  form->InitForm();
  // The case has no service yet: its list starts with a new row.
  typeText(*form, form->edDienst_Adresse_id, QStringLiteral("HELFER"));
  form->meDienst_Info->setPlainText(QStringLiteral("Freitag"));
  form->btDienst_Save->click();
  EXPECT_TRUE(messages->texts.isEmpty()) << failing(*form);
  // Each list must hold exactly one row. A save button still tied to the first case would raise
  // the other count.
  EXPECT_EQ(second->Dienste->GetRowCount(), 1);
  EXPECT_EQ(first->Dienste->GetRowCount(), 1);
  // The saved row, then the new row that follows it; none of the first case's.
  QStringList shown;
  for (int i = 0; i < form->dxDienst->topLevelItemCount(); ++i)
    shown << form->dxDienst->topLevelItem(i)->text(2);
  // The empty text at the end belongs to the new row the list offers after a save; Dienstag must
  // not be among them.
  EXPECT_EQ(shown, QStringList({QStringLiteral("Freitag"), QString()}));
  const bool closed = save(form);
  EXPECT_TRUE(closed) << messages->texts.join('\n').toStdString();
  EXPECT_THAT(db.rows(QStringLiteral("select BETREUUNG_ID, INFO from BETREUUNG_DIENST order by BETREUUNG_ID")),
              ElementsAre("5001|Dienstag", "5002|Freitag"));
  // The window is touched again only if saving left it open, because otherwise it has been
  // deleted.
  if (!closed) closeIfOpen(form);
}

// Two seats on the loopback server: the second draws the number the first has written but not
// yet committed, waits for it, meets the unique index and draws once more.
class CareCaseEditSeats : public testing::Test {
 protected:
  // Builds a server database with the schema and one address, then opens a connection for each
  // seat and one for the records created without their own. Without a server the test is skipped;
  // TearDown still runs then and copes with what was not set up.
  void SetUp() override {
    caretest::careApplication();
    server = testsupport::TestServerDatabase::create();
    if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
    // The schema and the address are written over a connection of their own, which is closed
    // before the seats connect.
    auto ddl = server->connect();
    testsupport::runSchemaScript(*ddl, caretest::careSchemaScript());
    ddl->prepare(QStringLiteral(
                     "insert into ADRESSE (ID, RVS, VKEY, NAME1) values (1, 0, 'KLIENT', 'R')"))
        ->execute();
    ddl->close();
    first = server->connect();
    // This seat waits on a row another transaction holds rather than failing at once, which the
    // whole scenario depends on.
    second = server->connectWaiting();
    lookups = server->connect();
    testsupport::UseForRecords(lookups.get());
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerCareParts();
  }
  // The global connection is cleared because the lookups connection ends with the fixture and must
  // not be reachable afterwards.
  void TearDown() override {
    processDeletes();
    qdl::setMessageDialogService(nullptr);
    BaseConfig.Connection = nullptr;
  }
  // Tells whether a connection other than the monitor's is executing an insert into BETREUUNG
  // right now. An insert that has finished but is not committed does not count, so the first
  // seat's own does not match.
  static bool otherSeatWaits(db::Connection& monitor) {
    // The monitoring tables keep one snapshot for the length of a transaction, so each poll starts
    // its own; in a shared one the answer would never change.
    monitor.startTransaction();
    auto query = monitor.prepare(QStringLiteral(
        "select count(*) from MON$STATEMENTS where MON$STATE = 1 and MON$ATTACHMENT_ID <> "
        "CURRENT_CONNECTION and upper(MON$SQL_TEXT) containing 'INSERT INTO BETREUUNG'"));
    query->open();
    const bool waiting = query->next() && query->value(0).toInt() > 0;
    query->close();
    monitor.commit();
    return waiting;
  }

  // Declared before the connections, so it is destroyed after them. It is empty when no server is
  // available.
  std::optional<testsupport::TestServerDatabase> server;
  std::unique_ptr<db::Connection> first;
  std::unique_ptr<db::Connection> second;
  std::unique_ptr<db::Connection> lookups;
  std::shared_ptr<caretest::RecordingMessages> messages =
      std::make_shared<caretest::RecordingMessages>();
};

// Forces the collision: seat one holds number 1 uncommitted, seat two draws 1 as well and blocks
// in its insert, and the commit then makes it draw again, giving 2.
TEST_F(CareCaseEditSeats, TwoSeatsSavingNewCasesAtOnceGetDistinctNumbers) {
  // The first seat has written case 1, not yet committed.
  auto firstSeat = qdl::createRecord<TBetreuung>(first.get());
  firstSeat->VKey = QStringLiteral("1");
  firstSeat->ADRESSE_ID_BETREUTER = 1;
  firstSeat->ADRESSE_ID_RECHNUNG = 1;
  firstSeat->SetModified(true);
  // The transaction is opened here and left open after the write, so the row exists but is
  // invisible to the other seat.
  ASSERT_EQ(firstSeat->StartTransaction(), TBaseResult::bcOK);
  ASSERT_EQ(firstSeat->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  // It commits once the second seat's insert waits for it.
  auto monitor = server->connect();
  // Written by the thread and read only after the join, which orders the two accesses, so a plain
  // bool will do.
  bool seen = false;
  // The saving below blocks this thread until the first seat commits, so the commit has to come
  // from another one.
  std::thread commit([&] {
    const QDeadlineTimer deadline(30000);  // the bound of a hang, not a wait for the clock
    while (!(seen = otherSeatWaits(*monitor)) && !deadline.hasExpired()) {
    }
    // Runs also when the time is up, so the second seat is released in either case and the outcome
    // shows in the checks and not as a hang.
    firstSeat->EndTransaction(TBaseResult::bcOK);
  });

  // Bound to the waiting connection, while the first record stays on the other, so the two behave
  // as separate seats.
  auto record = qdl::createRecord<TBetreuung>(second.get());
  record->ShowEditForm(TEditMode::emNew, false);
  auto* form = dynamic_cast<TfmBetreuungEdit*>(record->fmEditForm());
  ASSERT_NE(form, nullptr);
  typeText(*form, form->edAdresse_Id_Betreuter, QStringLiteral("KLIENT"));
  typeText(*form, form->edAdresse_Id_Rechnung, QStringLiteral("KLIENT"));
  const QPointer<TfmBetreuungEdit> guard(form);
  form->sbSaveClick();
  processDeletes();
  // Must come before the checks: until then the thread may still use the monitor connection and
  // write the flag.
  commit.join();
  EXPECT_TRUE(seen) << "the second seat never waited for the first";
  EXPECT_TRUE(guard.isNull()) << messages->texts.join('\n').toStdString();
  EXPECT_THAT(caretest::queryRows(*monitor, "select VKEY from BETREUUNG order by VKEY"),
              ElementsAre("1", "2"));
  monitor->close();
  // Reached with a window only when the save was refused; it is then closed without saving so that
  // nothing is left open for TearDown.
  if (guard) {
    messages->answer = qdl::mrNo;
    guard->close();
    processDeletes();
  }
}

}  // namespace test_care_case_edit
