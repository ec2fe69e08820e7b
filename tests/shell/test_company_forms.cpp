// The company's windows offscreen on the embedded database: the edit window that always edits
// the first company, creates one (modally, at start) only in an empty table and requires name,
// country and currency; and the selection list without new, change and delete.

#include "framework/data/uClassCollector.h"
#include "framework/data/uFormInterfaces.h"
#include "framework/data/uUserCan.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridView.h"
#include "shell/fFirmaEdit.h"
#include "shell/fFirmaSearch.h"
#include "shell/uMainActions.h"
#include "tests/shell/CompanyTestSupport.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace test_company_forms {

using companytest::CompanyTest;

// Objects given to deleteLater are freed by the event loop, which a test does not run between its
// steps. This delivers the pending deletions at once, for all objects.
void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Enters a text as a user would, but without needing the focus. Qt's setText clears the modified
// mark, so it is set afterwards, and ControlExit then runs what leaving the field triggers, such
// as checks, offers and labels.
void Type(TfmFirmaEdit* form, TEnhEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setModified(true);
  form->ControlExit(edit);
}

class CompanyFormsTest : public CompanyTest {
 protected:
  void SetUp() override {
    CompanyTest::SetUp();
    qdl::registerSearchForms();
    qdl::registerCompanyForms();
    land = AddKeyed<TLand>(QStringLiteral("I"));
    waehrung = AddKeyed<TWaehrung>(QStringLiteral("EUR"));
  }
  void TearDown() override {
    // Windows go first, while the rights list, the company reader and the base fixture's state
    // still exist.
    ProcessDeletes();
    FreeUserCanList();
    qdl::setCurrentCompanyReader(nullptr);
    CompanyTest::TearDown();
  }

  // A complete company of this business year.
  int AddFullCompany(const std::function<void(TFirma&)>& fill = {}) {
    return AddCompany([&](TFirma& f) {
      f.VKey = QStringLiteral("QDL");
      f.MASKENBEZ = QStringLiteral("Quendorlast");
      f.LISTENBEZ = QStringLiteral("Quendorlast Verein");
      f.LAND_ID = land;
      f.WAEHRUNG_ID = waehrung;
      f.LFDJAHR = 2024;
      f.BHJAHR = 2023;
      // fill runs last and may override the defaults: a test that sets LFDJAHR to 2030 replaces
      // the 2024 above. An empty fill is skipped, since calling one would throw.
      if (fill) fill(f);
    });
  }
  // The edit window as the main window opens it (the class's default show mode).
  TfmFirmaEdit* OpenFromMainWindow(TFirma& firma) {
    firma.ShowForm(4);
    auto* form = dynamic_cast<TfmFirmaEdit*>(firma.fmEditForm());
    // The ASSERT macros of gtest need a function returning void, so a missing window is only
    // recorded here and the caller has to check the null pointer itself.
    EXPECT_NE(form, nullptr);
    return form;
  }
  // Messages are kept under the control's key. An empty text means that the field passes its
  // check.
  QString Message(TfmFirmaEdit* form, QWidget* control) {
    return form->ControlMessages[form->GetControlKey(control)];
  }

  int land = 0;
  int waehrung = 0;
};

TEST_F(CompanyFormsTest, WindowsHaveTheirComponentsAndHideTheInvoicePage) {
  const std::map<QString, QStringList> components{
      {"TfmFirmaEdit",
       {"sbAbort",
        "sbSave",
        "laBez",
        "edvKey",
        "tsMaster",
        "edMaskenbez",
        "edListenbez",
        "edName1",
        "edName2",
        "edStrasse",
        "edLand_id",
        "edPlz",
        "edOrt",
        "edProvinz",
        "edTelefon",
        "edFax",
        "edTel_mobil",
        "edE_mail",
        "edPiva",
        "edCofi",
        "edWaehrung_id",
        "edStdlagernr",
        "edStdpreislnr",
        "edVorwahl",
        "edGeburtsort",
        "edGeburtsdatum",
        "edRegistrotribunale",
        "edCodeHandelskammer",
        "edKapital",
        "edURL",
        "cbPhysischePerson",
        "rgGeschlechtM",
        "rgGeschlechtW",
        "tsAdresseIta",
        "edName1_ita",
        "edName2_ita",
        "edStrasse_ita",
        "edOrt_ita",
        "laLand",
        "laPLZ",
        "laProvinz",
        "edFirmaID",
        "edFirmaIDSequenz"}},
      {"TfmFirmaSearch", {"pc", "tsGrid", "sbNew", "sbChange", "sbDelete"}},
  };
  const qdl::RecordClass* recordClass =
      qdl::RecordClassRegistry::Instance().Find(QStringLiteral("TFirma"));
  ASSERT_NE(recordClass, nullptr);
  EXPECT_EQ(recordClass->create(nullptr)->ClassName(), QStringLiteral("TFirma"));
  testsupport::expectFormsCarry(components);

  auto firma = qdl::createRecord<TFirma>();
  AddFullCompany();
  TfmFirmaEdit* form = OpenFromMainWindow(*firma);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle().section(QStringLiteral(" - "), 0, 0),
            QStringLiteral("Firmendaten"));
  EXPECT_EQ(form->pc->tabText(form->pc->indexOf(form->tsMaster)), QStringLiteral("Firmendaten"));
  EXPECT_EQ(form->pc->tabText(form->pc->indexOf(form->tsAdresseIta)),
            QStringLiteral("Italienische Adresse"));
  EXPECT_TRUE(form->pc->isTabVisible(form->pc->indexOf(form->tsMaster)));
  EXPECT_TRUE(form->pc->isTabVisible(form->pc->indexOf(form->tsAdresseIta)));
  EXPECT_FALSE(form->pc->isTabVisible(form->pc->indexOf(form->tsRechnungsversand)));
  EXPECT_EQ(form->pc->currentWidget(), form->tsMaster);
  EXPECT_TRUE(form->edMaskenbez->isVisible());
  // isHidden asks about the field itself; isVisible would also be false for a field that merely
  // sits on a page not shown.
  for (QWidget* hidden :
       {static_cast<QWidget*>(form->edFirmaID), static_cast<QWidget*>(form->edFirmaIDSequenz)})
    EXPECT_TRUE(hidden->isHidden());
}

TEST_F(CompanyFormsTest, MainWindowCaptionReadsTheFirstCompany) {
  EXPECT_FALSE(qdl::readCurrentCompany().has_value());
  AddFullCompany([](TFirma& f) { f.MASKENBEZ.clear(); });
  // The second company has 2030, so a read that took the wrong row would show in LfdJahr.
  AddFullCompany([](TFirma& f) { f.LFDJAHR = 2030; });
  const std::optional<qdl::CurrentCompany> company = qdl::readCurrentCompany();
  ASSERT_TRUE(company.has_value());
  // The caption names the stored MASKENBEZ, empty or not.
  EXPECT_TRUE(company->Maskenbez.isEmpty());
  EXPECT_EQ(company->LfdJahr, 2024);
}

// LoadCurrentCompany blocks in the modal window until it is closed, so the user's part is queued
// beforehand in a timer of 0 ms, which fires inside the window's event loop. Saving ends the first
// half with a new row, aborting ends the second with none.
TEST_F(CompanyFormsTest, EmptyTableAtStartOpensTheWindowModally) {
  // Saved: the start goes on with the new company.
  auto firma = qdl::createRecord<TFirma>();
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TfmFirmaEdit*>(
        qdl::FormRegistry::Instance().FindOpenForm(QStringLiteral("TfmFirmaEdit")));
    // A failed assertion in the lambda leaves just the lambda. opened is set after it, so a window
    // that was not found also shows outside.
    ASSERT_NE(form, nullptr);
    opened = true;
    EXPECT_EQ(form->EditMode, TEditMode::emNew);
    EXPECT_TRUE(form->IsModal);
    Type(form, form->edMaskenbez, QStringLiteral("Quendorlast"));
    Type(form, form->edName1, QStringLiteral("Verein Quendorlast"));
    Type(form, form->edLand_id, QStringLiteral("I"));
    Type(form, form->edWaehrung_id, QStringLiteral("EUR"));
    form->sbSaveClick();
  });
  ASSERT_TRUE(firma->LoadCurrentCompany(qdl::Interaction::Interactive));
  EXPECT_TRUE(opened);
  EXPECT_EQ(BaseConfig.FirmaCaption, QStringLiteral("Quendorlast"));
  EXPECT_EQ(BaseConfig.FirmaListName, QStringLiteral("Quendorlast"));
  EXPECT_EQ(BaseConfig.CurrentYear, 2024);
  // LISTENBEZ and LFDJAHR were not typed: the list name is the one offered from MASKENBEZ, and the
  // year is the computer's.
  EXPECT_EQ(Row(QStringLiteral("select MASKENBEZ, LISTENBEZ, NAME1, LAND_ID, WAEHRUNG_ID, "
                               "LFDJAHR from FIRMA")),
            QStringLiteral("Quendorlast|Quendorlast|Verein Quendorlast|%1|%2|2024")
                .arg(land)
                .arg(waehrung));
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
  // The closed window is removed before the second half looks for an open one by its class name.
  ProcessDeletes();

  // Closed without saving: no company, the start ends.
  database.execute(QStringLiteral("delete from FIRMA"));
  opened = false;
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TfmFirmaEdit*>(
        qdl::FormRegistry::Instance().FindOpenForm(QStringLiteral("TfmFirmaEdit")));
    ASSERT_NE(form, nullptr);
    opened = true;
    form->sbAbortClick();
  });
  EXPECT_FALSE(firma->LoadCurrentCompany(qdl::Interaction::Interactive));
  EXPECT_TRUE(opened);
  EXPECT_EQ(Row(QStringLiteral("select count(*) from FIRMA")), QStringLiteral("0"));
}

// The list name offered from the window name is replaced by what the user types into it, not
// added to, whether the field was reached by Tab or by a click that put the cursor somewhere in
// it; moving in the field first edits the offer instead.
TEST_F(CompanyFormsTest, OfferedListNameIsReplacedByTyping) {
  // One way of getting from the window name to the list name, then one input. typed holds plain
  // text or a control code standing for a key: \b for Backspace, \x7f for Delete, \x16 for paste.
  struct Case {
    const char* title;
    std::function<void(TfmFirmaEdit&)> reach;
    const char* typed;
    const char* result;
  };
  const Case cases[] = {
      {"Tab", [](TfmFirmaEdit& f) { QTest::keyClick(f.edMaskenbez, Qt::Key_Tab); }, "V", "V"},
      {"a click at its start",
       [](TfmFirmaEdit& f) {
         // The click lands near the left edge, so the cursor is in front of the Q, yet V replaces
         // the whole offer.
         QTest::mouseClick(f.edListenbez, Qt::LeftButton, {}, {4, 4});
       },
       "V", "V"},
      // Backspace and Delete edit the name where the click put the cursor, as in any text.
      {"a click, then Backspace",
       [](TfmFirmaEdit& f) {
         QTest::mouseClick(f.edListenbez, Qt::LeftButton, {}, {4, 4});
         // At the start Backspace would have nothing to remove, so End first moves the cursor
         // behind the last letter; Quendorlast then becomes Quendorlas.
         QTest::keyClick(f.edListenbez, Qt::Key_End);
       },
       "\b", "Quendorlas"},
      {"a click, then Delete",
       [](TfmFirmaEdit& f) {
         QTest::mouseClick(f.edListenbez, Qt::LeftButton, {}, {4, 4});
       },
       "\x7f", "uendorlast"},
      {"a click, then a paste",
       [](TfmFirmaEdit& f) {
         QApplication::clipboard()->setText(QStringLiteral("Verein "));
         QTest::mouseClick(f.edListenbez, Qt::LeftButton, {}, {4, 4});
       },
       "\x16", "Verein Quendorlast"},
      {"Tab, then End",
       [](TfmFirmaEdit& f) {
         QTest::keyClick(f.edMaskenbez, Qt::Key_Tab);
         // After Tab alone typing would replace the offer. End turns it into text being edited, so
         // " Verein" is appended.
         QTest::keyClick(f.edListenbez, Qt::Key_End);
       },
       " Verein", "Quendorlast Verein"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto firma = qdl::createRecord<TFirma>();
    firma->ShowEditForm(TEditMode::emNew, false);
    auto* form = dynamic_cast<TfmFirmaEdit*>(firma->fmEditForm());
    ASSERT_NE(form, nullptr);
    form->show();
    // focusWidget reports a field only while its window is active, so the window is made active
    // before the focus is set.
    QApplication::setActiveWindow(form);
    form->edMaskenbez->setFocus();
    // Real key events are sent here instead of Type, because the test depends on the focus moving
    // and on how the field takes keys.
    QTest::keyClicks(form->edMaskenbez, QStringLiteral("Quendorlast"));
    c.reach(*form);  // leaving runs the check
    ASSERT_EQ(QApplication::focusWidget(), form->edListenbez);
    // The offer must be in the field before the input, otherwise a result of V could also come
    // from an empty field.
    EXPECT_EQ(form->edListenbez->text(), QStringLiteral("Quendorlast"));
    // keyClicks sends characters, so the codes are first turned into presses of the real keys, and
    // paste into the platform's shortcut.
    if (QString::fromLatin1(c.typed) == QStringLiteral("\b"))
      QTest::keyClick(form->edListenbez, Qt::Key_Backspace);
    else if (QString::fromLatin1(c.typed) == QStringLiteral("\x7f"))
      QTest::keyClick(form->edListenbez, Qt::Key_Delete);
    else if (QString::fromLatin1(c.typed) == QStringLiteral("\x16"))
      QTest::keySequence(form->edListenbez, QKeySequence::Paste);
    else
      QTest::keyClicks(form->edListenbez, QString::fromLatin1(c.typed));
    EXPECT_EQ(form->edListenbez->text(), QString::fromLatin1(c.result));
    // The new company is unsaved, and closing its window must not stop at a question.
    form->AskOnClose = false;
    form->close();
    ProcessDeletes();
  }
}

// The three messages are there as soon as the window opens, before any field was left. Filling a
// field properly clears its message, and saving is refused while a required field is still empty.
TEST_F(CompanyFormsTest, NameCountryAndCurrencyAreRequired) {
  auto firma = qdl::createRecord<TFirma>();
  firma->ShowEditForm(TEditMode::emNew, false);
  auto* form = dynamic_cast<TfmFirmaEdit*>(firma->fmEditForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Message(form, form->edMaskenbez),
            QStringLiteral("Maskenbezeichnung darf nicht leer sein."))
      << "named as its field is captioned";
  EXPECT_EQ(Message(form, form->edLand_id), QStringLiteral("Das Land darf nicht leer sein."));
  EXPECT_EQ(Message(form, form->edWaehrung_id),
            QStringLiteral("Die Währung darf nicht leer sein."));

  Type(form, form->edMaskenbez, QStringLiteral("Quendorlast"));
  // Leaving the window name also fills the empty list name.
  EXPECT_EQ(form->edListenbez->text(), QStringLiteral("Quendorlast"));
  EXPECT_TRUE(Message(form, form->edMaskenbez).isEmpty());
  Type(form, form->edPlz, QStringLiteral("39100"));
  Type(form, form->edProvinz, QStringLiteral("BZ"));
  EXPECT_EQ(form->laPLZ->text(), QStringLiteral("39100"));
  EXPECT_EQ(form->laProvinz->text(), QStringLiteral("BZ"));

  form->sbSaveClick();
  // The box names the first field that failed and why.
  EXPECT_EQ(dialogs->texts, QStringList{form->MsgCheckInput +
                                        QStringLiteral("\r\nLand: Das Land darf nicht leer sein.")});
  EXPECT_EQ(Row(QStringLiteral("select count(*) from FIRMA")), QStringLiteral("0"));

  dialogs->texts.clear();
  Type(form, form->edLand_id, QStringLiteral("I"));
  EXPECT_EQ(form->laLand->text(), QStringLiteral("I"));
  Type(form, form->edWaehrung_id, QStringLiteral("EUR"));
  // A QPointer becomes null when its object is deleted, so the test can tell whether the save
  // already took the window away.
  const QPointer<TfmFirmaEdit> guard(form);
  form->sbSaveClick();
  ProcessDeletes();
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
  EXPECT_EQ(Row(QStringLiteral("select MASKENBEZ, LISTENBEZ, PLZ, PROVINZ, LAND_ID, WAEHRUNG_ID "
                               "from FIRMA")),
            QStringLiteral("Quendorlast|Quendorlast|39100|BZ|%1|%2").arg(land).arg(waehrung));
  if (guard) guard->close();
}

// The record is loaded with the second company on purpose, yet the window has to switch to the
// first. The save then has to write the changed fields, keep the untouched ones and leave the
// second row alone.
TEST_F(CompanyFormsTest, WindowEditsTheFirstCompanyAndStoresEveryField) {
  AddFullCompany([](TFirma& f) {
    f.NAME1 = QStringLiteral("Erste");
    f.PLZ = QStringLiteral("39100");
    f.PROVINZ = QStringLiteral("BZ");
    f.STDLAGERNR = 3;
    f.PHYSISCHEPERSON = 1;
    f.GESCHLECHT = QStringLiteral("W");
    f.GEBURTSDATUM = QDate(1970, 5, 17);
    f.KAPITAL = 10000.5;
    f.LFDDATUM = QDate(2024, 2, 1);
  });
  const int second = AddFullCompany([](TFirma& f) { f.NAME1 = QStringLiteral("Zweite"); });
  auto firma = qdl::createRecord<TFirma>();
  ASSERT_TRUE(firma->FindByID(second));
  TfmFirmaEdit* form = OpenFromMainWindow(*firma);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->EditMode, TEditMode::emChange);
  EXPECT_EQ(form->edName1->text(), QStringLiteral("Erste"));
  EXPECT_EQ(form->edLand_id->text(), QStringLiteral("I"));
  EXPECT_EQ(form->edWaehrung_id->text(), QStringLiteral("EUR"));
  EXPECT_EQ(form->laLand->text(), QStringLiteral("I"));
  EXPECT_EQ(form->laPLZ->text(), QStringLiteral("39100"));
  EXPECT_EQ(form->laProvinz->text(), QStringLiteral("BZ"));
  EXPECT_TRUE(form->cbPhysischePerson->isChecked());
  EXPECT_TRUE(form->rgGeschlechtW->isChecked());
  EXPECT_FALSE(form->rgGeschlechtM->isChecked());
  EXPECT_EQ(form->edGeburtsdatum->GetDateValue(), QDate(1970, 5, 17));
  EXPECT_EQ(form->edKapital->GetFloatValue(), 10000.5);
  // Filling the fields from the record must not count as a change.
  EXPECT_FALSE(form->IsMasterModified());

  form->rgGeschlechtM->click();
  form->cbPhysischePerson->click();
  Type(form, form->edKapital, QStringLiteral("250"));
  Type(form, form->edOrt_ita, QStringLiteral("Bolzano"));
  EXPECT_TRUE(form->IsMasterModified());
  const QPointer<TfmFirmaEdit> guard(form);
  form->sbSaveClick();
  ProcessDeletes();
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
  // The years and the current date are not this window's.
  EXPECT_EQ(Row(QStringLiteral("select NAME1, GESCHLECHT, PHYSISCHEPERSON, KAPITAL, ORT_ITA, "
                               "STDLAGERNR, GEBURTSDATUM, LFDJAHR, BHJAHR, LFDDATUM, RVS "
                               "from FIRMA order by ID")),
            QStringLiteral("Erste|M|0|250|Bolzano|3|1970-05-17|2024|2023|2024-02-01|1"));
  // RVS is 1 in the saved row and still 0 here, which shows that the second company was not
  // written.
  EXPECT_EQ(Row(QStringLiteral("select NAME1, RVS from FIRMA where ID = %1").arg(second)),
            QStringLiteral("Zweite|0"));
  if (guard) guard->close();
}

// X matches neither button, so both stay unchecked. The save is caused by another field and must
// leave X in place rather than write M, W or an empty text.
TEST_F(CompanyFormsTest, GenderStaysWhenNeitherButtonIsChecked) {
  AddFullCompany([](TFirma& f) { f.GESCHLECHT = QStringLiteral("X"); });
  auto firma = qdl::createRecord<TFirma>();
  TfmFirmaEdit* form = OpenFromMainWindow(*firma);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->rgGeschlechtM->isChecked());
  EXPECT_FALSE(form->rgGeschlechtW->isChecked());
  Type(form, form->edName2, QStringLiteral("Zusatz"));
  const QPointer<TfmFirmaEdit> guard(form);
  form->sbSaveClick();
  ProcessDeletes();
  EXPECT_EQ(Row(QStringLiteral("select NAME2, GESCHLECHT from FIRMA")), QStringLiteral("Zusatz|X"));
  if (guard) guard->close();
}

// The rights are stored under the class name TFirma and must be set before the window opens,
// because they decide its mode: without CanChange it comes up in emView, with saving disabled and
// the window name read-only.
TEST_F(CompanyFormsTest, OperatorWithoutChangeRightOnlyViewsTheCompany) {
  AddFullCompany();
  CreateUserCanList();
  TUserCan viewOnly;
  viewOnly.CanChange = false;
  viewOnly.CanNew = false;
  UserCanList->Set(QStringLiteral("TFirma"), viewOnly);
  auto firma = qdl::createRecord<TFirma>();
  TfmFirmaEdit* form = OpenFromMainWindow(*firma);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->EditMode, TEditMode::emView);
  EXPECT_FALSE(form->sbSave->isEnabled());
  EXPECT_TRUE(form->edMaskenbez->isReadOnly());
}

// The year is not typed; the window meets it in the stored row. 0 is let through, and the start
// replaces it later. 10000 is refused and the row keeps Quendorlast, while 2024 saves Neu.
TEST_F(CompanyFormsTest, WindowRefusesToStoreAYearNoDateCanHold) {
  const struct {
    int year;
    bool saved;
  } cases[] = {{0, true}, {10000, false}, {2024, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    database.execute(QStringLiteral("delete from FIRMA"));
    dialogs->texts.clear();
    AddFullCompany([&](TFirma& f) { f.LFDJAHR = c.year; });
    auto firma = qdl::createRecord<TFirma>();
    TfmFirmaEdit* form = OpenFromMainWindow(*firma);
    ASSERT_NE(form, nullptr);
    Type(form, form->edMaskenbez, QStringLiteral("Neu"));
    form->sbSaveClick();
    if (c.saved) {
      EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
    } else {
      EXPECT_EQ(dialogs->texts, QStringList{QStringLiteral(
                                    "Das laufende Jahr 10000 der Firma ist ungültig (erlaubt "
                                    "sind die Jahre 1 bis 9999). Die Firma wird nicht "
                                    "gespeichert.")});
      // The refused window still holds the typed change and must not ask about it when it goes.
      form->AskOnClose = false;
    }
    EXPECT_EQ(Row(QStringLiteral("select MASKENBEZ, LFDJAHR from FIRMA")),
              QStringLiteral("%1|%2")
                  .arg(c.saved ? QStringLiteral("Neu") : QStringLiteral("Quendorlast"))
                  .arg(c.year));
    // The record is released before the pending deletions run, so that this case is cleared away
    // before the next one fills the table again.
    firma.reset();
    ProcessDeletes();
  }
}

// Besides the columns and the missing actions, the test shows that an open list follows a write
// made by a record outside it.
TEST_F(CompanyFormsTest, SelectionListShowsKeyAndNameWithoutRecordActions) {
  AddFullCompany([](TFirma& f) { f.NAME1 = QStringLiteral("Erste"); });
  const int second = AddFullCompany([](TFirma& f) {
    f.VKey = QStringLiteral("ZWEI");
    f.NAME1 = QStringLiteral("Zweite");
  });
  auto firma = qdl::createRecord<TFirma>();
  firma->ShowForm(0);
  auto* form = dynamic_cast<TfmFirmaSearch*>(firma->fmSearchForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Firmenauswahl"));
  // This is a reference to the model's own rows, so the last check sees changes made after this
  // line.
  const grid::RowStore& store = form->dxDBGrid->QueryModel()->Store();
  ASSERT_EQ(store.RowCount(), 2);
  const int name = store.FieldIndex(QStringLiteral("NAME1"));
  EXPECT_EQ(store.Value(1, name).toString(), QStringLiteral("Zweite"));
  for (const char* column : {"dxDBGridVKEY", "dxDBGridNAME1"})
    EXPECT_NE(form->dxDBGrid->State().ColumnByName(QString::fromLatin1(column)), nullptr);

  QAbstractItemView* view = form->dxDBGrid->ActiveView();
  // One row is selected, so the actions cannot be disabled merely for lack of a selection.
  view->selectionModel()->select(form->dxDBGrid->QueryModel()->index(0, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  for (QAction* action : {form->acNew, form->acChange, form->acDelete}) {
    SCOPED_TRACE(action->objectName().toStdString());
    EXPECT_FALSE(action->isVisible());
    EXPECT_FALSE(action->isEnabled());
  }

  ASSERT_TRUE(firma->FindByID(second));
  firma->NAME1 = QStringLiteral("Umbenannt");
  // The field is assigned directly and not through a window, so the record is marked as changed by
  // hand before it is written.
  firma->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, firma->WriteData(), *firma);
  EXPECT_EQ(store.Value(1, name).toString(), QStringLiteral("Umbenannt"));
}

}  // namespace test_company_forms
