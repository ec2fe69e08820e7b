// The windows of course types and centres on a real database: the course type list with its
// activity filter and presets, the course type window's billing kind and units, and a centre
// saved twice or deleted while a course names it.

#include "courses/CoursesService.h"
#include "courses/fFunktionEdit.h"
#include "courses/fFunktionSearch.h"
#include "courses/fKursartEdit.h"
#include "courses/fKursartSearch.h"
#include "courses/fZentrumEdit.h"
#include "courses/fZentrumSearch.h"
#include "framework/ui/RadioGroup.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uMessageDialogService.h"
#include "platform/grid/GridView.h"
#include "tests/courses/CoursesTestDatabase.h"
#include "tests/support/FormComponents.h"
#include "tests/support/RecordingMessages.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using coursestest::CoursesDatabase;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace test_course_catalogue_forms {

// Qt allows one application object per process, so it is created only when none exists yet and is
// never deleted. The arguments are static because QApplication keeps references to them for as
// long as it lives.
QApplication& Application() {
  static int argc = 1;
  static char name[] = "test_courses";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

// A widget released with deleteLater stays alive until its DeferredDelete event is delivered. No
// event loop runs between the steps of a test, so the events are sent here by hand; the null
// receiver means for all objects.
void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The values of a field in a list's grid, top to bottom.
QStringList gridValues(const TfmBaseSearch& list, const char* field) {
  const grid::QueryModel* model = list.dxDBGrid->QueryModel();
  const int index = model->Store().FieldIndex(QString::fromLatin1(field));
  QStringList values;
  for (int row = 0; row < model->rowCount(); ++row)
    values << model->Store().Value(row, index).toString();
  return values;
}

// As the operator types: the control counts as changed and is left.
void typeInto(TfmBaseChecks& form, TEnhEdit* edit, const QString& text) {
  // The mark has to come after the text, because setText of a Qt line edit clears the modified
  // flag. ControlExit then stands in for the focus leaving the field.
  edit->setText(text);
  edit->setModified(true);
  form.ControlExit(edit);
}

// Drives the real windows against a database, with the message boxes replaced by a recorder.
// GoogleTest builds a new fixture for each test, so each one begins with its own database object
// and an empty list of messages.
class CoursesCatalogueForms : public testing::Test {
 protected:
  // The application comes first because no widget can be built without it. The registrations must
  // be done before a test creates a record and opens its window.
  void SetUp() override {
    Application();
    qdl::setMessageDialogService(dialogs);
    qdl::registerSearchForms();
    qdl::registerCoursesArea();
  }
  // Windows still waiting for deletion go while the recorder and the database exist; the members
  // are destroyed only after this method.
  void TearDown() override {
    ProcessDeletes();
    qdl::setMessageDialogService(nullptr);
  }

  // A window of another class makes the cast give null. That is only an EXPECT here, since ASSERT
  // cannot be used in a function that returns a value; callers therefore assert the pointer before
  // using it.
  template <class Form>
  Form* list(TBaseVKey& record) {
    record.ShowForm(0);
    auto* form = dynamic_cast<Form*>(record.fmSearchForm());
    EXPECT_NE(form, nullptr);
    return form;
  }

  // The call has to come back with the window still open, because the tests go on typing into it.
  // As with the list, null means the record opened no window of the wanted class.
  template <class Form>
  Form* edit(TBaseVKey& record, TEditMode mode) {
    record.ShowEditForm(mode, false);
    auto* form = dynamic_cast<Form*>(record.fmEditForm());
    EXPECT_NE(form, nullptr);
    return form;
  }

  // Saves through the window; true when the window closed, that is when it saved.
  template <class Form>
  bool save(Form* form) {
    // The QPointer turns null by itself when the window is destroyed, so it is taken before the
    // click. After a true result the caller's own pointer dangles; after false the window is still
    // open and can be corrected and saved again.
    const QPointer<Form> guard(form);
    form->sbSaveClick();
    ProcessDeletes();
    return !guard;
  }

  CoursesDatabase db;
  // Its texts collect what the windows said, in order, and its answers are set beforehand for the
  // questions a test expects.
  std::shared_ptr<testsupport::RecordingMessages> dialogs =
      std::make_shared<testsupport::RecordingMessages>();
};

TEST_F(CoursesCatalogueForms, EveryFormHasItsComponents) {
  // The key field is spelled edVKey in the lists and edvKey in the edit windows, so the two base
  // lists cannot share the name.
  const QStringList search{"pc", "tsGrid", "sbNew", "sbChange", "sbDelete", "edVKey"};
  const QStringList edit{"sbAbort", "sbSave", "laBez", "edvKey"};
  testsupport::expectFormsCarry({
      {"TfmKursartSearch", search + QStringList{"cbIs_Inaktiv"}},
      {"TfmKursartEdit",
       edit + QStringList{"cbAbrechnungsart", "laEinheitenCap1", "edEinheiten", "laEinheitenCap2",
                          "cbTyp", "rgStundenfaktor", "cbIs_Set_Versich_Verr", "cbIs_Inaktiv"}},
      {"TfmZentrumSearch", search},
      {"TfmZentrumEdit", edit + QStringList{"edKosten_Pro_Stunde", "meText"}},
      {"TfmFunktionSearch", search},
      {"TfmFunktionEdit", edit + QStringList{"laBeschreibung", "mlBeschreibung", "cbPferdewart"}},
      {"TfmKursSearch",
       QStringList{"pc", "tsGrid", "sbNew", "sbChange", "sbDelete", "edVKey", "edKursart_Id",
                   "edSeminarort", "edBeginndatum_von", "edBeginndatum_bis", "edEndedatum_von",
                   "edEndedatum_bis", "edBetreuer", "edTeilnehmer", "edZentrum_id"}},
      {"TfmKursEdit",
       edit + QStringList{"edKursart_Id", "edSeminarort", "edBeginn", "edEnde", "edUhrzeit_Von",
                          "edUhrzeit_Bis", "laEinheitenCap", "edEinheiten", "edPreis_Pro_Einheit",
                          "meInfo", "edZentrum_Id", "tsBetreuer", "dxBetreuer",
                          "edBetreuer_Adresse_id", "edBetreuer_Funktion_id", "tsTeilnehmer",
                          "dxTeilnehmer", "edTeilnehmer_Adresse_id", "edTeilnehmer_Uhrzeit_von",
                          "edTeilnehmer_Uhrzeit_bis"}},
  });
}

// Checks the filter in three ways: as the list opens, as the operator sets it, and as a caller
// presets it through SetFilterValue.
TEST_F(CoursesCatalogueForms, TheCourseTypeListOpensOnTheActiveOnesAndPresetsChooseTheState) {
  db.addCourseType("Reiten");
  db.addCourseType("Schwimmen");
  // The second argument marks the type inactive, which keeps Schach out of the first listing.
  db.addCourseType("Schach", true);
  auto kursart = qdl::createRecord<TKursart>();
  auto* form = list<TfmKursartSearch>(*kursart);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->cbIs_Inaktiv->currentText(), QStringLiteral("aktiv"));
  EXPECT_THAT(gridValues(*form, "VKEY"), UnorderedElementsAre("Reiten", "Schwimmen"));

  // The state is the index in the box: 0 lists the active types, 1 the inactive ones and 2 both.
  struct Filter {
    const char* text;
    int state;
    QStringList keys;
  };
  // The text "sch" matches Schwimmen and Schach alike, whatever the case of the letters, so only
  // the state decides which of them is listed. Reiten drops out because of the text, although it
  // is active.
  for (const Filter& filter : {Filter{"", 2, {"Reiten", "Schwimmen", "Schach"}},
                               Filter{"sch", 1, {"Schach"}}, Filter{"sch", 0, {"Schwimmen"}}}) {
    SCOPED_TRACE(filter.text);
    form->edVKey->setText(QString::fromLatin1(filter.text));
    form->cbIs_Inaktiv->setCurrentIndex(filter.state);
    form->sbStartFilterClick();
    EXPECT_THAT(gridValues(*form, "VKEY"), testing::UnorderedElementsAreArray(filter.keys));
  }

  // A preset value above 1 stands for every state; one that is no number for the active ones.
  for (const auto& [value, shown] : {std::pair{"5", "Alle"}, {"1", "Inaktiv"}, {"x", "aktiv"}}) {
    // Only the box is checked here, not the grid: "5" is beyond the last index and ends at "Alle",
    // while "x" falls back to "aktiv".
    form->SetFilterValue(QStringLiteral("KURSART"), QStringLiteral("IS_INAKTIV"),
                         QStringLiteral("="), QString::fromLatin1(value));
    EXPECT_EQ(form->cbIs_Inaktiv->currentText(), QString::fromUtf8(shown)) << value;
  }
  form->close();
}

// Follows billing kind 1 from the window to the stored row, where the units must not survive.
TEST_F(CoursesCatalogueForms, BillingAtTheEndOfTheMonthSavesNoUnitsAndHidesThem) {
  auto kursart = qdl::createRecord<TKursart>();
  auto* form = edit<TfmKursartEdit>(*kursart, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  typeInto(*form, form->edvKey, QStringLiteral("Yoga"));
  // Units are entered before the kind is chosen, so that the empty field below proves they were
  // removed and not just never filled.
  form->edEinheiten->SetIntValue(8);
  form->cbAbrechnungsart->setCurrentIndex(1);
  // Setting the index from code is not the same as leaving the box, so the exit is played
  // explicitly.
  form->ControlExit(form->cbAbrechnungsart);
  EXPECT_TRUE(form->edEinheiten->text().isEmpty());
  // isHidden asks whether the widget itself was hidden; isVisible would also be false because of a
  // hidden parent. The casts give the list one common element type.
  for (QWidget* widget :
       {static_cast<QWidget*>(form->laEinheitenCap1), static_cast<QWidget*>(form->edEinheiten),
        static_cast<QWidget*>(form->laEinheitenCap2)})
    EXPECT_TRUE(widget->isHidden()) << widget->objectName().toStdString();
  form->cbTyp->setCurrentIndex(1);
  form->rgStundenfaktor->setItemIndex(2);
  form->cbIs_Set_Versich_Verr->setChecked(true);
  ASSERT_TRUE(save(form)) << dialogs->texts.join(u'\n').toStdString();
  // The emptied units arrive as 0, not as NULL. The indexes of the boxes are stored as they are:
  // kind 1, type 1, factor 2, then the ticked flag as 1 and the untouched one as 0.
  EXPECT_THAT(db.rows("select VKEY, ABRECHNUNGSART, EINHEITEN, TYP, STUNDENFAKTOR, "
                      "IS_SET_VERSICH_VERR, IS_INAKTIV from KURSART"),
              ElementsAre("Yoga|1|0|1|2|1|0"));
}

// With billing kind 0 the units stay visible and must be above zero, so each way of having none
// has to stop the save.
TEST_F(CoursesCatalogueForms, LeavingTheBillingKindEmptiesTheUnitsAndTheSaveRefusesNone) {
  auto kursart = qdl::createRecord<TKursart>();
  auto* form = edit<TfmKursartEdit>(*kursart, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  typeInto(*form, form->edvKey, QStringLiteral("Reiten"));
  form->cbAbrechnungsart->setCurrentIndex(0);
  form->cbTyp->setCurrentIndex(0);
  const QString refused = QStringLiteral("Einheiten muss grösser 0 sein.");
  // Zero is the boundary and -3 lies below it; both get the same message. The refused window stays
  // open, which lets the loop reuse it.
  for (const char* units : {"0", "-3"}) {
    SCOPED_TRACE(units);
    typeInto(*form, form->edEinheiten, QString::fromLatin1(units));
    EXPECT_FALSE(save(form));
    // Messages are kept per control under the key from GetControlKey, so the complaint is looked
    // up at the units field itself.
    EXPECT_EQ(form->ControlMessages[form->GetControlKey(form->edEinheiten)], refused);
  }

  // Leaving the box, without changing the kind, takes the units that were typed.
  form->edEinheiten->SetIntValue(10);
  form->ControlExit(form->cbAbrechnungsart);
  EXPECT_TRUE(form->edEinheiten->text().isEmpty());
  // Unlike kind 1, kind 0 empties the field without hiding it, so the operator can type the units
  // again.
  EXPECT_FALSE(form->edEinheiten->isHidden());
  EXPECT_EQ(form->ControlMessages[form->GetControlKey(form->edEinheiten)], refused);
  EXPECT_FALSE(save(form));
  // Three saves were refused by now, and none of them may have left a row behind.
  EXPECT_EQ(db.value("select count(*) from KURSART").toInt(), 0);

  // The save's own check of every control leaves them alone.
  typeInto(*form, form->edEinheiten, QStringLiteral("10"));
  ASSERT_TRUE(save(form)) << dialogs->texts.join(u'\n').toStdString();
  // The typed 10 reaches the table, which it could not if the save had emptied the field as
  // leaving the box does.
  EXPECT_THAT(db.rows("select VKEY, ABRECHNUNGSART, EINHEITEN from KURSART"),
              ElementsAre("Reiten|0|10"));
}

// Both refusals come from the database's keys and must reach the operator as a readable message,
// with the data unchanged.
TEST_F(CoursesCatalogueForms, ACentreSavedTwiceOrDeletedWhileUsedSaysWhy) {
  const int used = db.addCentre("Meran");
  // The course is inserted directly with just the columns needed; its ZENTRUM_ID is what later
  // blocks the deletion of Meran.
  db.execute(QStringLiteral("insert into KURS (ID, RVS, VKEY, ZENTRUM_ID) values (%1, 0, 1, %2)")
                 .arg(db.nextID())
                 .arg(used));
  auto zentrum = qdl::createRecord<TZentrum>();
  auto* form = edit<TfmZentrumEdit>(*zentrum, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  typeInto(*form, form->edvKey, QStringLiteral("Meran"));
  form->edKosten_Pro_Stunde->SetFloatValue(12.5);
  // 12.5 is shown with a decimal comma and two places.
  EXPECT_EQ(form->edKosten_Pro_Stunde->text(), QStringLiteral("12,50")) << "an amount of money";
  form->meText->setPlainText(QStringLiteral("Stall"));
  // The key Meran is already taken, so the window stays open with everything typed. Correcting the
  // key alone is then enough: the cost and the text below were entered only once.
  EXPECT_FALSE(save(form));
  EXPECT_THAT(dialogs->texts,
              ElementsAre("Der eingegebene Schlüssel existiert bereits in der Datenbank!"));
  typeInto(*form, form->edvKey, QStringLiteral("Bozen"));
  ASSERT_TRUE(save(form)) << dialogs->texts.join(u'\n').toStdString();
  // Meran keeps its NULL columns, which shows that the refused save did not write over it.
  EXPECT_THAT(db.rows("select VKEY, KOSTEN_PRO_STUNDE, TEXT from ZENTRUM order by VKEY"),
              ElementsAre("Bozen|12.5|Stall", "Meran|null|null"));

  dialogs->texts.clear();
  auto* centres = list<TfmZentrumSearch>(*zentrum);
  ASSERT_NE(centres, nullptr);
  ASSERT_THAT(gridValues(*centres, "VKEY"), ElementsAre("Bozen", "Meran"));
  QAbstractItemView* view = centres->dxDBGrid->ActiveView();
  view->clearSelection();
  // The rows stand as Bozen 0 and Meran 1, so row 1 is the centre in use. The selection is cleared
  // first so that only this row is up for deletion.
  view->selectionModel()->select(centres->dxDBGrid->QueryModel()->index(1, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // The first answer confirms the deletion, the second closes the message that it failed. Hence
  // two texts are expected, and the refusal is the one at index 1.
  dialogs->answers = {qdl::mrYes, qdl::mrOk};
  centres->acDeleteExecute();
  ASSERT_EQ(dialogs->texts.size(), 2);
  EXPECT_EQ(dialogs->texts[1],
            "Die Einträge konnten nicht gelöscht werden, da sie noch von anderen Einträgen "
            "benötigt werden.");
  EXPECT_EQ(db.value("select count(*) from ZENTRUM").toInt(), 2);
  centres->close();
}

// The window must not ask to save over a difference far below a cent, yet must notice a real one.
TEST_F(CoursesCatalogueForms, ACentreCostChangedInTheNinthDecimalIsNoChange) {
  auto zentrum = qdl::createRecord<TZentrum>();
  zentrum->VKey = QStringLiteral("Meran");
  zentrum->KOSTEN_PRO_STUNDE = 12.5;
  zentrum->SetModified(true);
  ASSERT_EQ(zentrum->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto* form = edit<TfmZentrumEdit>(*zentrum, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  // This differs from the stored 12.5 by 0.000000001 and does not count as a change; 12.75 differs
  // by 0.25 and does.
  form->edKosten_Pro_Stunde->SetFloatValue(12.500000001);
  EXPECT_FALSE(form->IsMasterModified());
  form->edKosten_Pro_Stunde->SetFloatValue(12.75);
  EXPECT_TRUE(form->IsMasterModified());
  form->close();
}

// Uses one record for the list and for the edit window, first with a duplicate key and then with a
// free one.
TEST_F(CoursesCatalogueForms, ARoleSavedThroughItsWindowKeepsItsMarkAndShowsInTheList) {
  db.addRole("Helfer");
  auto funktion = qdl::createRecord<TFunktion>();
  auto* roles = list<TfmFunktionSearch>(*funktion);
  ASSERT_NE(roles, nullptr);
  EXPECT_EQ(roles->laVKey->text(), QStringLiteral("Funktion"));
  EXPECT_THAT(gridValues(*roles, "VKEY"), ElementsAre("Helfer"));

  auto* form = edit<TfmFunktionEdit>(*funktion, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Funktion Detail"));
  typeInto(*form, form->edvKey, QStringLiteral("Helfer"));
  form->cbPferdewart->setChecked(true);
  EXPECT_TRUE(form->IsMasterModified());
  // Helfer is already there, so the save is refused; the tick set before must still be in place
  // when the corrected key is saved.
  EXPECT_FALSE(save(form));
  EXPECT_THAT(dialogs->texts,
              ElementsAre("Der eingegebene Schlüssel existiert bereits in der Datenbank!"));
  typeInto(*form, form->edvKey, QStringLiteral("Pferdewart"));
  ASSERT_TRUE(save(form)) << dialogs->texts.join(u'\n').toStdString();
  EXPECT_THAT(db.rows("select VKEY, PFERDEWART from FUNKTION order by VKEY"),
              ElementsAre("Helfer|0", "Pferdewart|1"));

  // Opened again, the mark shows and an unchanged window has nothing to save.
  form = edit<TfmFunktionEdit>(*funktion, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  // The record is reopened without looking it up again, so it has to hold the saved values itself.
  EXPECT_TRUE(form->cbPferdewart->isChecked());
  EXPECT_FALSE(form->IsMasterModified());
  form->cbPferdewart->setChecked(false);
  // Taking the tick away differs from the stored 1, so the window counts as changed again.
  EXPECT_TRUE(form->IsMasterModified());
  form->close();
  roles->close();
}

}  // namespace test_course_catalogue_forms
