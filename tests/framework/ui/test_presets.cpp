// Presets of filter panels on a real embedded database built from the registered tables: the
// values of each kind of control as stored and put back, the controls a panel yields, the
// choice of the standard preset, the edit window that saves a panel and the list of presets.

#include "base/uFormatSettings.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/data/uVorbelegung.h"
#include "framework/ui/FrameworkTableForms.h"
#include "framework/ui/PresetPanels.h"
#include "framework/ui/RadioGroup.h"
#include "framework/ui/fVorbelegungEdit.h"
#include "framework/ui/fVorbelegungSearch.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "platform/grid/GridView.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace test_presets {

// Answers mrNo where no answer is scripted.
struct RecordingDialogs : testsupport::RecordingMessages {
  // Without a scripted answer a question gets "No", so a save question that comes up unexpectedly
  // saves nothing and still leaves its text in `texts`, where a test can look for it.
  RecordingDialogs() : RecordingMessages(qdl::mrNo) {}
};

// Objects released with deleteLater() normally go when the event loop next runs. The tests run no
// loop between steps, so this sends the pending deletions at once, for all receivers because of
// the null pointer.
void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The parent must already have a layout, since layout() is used unchecked. The parent owns the
// control, and the object name given here is the KOMPONENTENNAME under which a preset keeps its
// value.
template <class Control>
Control* add(QWidget* parent, const char* name) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromLatin1(name));
  parent->layout()->addWidget(control);
  return control;
}

// An overview window with a filter panel of every kind of control kept, a nested group, a
// spin box and an editable combo box (whose inner edits are no controls), and an edit beside
// the panel.
struct Overview {
  // The order of the add calls is also the default tab order, and the test on presetControls
  // compares against it. Moving or inserting a control here changes that list and the order in
  // which stored rows are expected.
  Overview() {
    // Together with the object name of the panel this makes up the key
    // "TfmTestOverview.paFilters", which is stored as CONTAINER and which addPreset uses as its
    // default.
    window.setProperty(qdl::kFormClassNameProperty, QStringLiteral("TfmTestOverview"));
    auto* layout = new QVBoxLayout(&window);
    paFilters = new QWidget(&window);
    paFilters->setObjectName(QStringLiteral("paFilters"));
    // A layout built with a widget as parent installs itself there, which add needs for the
    // controls that follow.
    new QVBoxLayout(paFilters);
    layout->addWidget(paFilters);
    edName = add<TEnhEdit>(paFilters, "edName");
    edDatum = add<TEnhEdit>(paFilters, "edDatum");
    edDatum->SetCheckMode(CheckEdit::cDate);
    edBetrag = add<TEnhEdit>(paFilters, "edBetrag");
    edBetrag->SetCheckMode(CheckEdit::cReal);
    edBetrag->SetSeparator(true);
    edAnzahl = add<TEnhEdit>(paFilters, "edAnzahl");
    edAnzahl->SetCheckMode(CheckEdit::cInteger);
    edAnzahl->SetSeparator(true);
    edOrt = add<QLineEdit>(paFilters, "edOrt");
    cbArt = add<QComboBox>(paFilters, "cbArt");
    cbArt->addItems({"Mitglied", "Spender", "Kunde"});
    rgStatus = add<qdl::RadioGroup>(paFilters, "rgStatus");
    rgStatus->setItems({"offen", "erledigt", "alle"});
    cbAktiv = add<QCheckBox>(paFilters, "cbAktiv");
    auto* nested = add<QWidget>(paFilters, "paNested");
    new QVBoxLayout(nested);
    edPlz = add<QLineEdit>(nested, "edPlz");
    seJahr = add<QSpinBox>(paFilters, "seJahr");
    cbFrei = add<QComboBox>(paFilters, "cbFrei");
    cbFrei->setEditable(true);
    edOutside = add<QLineEdit>(&window, "edOutside");
  }

  // Owns all the widgets below as direct or indirect children, so the pointers are valid just as
  // long as this struct lives.
  QWidget window;
  QWidget* paFilters;
  TEnhEdit* edName;
  TEnhEdit* edDatum;
  TEnhEdit* edBetrag;
  TEnhEdit* edAnzahl;
  QLineEdit* edOrt;
  QComboBox* cbArt;
  qdl::RadioGroup* rgStatus;
  QCheckBox* cbAktiv;
  QLineEdit* edPlz;
  QSpinBox* seJahr;
  QComboBox* cbFrei;
  QLineEdit* edOutside;
};

QStringList namesOf(const QList<QWidget*>& controls) {
  QStringList names;
  for (const QWidget* control : controls) names << control->objectName();
  return names;
}

class PresetsTest : public ::testing::Test {
 protected:
  // A failed ASSERT in here keeps the test body from running, but TearDown still runs. The message
  // service and the form registrations come last, once the tables and the connection stand.
  void SetUp() override {
    TestApplication();
    // The expected texts depend on this: dates as 03.02.2024, a comma before the decimals and a
    // point between thousands.
    qdl::setFormatSettings(qdl::germanFormatSettings());
    TSchemaRegistry registry;
    RegisterFrameworkSchema(registry);
    database.execute(QStringLiteral("CREATE GENERATOR G_COMMON_ID"));
    // New keys above those of the rows the tests insert.
    database.execute(QStringLiteral("SET GENERATOR G_COMMON_ID TO 1000"));
    // VORBELEGUNG comes first because rows of VORBELEGUNG_KOMPONENTE refer to it through
    // VORBELEGUNG_ID. The tables are made from the registered schema, so the tests run against the
    // definition the program itself registers.
    for (const char* table : {"VORBELEGUNG", "VORBELEGUNG_KOMPONENTE"}) {
      const qdl::SchemaTable* schema = registry.FindTable(QString::fromLatin1(table));
      ASSERT_NE(schema, nullptr) << table;
      for (const QString& sql : qdl::splitSqlScript(schema->FinalScript)) database.execute(sql);
    }
    connection = database.connect();
    testsupport::UseForRecords(connection.get());
    qdl::setMessageDialogService(dialogs);
    qdl::registerBaseForms();
    qdl::registerFrameworkTableForms();
  }
  void TearDown() override {
    // Forms still waiting for deletion go first, while the connection and the message service they
    // may refer to still exist.
    ProcessDeletes();
    qdl::setMessageDialogService(nullptr);
    BaseConfig.Connection = nullptr;  // the case's connection goes with it
  }

  // A preset of the overview's filter panel with its values (name, value), ID from the row.
  int addPreset(int id, const char* name, const char* op, int standard,
                std::initializer_list<std::pair<const char*, const char*>> values,
                const char* container = "TfmTestOverview.paFilters") {
    // The texts go into the statement as they stand, so a name or value passed here must not
    // contain a single quote.
    database.execute(QStringLiteral("INSERT INTO VORBELEGUNG (ID, RVS, VKEY, OPERATOR, STANDARD, "
                                    "CONTAINER) VALUES (%1, 1, '%2', '%3', %4, '%5')")
                         .arg(id)
                         .arg(QString::fromUtf8(name), QString::fromUtf8(op))
                         .arg(standard)
                         .arg(QString::fromLatin1(container)));
    // Value rows are numbered from the preset's ID: preset 3 gets 301, 302 and so on, in the order
    // given. "order by ID" therefore returns them in that order, and with the small IDs used here
    // they stay below the generator's 1000.
    int valueId = id * 100;
    for (const auto& [control, value] : values)
      database.execute(QStringLiteral("INSERT INTO VORBELEGUNG_KOMPONENTE (ID, RVS, "
                                      "KOMPONENTENNAME, KOMPONENTENWERT, VORBELEGUNG_ID) VALUES "
                                      "(%1, 1, '%2', '%3', %4)")
                           .arg(++valueId)
                           .arg(QString::fromLatin1(control), QString::fromUtf8(value))
                           .arg(id));
    return id;
  }
  // Returns the first column of the result alone, one entry per row. Queries that check several
  // columns join them with || into one text.
  QStringList values(const QString& sql) const {
    auto statement = connection->prepare(sql);
    statement->open();
    QStringList result;
    while (statement->next()) result << statement->value(0).toString();
    statement->close();
    return result;
  }

  // Declared before the connection, so that it is destroyed after it: members go in reverse order.
  testsupport::TestDatabase database;
  std::unique_ptr<db::Connection> connection;
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
};

TEST_F(PresetsTest, EachKindOfControlIsStoredAndPutBack) {
  Overview view;
  struct Case {
    const char* name;
    QWidget* control;
    std::function<void()> set;
    QString stored;
    // Applying `applied` gives what the control then reads back.
    QString applied;
    QString readBack;
  };
  // All cases work on the same window, so their order matters: "combo box index out of range" sets
  // nothing and starts from the -1 its predecessor left. Stored texts are normalised ("3.2.2024"
  // becomes "03.02.2024"), and a date that does not convert gives an empty text. Applying "0" to
  // the decimal edit empties it, and a check box is ticked by "TRUE" but not by "true".
  const Case cases[] = {
      {"plain typed edit", view.edName, [&] { view.edName->setText(" Meier "); }, " Meier ",
       "Huber", "Huber"},
      {"date", view.edDatum, [&] { view.edDatum->setText("3.2.2024"); }, "03.02.2024", "31.12.2023",
       "31.12.2023"},
      {"date not converting", view.edDatum, [&] { view.edDatum->setText("kein Datum"); }, "",
       "kein Datum", ""},
      {"decimal with separators", view.edBetrag, [&] { view.edBetrag->setText("1234,5"); },
       "1.234,5", "1.234,5", "1.234,5"},
      {"decimal 0 clears", view.edBetrag, [&] { view.edBetrag->setText("0"); }, "0", "0", ""},
      {"integer with separators", view.edAnzahl, [&] { view.edAnzahl->setText("12345"); }, "12.345",
       "12.345", "12.345"},
      {"integer not converting", view.edAnzahl, [&] { view.edAnzahl->setText("7"); }, "7", "x7",
       ""},
      {"line edit", view.edOrt, [&] { view.edOrt->setText("Bozen"); }, "Bozen", "Meran", "Meran"},
      {"combo box", view.cbArt, [&] { view.cbArt->setCurrentIndex(2); }, "2", "1", "1"},
      {"combo box without choice", view.cbArt, [&] { view.cbArt->setCurrentIndex(-1); }, "-1",
       "zwei", "-1"},
      {"combo box index out of range", view.cbArt, [] {}, "-1", "7", "-1"},
      {"radio group", view.rgStatus, [&] { view.rgStatus->setItemIndex(1); }, "1", "2", "2"},
      {"radio group not a number", view.rgStatus, [&] { view.rgStatus->setItemIndex(-1); }, "-1",
       "", "-1"},
      {"check box", view.cbAktiv, [&] { view.cbAktiv->setChecked(true); }, "TRUE", "TRUE", "TRUE"},
      {"check box left unchecked", view.cbAktiv, [&] { view.cbAktiv->setChecked(false); }, "FALSE",
       "true", "FALSE"},
      {"spin box is not kept", view.seJahr, [&] { view.seJahr->setValue(5); }, "", "9", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    // Read before anything is applied, so this checks the value as the set step left it; the
    // second read checks the way back.
    EXPECT_EQ(GetPresetValue(c.control), c.stored);
    SetPresetValue(c.control, c.applied);
    EXPECT_EQ(GetPresetValue(c.control), c.readBack);
  }
  // The case set 5 and then applied "9". Both reads gave an empty text, so only the spin box
  // itself can show that the 9 was ignored.
  EXPECT_EQ(view.seJahr->value(), 5) << "an unknown kind is left alone";
  EXPECT_DOUBLE_EQ(view.edBetrag->GetFloatValue(), 0);
  // The point separates thousands here: the result is 12345, not 12 or 12.345.
  SetPresetValue(view.edAnzahl, QStringLiteral("12.345"));
  EXPECT_EQ(view.edAnzahl->GetIntValue(), 12345);
}

TEST_F(PresetsTest, PanelYieldsItsControlsInTabOrderWithoutInnerParts) {
  Overview view;
  // The nested panel appears itself, followed by its child edPlz. The spin box is listed too,
  // although no value is kept for it, while the line edits inside cbFrei and seJahr and the
  // buttons of the radio group are absent.
  EXPECT_EQ(namesOf(qdl::presetControls(view.paFilters)),
            (QStringList{"edName", "edDatum", "edBetrag", "edAnzahl", "edOrt", "cbArt", "rgStatus",
                         "cbAktiv", "paNested", "edPlz", "seJahr", "cbFrei"}));
  // A changed tab order is followed, also where it leaves the panel and comes back.
  QWidget::setTabOrder(view.edName, view.edOutside);
  // The chain is now edName, edOutside, edPlz, edDatum. Leaving out edOutside, which lies beside
  // the panel, gives the three names expected below.
  QWidget::setTabOrder(view.edOutside, view.edPlz);
  EXPECT_EQ(namesOf(qdl::presetControls(view.paFilters)).mid(0, 3),
            (QStringList{"edName", "edPlz", "edDatum"}));
  EXPECT_TRUE(qdl::presetControls(nullptr).isEmpty());
}

TEST_F(PresetsTest, AppliedPresetResetsThePanelAndSkipsMissingControls) {
  Overview view;
  // Old values in different kinds of control, so that a control without a row in the preset can be
  // seen to be reset rather than left as it was.
  view.edName->setText(QStringLiteral("alt"));
  view.edOrt->setText(QStringLiteral("alt"));
  view.cbArt->setCurrentIndex(1);
  view.rgStatus->setItemIndex(0);
  view.cbAktiv->setChecked(true);
  view.cbFrei->setEditText(QStringLiteral("frei"));
  view.edOutside->setText(QStringLiteral("draußen"));
  // Three of the rows match no control of the panel: one name exists nowhere, "edplz" differs in
  // case, and edOutside belongs to the window but not to the panel. The row "edplz" comes before
  // "edPlz", so a search blind to case that took the first match would give 39100.
  const int id = addPreset(1, "Offene", "TESTER", 0,
                           {{"edGibtEsNicht", "x"},
                            {"edName", "Meier"},
                            {"edAnzahl", "1.500"},
                            {"edplz", "39100"},
                            {"edPlz", "39012"},
                            {"edOutside", "nein"}});
  auto vorbelegung = qdl::createRecord<TVorbelegung>();
  ASSERT_TRUE(ApplyPreset(*vorbelegung, view.paFilters, QStringLiteral("TESTER"),
                          qdl::PresetPick::Given, id));
  EXPECT_EQ(view.edName->text(), "Meier");
  EXPECT_EQ(view.edAnzahl->GetIntValue(), 1500) << "saved with separators, applied as saved";
  EXPECT_EQ(view.edPlz->text(), "39012") << "names compare case-sensitively";
  // From here on the controls have no row in the preset: an edit becomes empty, combo box and
  // radio group go to -1, the check box is unticked.
  EXPECT_EQ(view.edOrt->text(), "");
  EXPECT_EQ(view.cbArt->currentIndex(), -1);
  EXPECT_EQ(view.rgStatus->itemIndex(), -1);
  EXPECT_FALSE(view.cbAktiv->isChecked());
  EXPECT_EQ(view.edOutside->text(), "draußen") << "outside the panel";
  EXPECT_EQ(view.cbFrei->currentIndex(), -1);
}

TEST_F(PresetsTest, StandardPresetOfTheOperatorComesBeforeTheAllUsersOne) {
  // An operator of one space marks a preset for all users. Of these four only this one suits
  // TESTER as a standard: 2 belongs to someone else, 3 is no standard and 4 is for another panel.
  addPreset(1, "Alle", " ", 1, {{"edName", "für alle"}});
  addPreset(2, "Fremd", "ANDERE", 1, {{"edName", "fremd"}});
  addPreset(3, "Kein Standard", "TESTER", 0, {{"edName", "kein standard"}});
  addPreset(4, "Anderes Panel", "TESTER", 1, {{"edName", "anderes panel"}},
            "TfmAndereOverview.paFilters");
  auto vorbelegung = qdl::createRecord<TVorbelegung>();
  // A new window for each call, so no value carries over from the call before. The text
  // "unberührt" survives only if no preset was applied, since applying one resets the panel.
  const auto applied = [&](const char* op, int presetId = 0) {
    Overview view;
    view.edName->setText(QStringLiteral("unberührt"));
    ApplyPreset(*vorbelegung, view.paFilters, QString::fromLatin1(op), qdl::PresetPick::Given,
                presetId);
    return view.edName->text();
  };
  EXPECT_EQ(applied("TESTER"), "für alle");
  // A preset asked for by its ID is taken even though its STANDARD is 0.
  EXPECT_EQ(applied("TESTER", 3), "kein standard");
  EXPECT_EQ(applied("TESTER", 99), "für alle") << "a preset not found: the standard one";
  // Now TESTER has a standard preset of their own, and it wins over preset 1, which still applies
  // to operators without one.
  addPreset(5, "Eigene", "TESTER", 1, {{"edName", "eigene"}});
  EXPECT_EQ(applied("TESTER"), "eigene");
  EXPECT_EQ(applied("ANDERE"), "fremd");
  EXPECT_EQ(applied("DRITTE"), "für alle");
  // Leaves DRITTE without any standard preset: 2 and 5 belong to other operators, and 1 no longer
  // counts.
  database.execute(QStringLiteral("UPDATE VORBELEGUNG SET STANDARD = 0 WHERE ID = 1"));
  EXPECT_EQ(applied("DRITTE"), "unberührt") << "no preset: the panel stays";
}

TEST_F(PresetsTest, StoredPanelValuesChangeTheirRowsAndAddNewOnes) {
  Overview view;
  addPreset(1, "Offene", "TESTER", 0, {{"edName", "Meier"}, {"edOrt", "Bozen"}});
  auto vorbelegung = qdl::createRecord<TVorbelegung>();
  ASSERT_TRUE(vorbelegung->FindByID(1));
  view.edName->setText(QStringLiteral("Huber"));
  // An empty edit yields no value to store, so its existing row stays: "edOrt=Bozen" is still
  // expected below. For the same reason the other empty edits add no rows.
  view.edOrt->clear();
  view.cbAktiv->setChecked(true);
  StorePanelValues(*vorbelegung, view.paFilters);
  // Only the values were changed so far, none of the preset's own fields, so the record is marked
  // as changed by hand before it is written.
  vorbelegung->SetModified(true);
  ASSERT_EQ(vorbelegung->WriteData(), TBaseResult::bcOK);
  // Rows 101 and 102 keep their IDs and come first; the new ones take keys above 1000 and follow
  // in panel order. cbArt gives 0 because a combo box selects its first item when filled, and
  // cbFrei gives -1 because it has no items.
  EXPECT_EQ(values("select KOMPONENTENNAME || '=' || KOMPONENTENWERT from "
                   "VORBELEGUNG_KOMPONENTE where VORBELEGUNG_ID = 1 order by ID"),
            (QStringList{"edName=Huber", "edOrt=Bozen", "cbArt=0", "rgStatus=-1", "cbAktiv=TRUE",
                         "cbFrei=-1"}));
}

TEST_F(PresetsTest, PresetSavedForAllUsersFillsThePanelOnTheNextOpening) {
  Overview view;
  view.edName->setText(QStringLiteral("Meier"));
  view.edDatum->setText(QStringLiteral("kein Datum"));
  view.cbArt->setCurrentIndex(1);
  qdl::PanelPresets presets(view.paFilters);
  // SaveCurrent below does not return until the edit window closes, so the steps inside that
  // window are queued beforehand and run from its event loop. An ASSERT in the lambda leaves just
  // the lambda, not the test.
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TfmVorbelegungEdit*>(presets.Vorbelegung().fmEditForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Vorbelegung Detail");
    EXPECT_EQ(form->edOperator->text(), "TESTER");
    EXPECT_EQ(form->edContainer->text(), "TfmTestOverview.paFilters");
    // With no name entered this save is refused: the message appears and the window stays open for
    // the second attempt.
    form->sbSave->click();
    EXPECT_EQ(form->laErrorMessage->text(), "Bezeichnung darf nicht leer sein.");
    form->edvKey->setText(QStringLiteral("Offene"));
    // setText clears the edit's modified flag, unlike typing. Setting the flag and calling
    // ControlExit stands in for a user who typed the name and left the field.
    form->edvKey->setModified(true);
    form->ControlExit(form->edvKey);
    // Entry 0 is "all users", stored as an operator of one space; that is the blank between the
    // bars in the row expected below.
    form->cbOperator->setCurrentIndex(0);
    form->cbStandard->setChecked(true);
    form->sbSave->click();
  });
  presets.SaveCurrent();
  ProcessDeletes();
  EXPECT_EQ(values("select VKEY || '|' || OPERATOR || '|' || STANDARD || '|' || CONTAINER from "
                   "VORBELEGUNG"),
            QStringList{"Offene| |1|TfmTestOverview.paFilters"});
  // edDatum has no row, because "kein Datum" does not convert and reads as empty. The edits left
  // empty are missing as well, while combo boxes, radio group and check box always give a text.
  EXPECT_EQ(values("select KOMPONENTENNAME || '=' || KOMPONENTENWERT from "
                   "VORBELEGUNG_KOMPONENTE order by ID"),
            (QStringList{"edName=Meier", "cbArt=1", "rgStatus=-1", "cbAktiv=FALSE", "cbFrei=-1"}));

  // Another operator without a standard preset of their own opens the overview.
  BaseConfig.OperatorName = QStringLiteral("ANDERE");
  Overview next;
  // Filled in so that the reset can be seen: the preset has no row for edDatum, so applying it
  // must empty the edit.
  next.edDatum->setText(QStringLiteral("01.01.2024"));
  qdl::PanelPresets nextPresets(next.paFilters);
  EXPECT_TRUE(nextPresets.ApplyStandard());
  EXPECT_EQ(next.edName->text(), "Meier");
  EXPECT_EQ(next.cbArt->currentIndex(), 1);
  EXPECT_EQ(next.edDatum->text(), "") << "the invalid date was not stored";
}

TEST_F(PresetsTest, PanelClosedWhileItsPresetIsEditedIsNoLongerRead) {
  // Held by pointer so that the window can be destroyed in the middle of the test.
  auto view = std::make_unique<Overview>();
  view->edName->setText(QStringLiteral("Meier"));
  auto vorbelegung = qdl::createRecord<TVorbelegung>();
  auto parameters = std::make_unique<TVorbelegungStartParameter>();
  parameters->Operator = QStringLiteral("TESTER");
  parameters->Panel = view->paFilters;
  // Unlike SaveCurrent this returns while the window is still open, so the test can work on the
  // form directly without a timer.
  vorbelegung->ShowEditForm(TEditMode::emNew, false, std::move(parameters));
  auto* form = dynamic_cast<TfmVorbelegungEdit*>(vorbelegung->fmEditForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->edContainer->text(), "TfmTestOverview.paFilters");
  // Destroys the panel the start parameter pointed to. The container name was taken on opening and
  // is still saved, but the control values can no longer be read, hence no value rows at the end.
  view.reset();
  form->edvKey->setText(QStringLiteral("Offene"));
  form->edvKey->setModified(true);
  form->ControlExit(form->edvKey);
  form->sbSave->click();
  ProcessDeletes();
  EXPECT_EQ(values("select VKEY || '|' || CONTAINER from VORBELEGUNG"),
            QStringList{"Offene|TfmTestOverview.paFilters"});
  EXPECT_EQ(values("select count(*) from VORBELEGUNG_KOMPONENTE"), QStringList{"0"});
}

TEST_F(PresetsTest, OwnPresetKeepsTheOperatorAndAStoredOneClosesWithoutQuestion) {
  addPreset(1, "Alle", " ", 1, {{"edName", "Meier"}});
  auto vorbelegung = qdl::createRecord<TVorbelegung>();
  ASSERT_TRUE(vorbelegung->FindByID(1));
  vorbelegung->ShowEditForm(TEditMode::emChange, false);
  auto* form = dynamic_cast<TfmVorbelegungEdit*>(vorbelegung->fmEditForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->cbOperator->currentIndex(), 0);
  EXPECT_TRUE(form->cbStandard->isChecked());
  // Filling the controls from the record must not count as a change; otherwise the close below
  // would bring up the save question.
  EXPECT_FALSE(form->IsMasterModified());
  form->close();
  ProcessDeletes();
  EXPECT_EQ(dialogs->texts, QStringList{}) << "no save question";

  // Made visible to its operator alone, without a panel: the values stay.
  ASSERT_TRUE(vorbelegung->FindByID(1));
  vorbelegung->ShowEditForm(TEditMode::emChange, false);
  form = dynamic_cast<TfmVorbelegungEdit*>(vorbelegung->fmEditForm());
  ASSERT_NE(form, nullptr);
  form->edOperator->setText(QStringLiteral("TESTER"));
  // Entry 1 limits the preset to the operator named in edOperator, so that text is set first and
  // ends up in the OPERATOR column.
  form->cbOperator->setCurrentIndex(1);
  EXPECT_TRUE(form->IsMasterModified());
  form->sbSave->click();
  ProcessDeletes();
  EXPECT_EQ(values("select OPERATOR from VORBELEGUNG"), QStringList{"TESTER"});
  // No panel was passed on opening, so there was nothing to read values from, and the one existing
  // row is neither changed nor deleted.
  EXPECT_EQ(values("select count(*) from VORBELEGUNG_KOMPONENTE"), QStringList{"1"});
}

TEST_F(PresetsTest, ChoosingListsThePanelsPresetsOfTheOperatorAndAllUsers) {
  // Only presets 1 and 3 may be listed for TESTER: 2 belongs to another operator and 4 to another
  // panel. None is a standard, which does not matter for the list.
  addPreset(1, "Alle", " ", 0, {{"edName", "für alle"}});
  addPreset(2, "Fremd", "ANDERE", 0, {{"edName", "fremd"}});
  addPreset(3, "Eigene", "TESTER", 0, {{"edName", "eigene"}, {"cbArt", "2"}});
  addPreset(4, "Anderes Panel", "TESTER", 0, {{"edName", "anderes"}},
            "TfmAndereOverview.paFilters");
  Overview view;
  qdl::PanelPresets presets(view.paFilters);
  QStringList listed;
  QString shownOperator;
  // Choose blocks until the list closes, so the selection is queued beforehand and runs while the
  // list is open.
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TfmVorbelegungSearch*>(presets.Vorbelegung().fmSearchForm());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->acNew->isEnabled());
    const grid::QueryModel* model = form->dxDBGrid->QueryModel();
    const int vkey = model->Store().FieldIndex(QStringLiteral("VKEY"));
    int chosen = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
      listed << model->Store().Value(row, vkey).toString();
      if (listed.back() == "Eigene") chosen = row;
    }
    // The view wants the delegate by column number, whereas the grid finds its columns by field
    // name; the position in the column list turns one into the other.
    const auto& columns = form->dxDBGrid->State().Columns();
    const auto operatorColumn =
        std::find(columns.begin(), columns.end(),
                  form->dxDBGrid->State().ColumnByField(QStringLiteral("OPERATOR")));
    auto* delegate =
        qobject_cast<QStyledItemDelegate*>(form->dxDBGrid->ActiveView()->itemDelegateForColumn(
            static_cast<int>(operatorColumn - columns.begin())));
    // The delegate translates the stored blank into the text the user sees. Without a delegate the
    // variable stays empty and the check after Choose fails.
    if (delegate) shownOperator = delegate->displayText(QStringLiteral(" "), QLocale());
    const QModelIndex index = model->index(chosen, 0);
    // Sets the current row and selects it as a whole, as a click in the list would, before OK is
    // carried out.
    form->dxDBGrid->ActiveView()->setCurrentIndex(index);
    form->dxDBGrid->ActiveView()->selectionModel()->select(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    form->acOKExecute();
  });
  EXPECT_TRUE(presets.Choose());
  EXPECT_EQ(listed, (QStringList{"Alle", "Eigene"}));
  EXPECT_EQ(shownOperator, "ALLE BENUTZER");
  EXPECT_EQ(view.edName->text(), "eigene");
  EXPECT_EQ(view.cbArt->currentIndex(), 2);
}

TEST_F(PresetsTest, DeleteTakesTheValuesAlongAndCopyGivesNewRows) {
  addPreset(1, "Offene", "TESTER", 0, {{"edName", "Meier"}, {"cbArt", "1"}});
  addPreset(2, "Andere", "TESTER", 0, {{"edName", "Huber"}});
  auto vorbelegung = qdl::createRecord<TVorbelegung>();
  // Deleting by condition is refused for presets: the call reports an error and both rows are
  // still there. Deleting goes through a loaded record, as at the end of this test.
  EXPECT_EQ(vorbelegung->DeleteWhere(QStringLiteral("ID = 1")), TBaseResult::bcUnknownError);
  EXPECT_EQ(values("select count(*) from VORBELEGUNG"), QStringList{"2"});

  ASSERT_TRUE(vorbelegung->FindByID(1));
  // Turns the loaded preset, values included, into a new record. Writing it leaves preset 1 in
  // place and gives the copy an ID of its own, read from the record afterwards.
  vorbelegung->PrepareCopy();
  vorbelegung->VKey = QStringLiteral("Kopie");
  vorbelegung->SetModified(true);
  ASSERT_EQ(vorbelegung->WriteData(), TBaseResult::bcOK);
  const QString copy = QString::number(vorbelegung->ID);
  EXPECT_EQ(values("select KOMPONENTENNAME || '=' || KOMPONENTENWERT from "
                   "VORBELEGUNG_KOMPONENTE where VORBELEGUNG_ID = " +
                   copy + " order by ID"),
            (QStringList{"edName=Meier", "cbArt=1"}));

  ASSERT_TRUE(vorbelegung->FindByID(1));
  ASSERT_EQ(vorbelegung->DeleteData(), TBaseResult::bcOK);
  // Preset 1 took its rows 101 and 102 along. Row 201 of preset 2 remains, followed by the two
  // rows of the copy, whose keys come from the generator and lie above 1000.
  EXPECT_EQ(values("select VORBELEGUNG_ID from VORBELEGUNG_KOMPONENTE order by ID"),
            (QStringList{"2", copy, copy}));
}

}  // namespace test_presets
