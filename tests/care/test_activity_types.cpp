// Activity types: record, snapshot, cache, list and edit window on a real database.

#include "care/CareService.h"
#include "care/fTaetigkeitEdit.h"
#include "care/fTaetigkeitSearch.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/ColorComboBox.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uFormClasses.h"
#include "framework/ui/uMultiLangEdit.h"
#include "platform/grid/GridView.h"
#include "tests/care/CareFormSupport.h"
#include "tests/care/CareTestDatabase.h"
#include "tests/support/FormComponents.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QFrame>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_activity_types {

using testing::ElementsAre;

// GoogleTest builds a new fixture for each test, so each one starts with its own database and an
// empty message recorder. The recorder takes the place of message boxes, which lets a test check
// that a save raised no message.
class CareActivityTypes : public testing::Test {
 protected:
  void SetUp() override {
    caretest::careApplication();
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerCareParts();
  }
  // Runs while the members are still alive, so windows waiting for deletion go before the database
  // does. ColorChooser is static and would outlive the test; the colour test gives it a lambda
  // that refers to a local variable, so it must be cleared here.
  void TearDown() override {
    caretest::processDeletes();
    qdl::setMessageDialogService(nullptr);
    TfmTaetigkeitEdit::ColorChooser = nullptr;
  }

  // Saves a type through the record class and returns its ID. Only languages 1 and 5 get a text,
  // which leaves 2 to 4 empty for the tests that look at them. The weekend wage is one and a half
  // times the wage: 12.25 gives 18.375.
  int addType(const QString& vkey, int farbe, double lohn) {
    auto type = qdl::createRecord<TTaetigkeit>();
    type->Reset();
    type->VKey = vkey;
    type->BESCHREIBUNG_1 = vkey + QStringLiteral(" deutsch");
    type->BESCHREIBUNG_5 = vkey + QStringLiteral(" ladinisch");
    type->FARBE = farbe;
    type->LOHN = lohn;
    type->LOHN_WOCHENENDE = lohn * 1.5;
    type->SetModified(true);
    EXPECT_EQ(type->WriteData(), TBaseResult::bcOK);
    return type->ID;
  }

  // The cast gives null when there is no window or one of another class, so callers assert on the
  // result before they use it.
  TfmTaetigkeitEdit* open(TTaetigkeit& type, TEditMode mode) {
    type.ShowEditForm(mode, false);
    return dynamic_cast<TfmTaetigkeitEdit*>(type.fmEditForm());
  }
  // The form must be null or still alive when it comes in, as the guard can only watch an object
  // that exists. Running the pending deletions afterwards makes sure the window is gone before the
  // test goes on.
  void close(TfmTaetigkeitEdit* form) {
    const QPointer<TfmTaetigkeitEdit> guard(form);
    if (guard) guard->close();
    caretest::processDeletes();
  }

  caretest::CareDatabase db;
  std::shared_ptr<caretest::RecordingMessages> messages =
      std::make_shared<caretest::RecordingMessages>();
};

TEST_F(CareActivityTypes, WindowsHaveTheirComponents) {
  const std::map<QString, QStringList> components{
      {"TfmTaetigkeitSearch", {"pc", "tsGrid", "sbNew", "sbChange", "sbDelete", "edVKey"}},
      {"TfmTaetigkeitEdit",
       {"paButton", "sbSave", "sbAbort", "edvKey", "mlBeschreibung", "edFarbe", "paColor", "edLohn",
        "edLohn_Wochenende"}},
  };
  testsupport::expectFormsCarry(components);
}

TEST_F(CareActivityTypes, RecordStoresEveryColumnAndANullColourReadsAsZero) {
  // 12.25 and 18.375 are exact in binary, so the wages can be compared as text without rounding.
  // The colour 0x0000FF is stored as the plain number 255.
  const int id = addType(QStringLiteral("Pflege"), 0x0000FF, 12.25);
  EXPECT_THAT(db.rows(QStringLiteral("select VKEY, BESCHREIBUNG_1, BESCHREIBUNG_2, BESCHREIBUNG_5, "
                                     "FARBE, LOHN, LOHN_WOCHENENDE, INSERTUSER from TAETIGKEIT")),
              ElementsAre("Pflege|Pflege deutsch||Pflege ladinisch|255|12.25|18.375|TESTER"));

  // The nulls are set by SQL, past the record class, to see how FindByID reads them: colour and
  // wage come back as 0, while the weekend wage was not touched and keeps 18.375.
  db.execute(QStringLiteral("update TAETIGKEIT set FARBE = null, LOHN = null"));
  auto type = qdl::createRecord<TTaetigkeit>();
  ASSERT_TRUE(type->FindByID(id));
  EXPECT_EQ(type->FARBE, 0);
  EXPECT_EQ(type->LOHN, 0.0);
  EXPECT_EQ(type->LOHN_WOCHENENDE, 18.375);

  // The snapshot takes its values from the record, not from the table, so the two nulls appear as
  // 0. Each of the five languages gets its numbered tag even when its text is empty.
  auto store = type->CreateStore();
  store->AssignFromBase(*type);
  QStringList lines;
  store->BuildXML(lines);
  EXPECT_THAT(lines.join('\n').toStdString(),
              testing::HasSubstr("<BESCHREIBUNG[1]>Pflege deutsch</BESCHREIBUNG[1]>\n"
                                 "<BESCHREIBUNG[2]></BESCHREIBUNG[2]>\n"
                                 "<BESCHREIBUNG[3]></BESCHREIBUNG[3]>\n"
                                 "<BESCHREIBUNG[4]></BESCHREIBUNG[4]>\n"
                                 "<BESCHREIBUNG[5]>Pflege ladinisch</BESCHREIBUNG[5]>\n"
                                 "<FARBE>0</FARBE>\n"
                                 "<LOHN>0</LOHN>\n"
                                 "<LOHN_WOCHENENDE>18.375</LOHN_WOCHENENDE>"));
}

TEST_F(CareActivityTypes, BufferFindsTypesByIDAndKeepsThem) {
  const int pflege = addType(QStringLiteral("Pflege"), 0x00FF00, 10);
  const int haushalt = addType(QStringLiteral("Haushalt"), 0xFF0000, 8);
  auto buffer = qdl::createBuffer<TTaetigkeitBuffer>();
  ASSERT_TRUE(buffer->FindByID(haushalt));
  EXPECT_EQ(buffer->GetStore()->VKey, QStringLiteral("Haushalt"));
  EXPECT_EQ(buffer->GetStore()->Value(QStringLiteral("FARBE")).toInt(), 0xFF0000);
  ASSERT_TRUE(buffer->FindByID(pflege));
  EXPECT_EQ(buffer->GetRecord().LOHN, 10.0);
  // A cached row answers without the database.
  db.execute(QStringLiteral("delete from TAETIGKEIT"));
  ASSERT_TRUE(buffer->FindByID(haushalt));
  EXPECT_EQ(buffer->GetStore()->VKey, QStringLiteral("Haushalt"));
  // The table is empty by now and this ID was never looked up, so neither cache nor database can
  // answer. The lookup has to report false and not leave the caller with the row found before.
  EXPECT_FALSE(buffer->FindByID(haushalt + 1000));
}

TEST_F(CareActivityTypes, ColourDialogSetsTheStoredValueAndCancellingKeepsIt) {
  const int id = addType(QStringLiteral("Pflege"), 0x00FF00, 10);
  auto type = qdl::createRecord<TTaetigkeit>();
  ASSERT_TRUE(type->FindByID(id));
  auto* form = open(*type, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->paColor->palette().color(QPalette::Window), QColor(0, 255, 0));
  // The swatch shows the colour; the stored number says nothing to the operator.
  EXPECT_EQ(form->edFarbe->GetIntValue(), 0x00FF00);
  EXPECT_EQ(form->edFarbe->displayText(), QString());

  QColor offered;
  // Takes the place of the colour dialog and notes which colour it was offered, which must be the
  // one now in the field.
  TfmTaetigkeitEdit::ColorChooser = [&offered](QWidget*, const QColor& initial) {
    offered = initial;
    return QColor(0x12, 0x34, 0x56);
  };
  form->edFarbeButtonClick();
  EXPECT_EQ(offered, QColor(0, 255, 0));
  // Red 0x12 stays in the low byte, green 0x34 moves up by 8 bits and blue 0x56 by 16, which gives
  // 0x563412. The green used at the start reads the same in either byte order, so only this colour
  // proves the order.
  EXPECT_EQ(form->edFarbe->GetIntValue(), 0x563412);  // red in the low byte
  EXPECT_EQ(form->paColor->palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
  EXPECT_TRUE(form->IsMasterModified());

  // An invalid QColor is how the chooser reports a cancel; the field must then keep the colour
  // chosen before.
  TfmTaetigkeitEdit::ColorChooser = [](QWidget*, const QColor&) { return QColor(); };
  form->edFarbeButtonClick();
  EXPECT_EQ(form->edFarbe->GetIntValue(), 0x563412);

  form->sbSaveClick();
  caretest::processDeletes();
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
  EXPECT_EQ(db.value(QStringLiteral("select FARBE from TAETIGKEIT")).toInt(), 0x563412);
}

TEST_F(CareActivityTypes, ChangesBelowTheEighthDecimalDoNotCountAndAnEmptyKeyIsRefused) {
  const int id = addType(QStringLiteral("Pflege"), 0x00FF00, 10);
  auto type = qdl::createRecord<TTaetigkeit>();
  ASSERT_TRUE(type->FindByID(id));
  auto* form = open(*type, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->IsMasterModified());
  // A difference of 1e-9 must not count as a change, while the 1e-8 set next must. The record is
  // altered behind the window, so the check has to compare values and cannot rely on keystrokes.
  type->LOHN = 10.000000001;  // the field still shows 10
  EXPECT_FALSE(form->IsMasterModified());
  type->LOHN = 10.00000001;
  EXPECT_TRUE(form->IsMasterModified());
  // Puts the wage back so that the next check can only be true because of the text. Language 3 was
  // empty until then.
  type->LOHN = 10;
  form->mlBeschreibung->SetLanguageText(3, QStringLiteral("cura"));
  EXPECT_TRUE(form->IsMasterModified());
  close(form);

  auto fresh = qdl::createRecord<TTaetigkeit>();
  auto* created = open(*fresh, TEditMode::emNew);
  ASSERT_NE(created, nullptr);
  const QPointer<TfmTaetigkeitEdit> guard(created);
  created->sbSaveClick();
  // A refused save has to leave the window open. The guard turns null if the window was deleted,
  // and the test then stops before it touches the form again.
  ASSERT_TRUE(guard);
  EXPECT_EQ(created->ControlMessages[created->GetControlKey(created->edvKey)],
            QStringLiteral("Kürzel darf nicht leer sein."));
  // The one row is the type added at the start, so the refused record was not written.
  EXPECT_EQ(db.value(QStringLiteral("select count(*) from TAETIGKEIT")).toInt(), 1);
  close(created);
}

// "xab" holds the text but does not start with it, so it must stay out along with "Haushalt".
TEST_F(CareActivityTypes, KeyFilterFindsKeysStartingWithTheTextInAnyCase) {
  for (const char* key : {"Abend", "ABWASCH", "Haushalt", "xab"}) addType(key, 0, 1);
  auto type = qdl::createRecord<TTaetigkeit>();
  type->ShowForm(0);
  auto* list = dynamic_cast<TfmTaetigkeitSearch*>(type->fmSearchForm());
  ASSERT_NE(list, nullptr);
  list->edVKey->setText(QStringLiteral("ab"));
  list->sbStartFilterClick();
  QStringList keys = caretest::listValues(*list, QStringLiteral("VKEY"));
  // The sort goes by character code, where capitals come before small letters, so "ABWASCH" stands
  // ahead of "Abend".
  keys.sort();
  EXPECT_THAT(keys, ElementsAre("ABWASCH", "Abend"));
  list->close();
}

TEST_F(CareActivityTypes, ASavedTypeShowsInTheListAsAFilterRunWouldShowIt) {
  addType(QStringLiteral("Haushalt"), 0, 1);
  auto type = qdl::createRecord<TTaetigkeit>();
  type->ShowForm(0);
  auto* list = dynamic_cast<TfmTaetigkeitSearch*>(type->fmSearchForm());
  ASSERT_NE(list, nullptr);
  // A new type and a changed one, saved through the list's record as its window does.
  type->Reset();
  type->VKey = QStringLiteral("Pflege");
  type->BESCHREIBUNG_1 = QStringLiteral("Pflege zu Hause");
  type->SetModified(true);
  ASSERT_EQ(type->WriteData(), TBaseResult::bcOK);
  // Loads the stored type into the same record that has just written the new one, so one record
  // does both an insert and an update.
  ASSERT_TRUE(type->FindByVKey(QStringLiteral("Haushalt"), false, true));
  type->BESCHREIBUNG_1 = QStringLiteral("Haushaltshilfe");
  type->SetModified(true);
  ASSERT_EQ(type->WriteData(), TBaseResult::bcOK);
  // Reads the two columns separately and joins them by row number. Sorting the result takes the
  // grid's row order out of the comparison.
  const auto shown = [&] {
    QStringList rows;
    const QStringList keys = caretest::listValues(*list, QStringLiteral("VKEY"));
    const QStringList texts = caretest::listValues(*list, QStringLiteral("BESCHREIBUNG_1"));
    for (int i = 0; i < keys.size(); ++i) rows << keys[i] + u'|' + texts.value(i);
    rows.sort();
    return rows;
  };
  // Taken before the test runs any filter, so both saves must have reached the list by themselves.
  // The filter run below reads the rows again and has to give the same picture.
  const QStringList saved = shown();
  EXPECT_THAT(saved, ElementsAre("Haushalt|Haushaltshilfe", "Pflege|Pflege zu Hause"));
  list->sbStartFilterClick();
  EXPECT_EQ(shown(), saved);
  list->close();
}

TEST_F(CareActivityTypes, TheListShowsEachTypesColourAsASwatchNotAsANumber) {
  addType(QStringLiteral("Pflege"), 255, 1);  // red in the low byte
  addType(QStringLiteral("Haushalt"), 0xFF0000, 1);
  auto type = qdl::createRecord<TTaetigkeit>();
  type->ShowForm(0);
  auto* list = dynamic_cast<TfmTaetigkeitSearch*>(type->fmSearchForm());
  ASSERT_NE(list, nullptr);
  list->sbStartFilterClick();
  const grid::QueryModel* model = list->dxDBGrid->QueryModel();
  const auto& columns = list->dxDBGrid->State().Columns();
  const auto colour = std::find_if(columns.begin(), columns.end(), [](const grid::Column* c) {
    return c->FieldName == QLatin1String("FARBE");
  });
  // The iterator is dereferenced on the next line, so a missing column has to end the test here.
  ASSERT_NE(colour, columns.end());
  EXPECT_EQ((*colour)->Caption, "Farbe");
  // The place in Columns() serves as the column number in the query model too.
  const int column = static_cast<int>(colour - columns.begin());
  const QStringList keys = caretest::listValues(*list, QStringLiteral("VKEY"));
  ASSERT_EQ(keys.size(), 2);
  // The key picks the expected colour for each row, so the order of the rows does not matter: 255
  // is red and 0xFF0000 is blue, as red sits in the low byte.
  for (int row = 0; row < 2; ++row) {
    const QModelIndex cell = model->index(row, column);
    SCOPED_TRACE(keys[row].toStdString());
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), "");
    EXPECT_EQ(cell.data(Qt::DecorationRole).value<QColor>(),
              keys[row] == "Pflege" ? QColor(Qt::red) : QColor(Qt::blue));
  }
  list->close();
}

}  // namespace test_activity_types
