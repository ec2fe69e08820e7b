// The course window on a real database: a new course typed with its helper and participants is
// numbered at the save and stored with its rows; participants stand in name order with their
// own times; a type with unlimited units stores none; an inactive type is not offered.

#include "addresses/AddressesService.h"
#include "courses/CoursesService.h"
#include "courses/fKursEdit.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uMessageDialogService.h"
#include "tests/courses/CoursesTestDatabase.h"
#include "tests/support/RecordingMessages.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using coursestest::CoursesDatabase;
using testing::ElementsAre;

namespace test_course_edit {

// Creates the application on first use and returns the existing one afterwards, so suites running
// in the same process share it.
QApplication& Application() {
  static int argc = 1;
  static char name[] = "test_courses";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

// Delivers the pending deleteLater requests, which would otherwise wait for an event loop that
// these tests do not keep running.
void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Leaving the field is what triggers its check, and for a key field also the lookup of the record
// it names. Text set without this call stays unresolved.
void typeInto(TfmBaseChecks& form, TEnhEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setModified(true);
  form.ControlExit(edit);
}

// The confirmed rows' texts in a column; the hidden last column holds a row's number.
QStringList column(const QTreeWidget* tree, int index) {
  QStringList values;
  for (int row = 0; row < tree->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* node = tree->topLevelItem(row);
    // An empty number converts to 0, so the blank row that is still being typed is left out.
    if (node->text(tree->columnCount() - 1).toInt() > 0) values << node->text(index);
  }
  return values;
}

// Gives each test a course type, a centre, a role and three addresses to type by key, and records
// the messages instead of showing them.
class CoursesEdit : public testing::Test {
 protected:
  void SetUp() override {
    Application();
    qdl::setMessageDialogService(dialogs);
    qdl::registerSearchForms();
    qdl::registerAddressesArea();
    qdl::registerCoursesArea();
    // The IDs are kept because the stored rows are compared by them. The addresses go in as
    // Zanger, Amort, Mair, so that name order cannot come about by insertion order.
    reiten = db.addCourseType("Reiten");
    meran = db.addCentre("Meran");
    leitung = db.addRole("Leitung");
    db.addAddress("ZANGER", "Zanger");
    db.addAddress("AMORT", "Amort");
    db.addAddress("MAIR", "Mair");
  }
  // The deletions run before the recorder is removed, and the database member outlives both steps.
  void TearDown() override {
    ProcessDeletes();
    qdl::setMessageDialogService(nullptr);
  }

  // Returns null if the window is of another class, so the tests assert the result first.
  TfmKursEdit* open(TKurs& kurs, TEditMode mode) {
    kurs.ShowEditForm(mode, false);
    return dynamic_cast<TfmKursEdit*>(kurs.fmEditForm());
  }
  // True means the window is gone and the caller's pointer must not be used again. After a refusal
  // it stays valid.
  bool save(TfmKursEdit* form) {
    const QPointer<TfmKursEdit> guard(form);
    form->sbSaveClick();
    ProcessDeletes();
    return !guard;
  }
  // Plays one row as the operator enters it: new row, address key, time, confirm. The key is left
  // like a field so that it is looked up, while the time is only set. An empty time is allowed and
  // is stored as 0.
  void addParticipant(TfmKursEdit* form, const char* key, const char* from) {
    form->sbTeilnehmer_New->click();
    typeInto(*form, form->edTeilnehmer_Adresse_id, QString::fromLatin1(key));
    form->edTeilnehmer_Uhrzeit_von->setText(QString::fromLatin1(from));
    form->btTeilnehmer_Save->click();
  }

  CoursesDatabase db;
  std::shared_ptr<testsupport::RecordingMessages> dialogs =
      std::make_shared<testsupport::RecordingMessages>();
  int reiten = 0, meran = 0, leitung = 0;
};

TEST_F(CoursesEdit, ANewCourseIsNumberedAtTheSaveAndStoredWithItsRows) {
  // An existing course with number 9 makes the expected next number 10, which also shows that
  // numbers are compared as numbers.
  db.execute(QStringLiteral("insert into KURS (ID, RVS, VKEY, KURSART_ID) values (%1, 0, 9, %2)")
                 .arg(db.nextID())
                 .arg(reiten));
  auto kurs = qdl::createRecord<TKurs>();
  TfmKursEdit* form = open(*kurs, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Kurs Detail")));
  // The operator cannot type the number, because it is only drawn at the save.
  EXPECT_TRUE(form->edvKey->isReadOnly());
  typeInto(*form, form->edKursart_Id, QStringLiteral("Reiten"));
  typeInto(*form, form->edSeminarort, QStringLiteral("Stall Meran"));
  typeInto(*form, form->edZentrum_Id, QStringLiteral("Meran"));
  form->edUhrzeit_Von->setText(QStringLiteral("09:30"));
  form->edUhrzeit_Bis->setText(QStringLiteral("11:00"));
  form->edEinheiten->SetIntValue(8);

  form->sbBetreuer_New->click();
  typeInto(*form, form->edBetreuer_Adresse_id, QStringLiteral("MAIR"));
  // The name beside the key appears once the address is found. It ends in a blank, which the
  // expected texts here and in the lists must keep.
  EXPECT_EQ(form->laBetreuer_Adresse_id->text(), QStringLiteral("Mair "));
  typeInto(*form, form->edBetreuer_Funktion_id, QStringLiteral("Leitung"));
  form->edBetreuer_Preis_pro_einheit->SetFloatValue(25);
  form->edBetreuer_Kilometer->SetFloatValue(12.5);
  // Only the way there is ticked, so the stored pair of flags must be 1 and 0.
  form->cbBetreuer_IS_KM_HINFAHRT->setChecked(true);
  form->btBetreuer_Save->click();
  EXPECT_THAT(column(form->dxBetreuer, 2), ElementsAre("Leitung"));

  // Zanger is entered first but must stand second. The times are compared too, since each has to
  // move along with its name: "10:15" belongs to Amort.
  addParticipant(form, "ZANGER", "");
  addParticipant(form, "AMORT", "10:15");
  EXPECT_THAT(column(form->dxTeilnehmer, 0), ElementsAre("Amort ", "Zanger "));
  EXPECT_THAT(column(form->dxTeilnehmer, 2), ElementsAre("10:15", ""));

  ASSERT_TRUE(save(form)) << dialogs->texts.join(u'\n').toStdString();
  // Times are stored as minutes since midnight: 09:30 is 9 * 60 + 30 = 570 and 11:00 is 660. The
  // WHERE leaves out the course inserted beforehand.
  EXPECT_THAT(db.rows("select VKEY, SEMINARORT, UHRZEIT_VON, UHRZEIT_BIS, EINHEITEN, "
                      "ZENTRUM_ID from KURS where VKEY <> 9"),
              ElementsAre(QStringLiteral("10|Stall Meran|570|660|8|%1").arg(meran)));
  EXPECT_THAT(db.rows("select a.VKEY, b.FUNKTION_ID, b.PREIS_PRO_EINHEIT, b.KILOMETER, "
                      "b.IS_KM_HINFAHRT, b.IS_KM_RUECKFAHRT from KURS_BETREUER b join ADRESSE a "
                      "on a.ID = b.ADRESSE_ID"),
              ElementsAre(QStringLiteral("MAIR|%1|25|12.5|1|0").arg(leitung)));
  // 10:15 becomes 10 * 60 + 15 = 615, and the time left empty becomes 0.
  EXPECT_THAT(db.rows("select a.VKEY, t.UHRZEIT_VON from KURS_TEILNEHMER t join ADRESSE a on "
                      "a.ID = t.ADRESSE_ID order by a.VKEY"),
              ElementsAre("AMORT|615", "ZANGER|0"));

  // Opened again, the participants stand in name order whatever order they were stored in.
  auto again = qdl::createRecord<TKurs>();
  ASSERT_TRUE(again->FindByVKey(QStringLiteral("10")));
  form = open(*again, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  EXPECT_THAT(column(form->dxTeilnehmer, 0), ElementsAre("Amort ", "Zanger "));
  EXPECT_EQ(form->edUhrzeit_Von->text(), QStringLiteral("09:30"));
  // Filling the window from the stored course, lists included, must not count as a change.
  EXPECT_FALSE(form->IsMasterModified());
  form->close();
}

// What a new course shows first: its caption without a number not yet drawn, the typing in
// the first open field (not the read-only number), its pages' own captions, the row buttons of
// both lists in one place, and no complaint about the empty row a saved helper row leaves.
TEST_F(CoursesEdit, ANewCourseOpensReadyForTyping) {
  auto kurs = qdl::createRecord<TKurs>();
  TfmKursEdit* form = open(*kurs, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Kurs Detail"));
  // focusWidget names the child that would take the focus within this window, so the check holds
  // even when the window is not the active one.
  EXPECT_EQ(form->focusWidget(), form->edKursart_Id);
  QStringList tabs;
  for (int page = 0; page < form->pc->count(); ++page) tabs << form->pc->tabText(page);
  EXPECT_THAT(tabs, ElementsAre("Kurs", "Betreuer", "Teilnehmer"));
  EXPECT_EQ(form->dxBetreuer->headerItem()->text(1), QStringLiteral("Honorar/Stunde (Brutto)"))
      << "as the field it shows is named";
  // Both pages: the row buttons above the list.
  const std::pair<QWidget*, QTreeWidget*> pages[] = {{form->sbBetreuer_New, form->dxBetreuer},
                                                    {form->sbTeilnehmer_New, form->dxTeilnehmer}};
  for (const auto& [button, tree] : pages) {
    // A page gets its proper geometry when it is shown and laid out. The posted layout requests
    // are therefore delivered before positions are compared.
    form->pc->setCurrentWidget(tree->parentWidget());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Both positions are mapped to the window because the button and the list need not share a
    // parent. The smaller y is the higher one.
    EXPECT_LT(button->mapTo(form, QPoint(0, 0)).y(), tree->mapTo(form, QPoint(0, 0)).y())
        << button->objectName().toStdString();
  }

  form->pc->setCurrentWidget(form->tsMaster);
  typeInto(*form, form->edKursart_Id, QStringLiteral("Reiten"));
  typeInto(*form, form->edSeminarort, QStringLiteral("Stall Meran"));
  typeInto(*form, form->edZentrum_Id, QStringLiteral("Meran"));
  form->pc->setCurrentWidget(form->tsBetreuer);
  form->sbBetreuer_New->click();
  typeInto(*form, form->edBetreuer_Adresse_id, QStringLiteral("MAIR"));
  typeInto(*form, form->edBetreuer_Funktion_id, QStringLiteral("Leitung"));
  form->btBetreuer_Save->click();
  // Work the window has queued after the confirmed row must run first, or the error label would be
  // read too early.
  QCoreApplication::processEvents();
  // Only the confirmed helper is listed; the new blank row has no number yet and is skipped by
  // column.
  EXPECT_THAT(column(form->dxBetreuer, 0), ElementsAre("Mair "));
  EXPECT_EQ(form->laErrorMessage->text(), QString()) << "the new empty row is not yet checked";
  form->close();
  ProcessDeletes();
}

// A helper's and a participant's long names show whole in the lists, also once the course is
// saved and opened again: the lists' columns kept the designer's width ("Oberhofer Th…").
TEST_F(CoursesEdit, LongNamesShowWholeInTheLists) {
  db.addAddress("OBERHOFER", "Oberhofer Thomas Maximilian");
  // Collects the texts that do not fit: a cell counts as cut when its column is narrower than the
  // text's width plus 6 pixels. Hidden columns and empty cells are passed over.
  const auto cutCells = [](const QTreeWidget* tree) {
    QStringList cut;
    for (int row = 0; row < tree->topLevelItemCount(); ++row)
      for (int column = 0; column < tree->columnCount(); ++column) {
        const QString text = tree->topLevelItem(row)->text(column);
        if (!tree->isColumnHidden(column) && !text.isEmpty() &&
            tree->columnWidth(column) < tree->fontMetrics().horizontalAdvance(text) + 6)
          cut << text;
      }
    return cut;
  };
  auto kurs = qdl::createRecord<TKurs>();
  TfmKursEdit* form = open(*kurs, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  typeInto(*form, form->edKursart_Id, QStringLiteral("Reiten"));
  typeInto(*form, form->edSeminarort, QStringLiteral("Stall Meran"));
  typeInto(*form, form->edZentrum_Id, QStringLiteral("Meran"));
  form->pc->setCurrentWidget(form->tsBetreuer);
  form->sbBetreuer_New->click();
  typeInto(*form, form->edBetreuer_Adresse_id, QStringLiteral("OBERHOFER"));
  typeInto(*form, form->edBetreuer_Funktion_id, QStringLiteral("Leitung"));
  form->btBetreuer_Save->click();
  form->pc->setCurrentWidget(form->tsTeilnehmer);
  addParticipant(form, "OBERHOFER", "09:00");
  // Makes sure the long name is really in the list, because an empty list would have no cut cells
  // either.
  ASSERT_THAT(column(form->dxBetreuer, 0), ElementsAre("Oberhofer Thomas Maximilian "));
  EXPECT_EQ(cutCells(form->dxBetreuer), QStringList());
  EXPECT_EQ(cutCells(form->dxTeilnehmer), QStringList());
  ASSERT_TRUE(save(form)) << dialogs->texts.join(u'\n').toStdString();

  auto again = qdl::createRecord<TKurs>();
  // The course number is read back from the table, so the test does not depend on how it is drawn.
  const QStringList keys = db.rows("select VKEY from KURS");
  ASSERT_EQ(keys.size(), 1);
  ASSERT_TRUE(again->FindByVKey(keys.front()));
  form = open(*again, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  // Each page is brought to the front and the events are processed, so that the widths are
  // measured as the operator would see them.
  for (QTreeWidget* tree : {form->dxBetreuer, form->dxTeilnehmer}) {
    form->pc->setCurrentWidget(tree->parentWidget());
    QCoreApplication::processEvents();
    EXPECT_EQ(cutCells(tree), QStringList()) << tree->objectName().toStdString();
  }
  form->close();
  ProcessDeletes();
}

// Covers what the course type field decides: whether units apply at all, and which keys it
// accepts.
TEST_F(CoursesEdit, UnlimitedUnitsAreHiddenAndAnInactiveOrUnknownTypeIsToldAsNotFound) {
  // TYP 1 makes Reiten a type with unlimited units. It is changed directly in the table, before
  // the window looks the type up.
  db.execute(QStringLiteral("update KURSART set TYP = 1 where ID = %1").arg(reiten));
  db.addCourseType("Schach", true);
  auto kurs = qdl::createRecord<TKurs>();
  TfmKursEdit* form = open(*kurs, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  // Units are set first, so that the empty field after choosing the type proves they were cleared.
  form->edEinheiten->SetIntValue(8);
  typeInto(*form, form->edKursart_Id, QStringLiteral("Reiten"));
  EXPECT_TRUE(form->edEinheiten->isHidden());
  EXPECT_TRUE(form->laEinheitenCap->isHidden());
  EXPECT_TRUE(form->edEinheiten->text().isEmpty());

  // The inactive type is not found, nor is a key no type has; the search offered instead is
  // cancelled. Each is told as not found; only an empty field as empty.
  const std::pair<const char*, const char*> cases[] = {
      {"Schach", "Der eingegebene Schlüssel existiert nicht!"},
      {"XYZ", "Der eingegebene Schlüssel existiert nicht!"},
      {"", "Kursart darf nicht leer sein."}};
  for (const auto& [typed, message] : cases) {
    SCOPED_TRACE(typed);
    // This has to be queued before the typing: the search for an unknown key is modal and holds
    // typeInto in its own event loop, where the timer fires and closes it. Without it the test
    // would hang. Closing only visible modal windows spares the course window.
    QTimer::singleShot(0, [] {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isModal()) widget->close();
    });
    typeInto(*form, form->edKursart_Id, QString::fromLatin1(typed));
    EXPECT_EQ(form->ControlMessages[form->GetControlKey(form->edKursart_Id)],
              QString::fromUtf8(message));
  }

  // A valid key replaces the last complaint about the field; with the empty one still in place the
  // save would be refused.
  typeInto(*form, form->edKursart_Id, QStringLiteral("Reiten"));
  typeInto(*form, form->edSeminarort, QStringLiteral("Halle"));
  typeInto(*form, form->edZentrum_Id, QStringLiteral("Meran"));
  ASSERT_TRUE(save(form)) << dialogs->texts.join(u'\n').toStdString();
  // The first course in an empty table gets number 1, and the cleared units are stored as 0.
  EXPECT_THAT(db.rows("select VKEY, EINHEITEN from KURS"), ElementsAre("1|0"));
}

}  // namespace test_course_edit
