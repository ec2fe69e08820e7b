// The donation windows on a real database: the edit window's checks, payment entries, donor
// label and numbers; the list's filters, rows without donor, footer and group sums, and the
// clauses of its two mail merges.

#include "base/uClock.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uFormClasses.h"
#include "members/MembersService.h"
#include "members/fSpendeEdit.h"
#include "members/fSpendeSearch.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridFormat.h"
#include "platform/grid/GridGroupByBox.h"
#include "tests/members/MembersFormSupport.h"
#include "tests/members/MembersTestDatabase.h"
#include "tests/support/FormComponents.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace test_donations_forms {

using memberstest::processDeletes;
using memberstest::typeText;
using testing::ElementsAre;
using testing::IsEmpty;

// A fixed day for the clock. It lies after 24 November 2016, so a new donation left at its default
// date needs a way of payment, which several tests rely on.
const QDate kFormsToday(2024, 6, 15);

class DonationsForms : public testing::Test {
 protected:
  void SetUp() override {
    memberstest::membersApplication();
    // The clock is replaced before any window opens, because a new donation takes its date from
    // it. TearDown removes it again, so later tests in the same process do not run on this day.
    qdl::setClock([] { return QDateTime(kFormsToday, QTime(10, 30)); });
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerMembersArea();
    // Two languages and two donors, one in each: anna has DE and paul has IT. Filtering by either
    // language therefore leaves the donations of one donor.
    de = db.addLanguage("DE", 0);
    it = db.addLanguage("IT", 1);
    anna = db.addAddress("ANNA", "Muster", "Anna", de);
    paul = db.addAddress("PAUL", "Bauer", "Paul", it);
  }
  void TearDown() override {
    // Windows still waiting for deletion go first, while the messages and the clock they may need
    // are in place.
    processDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::setClock(nullptr);
  }

  // A donation stored by SQL; returns its ID.
  int donation(int number, int address, const QString& date, double amount, const QString& campaign,
               const QString& payment) {
    // The ID comes from the database's own generator, so it stays apart from other IDs drawn from
    // there, such as those of the trigger further down.
    const int id = db.value("select gen_id(G_COMMON_ID, 1) from RDB$DATABASE").toInt();
    // An address of 0 and an empty date become an unquoted null. The two texts are filled in by
    // one last arg call, which replaces %6 and %7 in a single pass, so a percent sign in the
    // campaign is not taken for a placeholder.
    db.execute(QStringLiteral("insert into SPENDE (ID, RVS, VKEY, ADRESSE_ID, DATUM, BETRAG, "
                              "AKTION, ZAHLUNGSART) values (%1, 0, %2, %3, %4, %5, '%6', '%7')")
                   .arg(id)
                   .arg(number)
                   .arg(address ? QString::number(address) : QStringLiteral("null"))
                   .arg(date.isEmpty() ? QStringLiteral("null") : u'\'' + date + u'\'')
                   .arg(amount)
                   .arg(campaign, payment));
    return id;
  }
  TfmSpendeEdit* open(TSpende& record, TEditMode mode) {
    record.ShowEditForm(mode, false);
    return dynamic_cast<TfmSpendeEdit*>(record.fmEditForm());
  }
  // Saves; true when the window closed.
  bool save(TfmSpendeEdit* form) {
    // The window deletes itself after a successful save, and processDeletes carries that out at
    // once. On true the caller's pointer is dangling and must not be used; on false the window is
    // still open with its input.
    const QPointer<TfmSpendeEdit> guard(form);
    form->sbSaveClick();
    processDeletes();
    return guard.isNull();
  }
  void closeIfOpen(TfmSpendeEdit* form) {
    // The window must still exist when this is called, since a guard made from a dangling pointer
    // protects nothing. The answer is set back to OK afterwards, so that later questions are not
    // answered with No.
    const QPointer<TfmSpendeEdit> guard(form);
    messages->answer = qdl::mrNo;  // no save at the close question
    if (guard) guard->close();
    processDeletes();
    messages->answer = qdl::mrOk;
  }
  TfmSpendeSearch* openList() {
    // The record stays in the fixture because the list works with it: the tests open edit windows
    // and look up rows through list_ while the list is on display.
    list_ = qdl::createRecord<TSpende>();
    list_->ShowForm(0);
    return dynamic_cast<TfmSpendeSearch*>(list_->fmSearchForm());
  }
  // A field's values in the list's rows as shown (memory mode), top to bottom.
  static QStringList shown(const TfmSpendeSearch& list, const QString& field) {
    // Rows are taken in the order the grid shows them, but each value is read from the store by
    // its row number there. An empty database field comes out as an empty text, as NAME1 does for
    // a donation without donor.
    const grid::MemoryModel* model = list.dxDBGrid->MemoryModel();
    const int index = model->Store().FieldIndex(field);
    QStringList values;
    for (const int row : model->VisibleRows())
      values << model->Store().Value(row, index).toString();
    return values;
  }
  // Compares the field name exactly, including its case, and gives null when the list has no such
  // column.
  static grid::Column* column(const TfmSpendeSearch& list, const char* field) {
    for (grid::Column* candidate : list.dxDBGrid->State().Columns())
      if (candidate->FieldName == QLatin1String(field)) return candidate;
    return nullptr;
  }

  memberstest::MembersDatabase db;
  std::shared_ptr<memberstest::RecordingMessages> messages =
      std::make_shared<memberstest::RecordingMessages>();
  // Declared after db and messages, so it is destroyed before them and the record never outlives
  // its database.
  std::unique_ptr<TSpende> list_;
  int de = 0;
  int it = 0;
  int anna = 0;
  int paul = 0;
};

TEST_F(DonationsForms, WindowsHaveTheirComponents) {
  const std::map<QString, QStringList> components{
      {"TfmSpendeSearch",
       {"pc", "tsGrid", "sbNew", "sbChange", "sbDelete", "edVKey", "edAdresse", "edName1",
        "edDatum_von", "edDatum_Bis", "edAktion", "cbZahlungsart", "edSprache_id"}},
      {"TfmSpendeEdit",
       {"paButton", "sbSave", "sbAbort", "edvKey", "edAdresse_Id", "laAdresse_id", "edDatum",
        "edBetrag", "edAktion", "edBetragineuro", "cbZahlungsart"}},
  };
  testsupport::expectFormsCarry(components);
  // Built without a record or a parent, just to read the captions, so the test has to delete both
  // windows itself.
  auto* list = new TfmSpendeSearch;
  EXPECT_EQ(list->windowTitle(), QStringLiteral("Übersicht Spende"));
  EXPECT_EQ(list->AcSeriendokument->text(), QStringLiteral("Seriendokument"));
  delete list;
  auto* edit = new TfmSpendeEdit;
  EXPECT_EQ(edit->windowTitle(), QStringLiteral("Spende Detail"));
  delete edit;
}

// From 24 November 2016 on a donation needs its way of payment; the first one gets number 1.
TEST_F(DonationsForms, PaymentIsRequiredFromTheTwentyFourthOfNovember2016) {
  struct Case {
    const char* date;
    int payment;  // entry of the list
    bool saves;
  };
  const Case cases[] = {
      {"23.11.2016", 0, true}, {"24.11.2016", 0, false}, {"24.11.2016", 2, true}, {"", 0, true}};
  // Counts successful saves only. A refused save must not use up a number: of the four cases three
  // are saved, and they get the numbers 1, 2 and 3.
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + std::to_string(c.payment));
    // Old messages are dropped so that the text printed on a failure belongs to this case.
    messages->texts.clear();
    auto record = qdl::createRecord<TSpende>();
    auto* form = open(*record, TEditMode::emNew);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->edDatum->GetDateValue(), kFormsToday) << "a new donation is dated today";
    EXPECT_TRUE(form->edvKey->isReadOnly());
    typeText(*form, form->edDatum, QString::fromLatin1(c.date));
    typeText(*form, form->edBetrag, QStringLiteral("10"));
    // The list's entries as the tests see them stored: 0 is saved as an empty text, 1 as "Bar", 2
    // as "Bank" and 3 as "Post".
    form->cbZahlungsart->setCurrentIndex(c.payment);
    EXPECT_EQ(save(form), c.saves) << messages->texts.join('\n').toStdString();
    if (c.saves) {
      EXPECT_EQ(record->VKey, QString::number(++number));
    } else {
      // A refused save leaves its reasons in the window's list of control messages; other entries
      // may stand beside the one about payment, so the test searches for it and does not expect it
      // to be alone.
      EXPECT_THAT(form->ControlMessages.size(), testing::Ge(1u));
      EXPECT_TRUE(std::any_of(
          form->ControlMessages.begin(), form->ControlMessages.end(), [](const auto& entry) {
            return entry.second == QStringLiteral("Zahlungsart darf nicht leer sein.");
          }));
      // Marked as every required field left empty is, in the colour its list is drawn with.
      EXPECT_NE(form->cbZahlungsart->palette().color(QPalette::Button),
                QApplication::palette().color(QPalette::Button));
      // Choosing an entry has to clear the mark at once, without another attempt to save.
      form->cbZahlungsart->setCurrentIndex(2);
      EXPECT_EQ(form->cbZahlungsart->palette().color(QPalette::Button),
                QApplication::palette().color(QPalette::Button))
          << "the mark goes with the choice";
      // Closed without saving, so the entry chosen just above never reaches the table and the rows
      // checked at the end come from the three saved cases.
      closeIfOpen(form);
    }
  }
  // The case without a date stores null, while a missing way of payment is stored as an empty
  // text. The number 2 belongs to the second attempt on 24 November, the one paid by "Bank".
  EXPECT_THAT(db.rows("select VKEY, DATUM, ZAHLUNGSART from SPENDE order by VKEY"),
              ElementsAre("1|2016-11-23|", "2|2016-11-24|Bank", "3|null|"));
}

// A stored text selects its entry in any case; one that no entry has is offered as it stands,
// counts as a way of payment and is written back unchanged.
TEST_F(DonationsForms, StoredPaymentTextsSelectTheirEntryOrStandAsTheirOwn) {
  struct Case {
    const char* stored;
    const char* shown;
    bool modified;
    const char* saved;
  };
  // "BANK" selects the entry "Bank", so the window's text differs from the stored one and the
  // record counts as modified before anyone types. "Scheck" matches no entry and is kept as it
  // stands, so nothing has changed.
  const Case cases[] = {{"Bank", "Bank", false, "Bank"},
                        {"BANK", "Bank", true, "Bank"},
                        {"Scheck", "Scheck", false, "Scheck"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Every case stores its donation under the same number 7, so the row of the case before has to
    // go first.
    db.execute("delete from SPENDE");
    const int id = donation(7, anna, "2020-05-01", 5, "Sommer", QString::fromLatin1(c.stored));
    auto record = qdl::createRecord<TSpende>();
    ASSERT_TRUE(record->FindByID(id));
    auto* form = open(*record, TEditMode::emChange);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cbZahlungsart->currentText(), QString::fromLatin1(c.shown));
    // Must be read before the campaign is typed, since that changes the record in every case.
    EXPECT_EQ(form->IsMasterModified(), c.modified);
    // The usual list has four entries; the unknown text "Scheck" is offered as a fifth.
    EXPECT_EQ(form->cbZahlungsart->count(), qstrcmp(c.stored, "Scheck") == 0 ? 5 : 4);
    // Gives the save something to write even where the stored payment text left the record
    // unchanged, so the check below sees what a real save makes of ZAHLUNGSART.
    typeText(*form, form->edAktion, QStringLiteral("Winter"));
    EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
    EXPECT_THAT(db.rows("select ZAHLUNGSART, AKTION from SPENDE"),
                ElementsAre(QString::fromLatin1(c.saved) + QStringLiteral("|Winter")));
  }
}

TEST_F(DonationsForms, DonorLabelUnknownKeyAndDonationWithoutDonor) {
  auto record = qdl::createRecord<TSpende>();
  auto* form = open(*record, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  // The field takes the address key; the label answers with the last name followed by the first
  // name.
  typeText(*form, form->edAdresse_Id, QStringLiteral("ANNA"));
  EXPECT_EQ(form->laAdresse_id->text(), QStringLiteral("Muster Anna"));
  form->cbZahlungsart->setCurrentIndex(1);

  // A key that names nobody is refused, not dropped.
  typeText(*form, form->edAdresse_Id, QStringLiteral("NIEMAND"));
  // The label is emptied but the typed key stays in the field, so the user can see and correct
  // what was refused. Dropping it would save the donation without a donor unnoticed.
  EXPECT_EQ(form->laAdresse_id->text(), QString());
  EXPECT_FALSE(save(form));
  EXPECT_EQ(form->edAdresse_Id->text(), QStringLiteral("NIEMAND"));

  // An empty field, unlike an unknown key, is a valid input: the donation is saved with a null
  // donor and gets number 1.
  typeText(*form, form->edAdresse_Id, QString());
  EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  EXPECT_THAT(db.rows("select VKEY, ADRESSE_ID, ZAHLUNGSART from SPENDE"),
              ElementsAre("1|null|Bar"));

  // Loaded with a donor, the label names it; a copy is saved under a new number.
  const int id = donation(5, paul, "2021-02-03", 30, "Ostern", "Post");
  // The same record object is filled again from donation 5, which the test inserted by SQL.
  ASSERT_TRUE(record->FindByID(id));
  form = open(*record, TEditMode::emCopy);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->laAdresse_id->text(), QStringLiteral("Bauer Paul"));
  EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  // The copy takes donor, amount and campaign from donation 5 and gets number 6, one above the
  // highest stored number; the gap from 2 to 4 is not filled. The condition on the donor leaves
  // out donation 1, saved above without one.
  EXPECT_THAT(db.rows(QStringLiteral("select VKEY, ADRESSE_ID, BETRAG, AKTION from SPENDE where "
                                     "ADRESSE_ID = %1 order by VKEY")
                          .arg(paul)),
              ElementsAre(QStringLiteral("5|%1|30|Ostern").arg(paul),
                          QStringLiteral("6|%1|30|Ostern").arg(paul)));
}

// Another seat saves the number the window drew between the draw and the window's insert, for
// the first `takes` inserts: a trigger whose autonomous transaction commits the same number first.
TEST_F(DonationsForms, NumbersAnotherSeatTookAreDrawnAfreshAndAFailedSaveDrawsAgainAtTheNextClick) {
  // TAKES says how many more inserts lose their number to the other seat. At 0 the trigger does
  // nothing, so the tests switch it on by an update.
  db.execute("create table OTHER_SEAT (TAKES integer)");
  db.execute("insert into OTHER_SEAT values (0)");
  // The trigger's own insert fires the trigger again; the check on 'anderer Platz' stops it there,
  // and "is distinct from" also holds for a campaign that is null. The inner transaction commits
  // the number before the outer insert goes on, so the window's row meets a number already stored.
  db.execute(
      "create trigger T_OTHER_SEAT for SPENDE before insert as begin "
      "if (new.AKTION is distinct from 'anderer Platz' and (select TAKES from OTHER_SEAT) > 0) "
      "then in autonomous transaction do begin "
      "update OTHER_SEAT set TAKES = TAKES - 1; "
      "insert into SPENDE (ID, RVS, VKEY, AKTION) values (gen_id(G_COMMON_ID, 1), 0, new.VKEY, "
      "'anderer Platz'); end end");
  const auto newDonation = [&](TSpende& record) {
    auto* form = open(record, TEditMode::emNew);
    if (form) {
      typeText(*form, form->edBetrag, QStringLiteral("10"));
      form->cbZahlungsart->setCurrentIndex(1);
    }
    return form;
  };

  // Two numbers taken: the same click saves under the third.
  db.execute("update OTHER_SEAT set TAKES = 2");
  // With TAKES at 2 the draws run 1, 2, 3: the first two are stored by the other seat before the
  // window's insert, the third goes through. The user sees none of this, so no message is
  // recorded.
  auto record = qdl::createRecord<TSpende>();
  auto* form = newDonation(*record);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  EXPECT_THAT(messages->texts, IsEmpty());
  EXPECT_EQ(record->VKey, QStringLiteral("3"));

  // Every number the click draws is taken: the save fails saying so, the field holds no number,
  // and the next click draws afresh and saves.
  db.execute("delete from SPENDE");
  // The emptied table makes the numbers start at 1 again, so the last number taken equals
  // kNumberDraws, which is the number the message has to name.
  db.execute(QStringLiteral("update OTHER_SEAT set TAKES = %1").arg(TCustomBase::kNumberDraws));
  record = qdl::createRecord<TSpende>();
  form = newDonation(*record);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(save(form));
  EXPECT_EQ(messages->texts,
            QStringList{QStringLiteral("Die Nummer %1 wurde inzwischen an einem anderen "
                                       "Arbeitsplatz vergeben. Speichern Sie bitte erneut; dabei "
                                       "wird die nächste freie Nummer vergeben.")
                            .arg(TCustomBase::kNumberDraws)});
  // 0 stands for "no number yet", which makes the next save draw one instead of trying the lost
  // number again.
  EXPECT_EQ(form->edvKey->text(), QStringLiteral("0"));
  messages->texts.clear();
  EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  // The failed click brought TAKES down to 0, so the first draw of the second click succeeds with
  // the number after the last one taken.
  EXPECT_EQ(record->VKey, QString::number(TCustomBase::kNumberDraws + 1));
  EXPECT_EQ(db.value("select count(*) from SPENDE where AKTION = 'anderer Platz'").toInt(),
            TCustomBase::kNumberDraws);
  // The other seat's rows plus the one donation of the window: the failed save left no row of its
  // own behind.
  EXPECT_EQ(db.value("select count(*) from SPENDE").toInt(), TCustomBase::kNumberDraws + 1);
}

// A new donation nobody typed into closes without the question, also after its save was refused
// (a way of payment is required today); once something is typed, or another date, it asks.
TEST_F(DonationsForms, AnUntouchedNewDonationClosesWithoutAskingEvenAfterARefusedSave) {
  // The question is recognised by its exact wording, so a change to the text in the program has to
  // be made here too.
  const QString ask = QStringLiteral("Möchten Sie die Änderungen speichern?");
  struct Case {
    const char* title;
    std::function<void(TfmSpendeEdit&)> type;
    bool asks;
  };
  // The last case types a day before the one the clock gives, so the field really differs from its
  // default of 15.06.2024.
  const Case cases[] = {
      {"untouched", [](TfmSpendeEdit&) {}, false},
      {"an amount", [](TfmSpendeEdit& f) { typeText(f, f.edBetrag, QStringLiteral("10")); }, true},
      {"another date",
       [](TfmSpendeEdit& f) { typeText(f, f.edDatum, QStringLiteral("14.06.2024")); }, true},
  };
  for (const Case& c : cases) {
    for (const bool refusedSave : {false, true}) {
      SCOPED_TRACE(std::string(c.title) + (refusedSave ? ", after a refused save" : ""));
      auto record = qdl::createRecord<TSpende>();
      auto* form = open(*record, TEditMode::emNew);
      ASSERT_NE(form, nullptr);
      c.type(*form);
      // No case chooses a way of payment and each date lies after the rule begins, so the save is
      // refused every time. The refusal must not by itself turn an untouched donation into a
      // changed one.
      if (refusedSave) {
        EXPECT_FALSE(save(form));
      }
      // The refused save may have recorded a message of its own; clearing the list leaves just
      // what the closing brings up.
      messages->texts.clear();
      closeIfOpen(form);
      EXPECT_EQ(messages->texts.contains(ask), c.asks) << messages->texts.join('\n').toStdString();
    }
  }
  // The closing question is answered with No and the saves were refused, so none of the six
  // windows may have stored anything.
  EXPECT_THAT(db.rows("select ID from SPENDE"), IsEmpty());
}

// Each filter as the condition it gives, run on Firebird.
TEST_F(DonationsForms, ListFiltersFindTheirDonations) {
  // The rows are chosen to test letter case and limits: "BANK" beside "Bank", "sommer" beside
  // "Sommerfest", a donation without donor, and dates that fall exactly on the limits used below.
  donation(1, anna, "2024-01-10", 10, "Sommerfest", "Bar");
  donation(2, paul, "2024-02-20", 20, "Winter", "BANK");
  donation(3, 0, "2024-03-30", 30, "sommer", "Post");
  donation(4, anna, "2023-12-31", 40, "Ostern", "Bank");
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  struct Case {
    const char* name;
    std::function<void(TfmSpendeSearch&)> set;
    QStringList numbers;
  };
  // Both date limits include their own day: from 20.02.2024 keeps donation 2, dated that day, and
  // up to 10.01.2024 keeps donation 1 as well as 4 from the year before. "SOMMER" finds 1 and 3
  // whatever their case.
  const std::vector<Case> cases{
      {"none", [](TfmSpendeSearch&) {}, {"1", "2", "3", "4"}},
      {"number", [](TfmSpendeSearch& l) { l.edVKey->setText("3"); }, {"3"}},
      {"address", [](TfmSpendeSearch& l) { l.edAdresse->setText("an"); }, {"1", "4"}},
      {"name", [](TfmSpendeSearch& l) { l.edName1->setText("bau"); }, {"2"}},
      {"from", [](TfmSpendeSearch& l) { l.edDatum_von->setText("20.02.2024"); }, {"2", "3"}},
      {"to", [](TfmSpendeSearch& l) { l.edDatum_Bis->setText("10.01.2024"); }, {"1", "4"}},
      {"campaign", [](TfmSpendeSearch& l) { l.edAktion->setText("SOMMER"); }, {"1", "3"}},
      {"payment", [](TfmSpendeSearch& l) { l.cbZahlungsart->setCurrentIndex(2); }, {"2", "4"}},
      {"language",
       [this](TfmSpendeSearch& l) {
         // The test sets the language's ID along with its text. Paul is the one donor with IT, so
         // donation 2 remains.
         l.edSprache_id->setText("IT");
         l.edSprache_id->LookupID = it;
       },
       {"2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filters are cleared before each case, as a condition left over from the case before would
    // narrow the result further.
    for (TEnhEdit* edit : {list->edVKey, list->edAdresse, list->edName1, list->edDatum_von,
                           list->edDatum_Bis, list->edAktion, list->edSprache_id})
      edit->Clear();
    list->cbZahlungsart->setCurrentIndex(0);
    c.set(*list);
    list->sbStartFilterClick();
    EXPECT_EQ(shown(*list, "VKEY"), c.numbers);
  }
  EXPECT_THAT(messages->texts, IsEmpty());
  list->close();
}

// The donor is joined outer: a donation without one stays listed after "Filter anwenden", and
// a saved donation's row is refreshed with its donor.
TEST_F(DonationsForms, DonationWithoutDonorStaysListedAndSavedRowsAreRefreshed) {
  donation(1, 0, "2024-01-10", 10, "Sommer", "Bar");
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  list->sbStartFilterClick();
  // Searching with no filter set must not drop the row for its missing address.
  EXPECT_EQ(shown(*list, "VKEY"), QStringList{"1"});

  // Opened on the list's own record, so that the save can reach the open list. The new row is
  // expected there without another click on the filter.
  auto* form = open(*list_, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  typeText(*form, form->edAdresse_Id, QStringLiteral("ANNA"));
  typeText(*form, form->edBetrag, QStringLiteral("2,5"));
  form->cbZahlungsart->setCurrentIndex(3);
  ASSERT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  EXPECT_EQ(shown(*list, "VKEY"), (QStringList{"1", "2"}));
  EXPECT_EQ(shown(*list, "NAME1"), (QStringList{"", "Muster"}));
  EXPECT_EQ(shown(*list, "ZAHLUNGSART"), (QStringList{"Bar", "Post"}));
  // The new row is also the selected one, so the user sees which donation was just saved.
  EXPECT_EQ(list->GetSelectedID(), list_->ID);

  // A donor that names no address (written by another program): the row refreshes without
  // donor columns.
  const int id = list_->ID;
  db.execute(QStringLiteral("update SPENDE set ADRESSE_ID = 999999 where ID = %1").arg(id));
  ASSERT_TRUE(list_->FindByID(id));
  // The change was made by SQL, past any window, so the test asks for the refresh itself. The
  // donor's name must disappear from the row while the row stays.
  list->RefreshEditedRow(true);
  EXPECT_EQ(shown(*list, "NAME1"), (QStringList{"", ""}));
  list->sbStartFilterClick();
  EXPECT_EQ(shown(*list, "VKEY"), (QStringList{"1", "2"}));
  list->close();
}

// A donation changed from a long list: the saved row is the focused and only selected one and
// in sight, and the list keeps its columns as they were, the numbers right-aligned (the
// record's number, a text, would have turned the whole column into texts on the left).
TEST_F(DonationsForms, ASavedRowIsSelectedInSightAndTheListKeepsItsAlignment) {
  // Sixty rows do not fit into the small window set below, so number 58 lies out of sight while
  // the list stands at its top. The amount equals the number.
  for (int number = 1; number <= 60; ++number)
    donation(number, anna, "2024-01-10", number, "Sommer", "Bar");
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  list->resize(900, 420);
  // The list has to be shown, because the check at the end needs the real position of the row in
  // the view.
  list->show();
  list->sbStartFilterClick();
  QAbstractItemView* view = list->dxDBGrid->ActiveView();
  const auto& columns = list->dxDBGrid->State().Columns();
  // Maps each field to its position among the grid's columns, which serves as the column index in
  // the view's model.
  std::map<QString, int> at;
  for (size_t i = 0; i < columns.size(); ++i) at[columns[i]->FieldName] = static_cast<int>(i);
  // Collects the alignment of a column over all its rows. A single value is reported as it is and
  // a mixture as -1, so one row aligned differently, such as the refreshed one, is enough to
  // change the result.
  const auto alignments = [&] {
    QStringList seen;
    for (const char* field : {"VKEY", "BETRAG", "NAME1"}) {
      QSet<int> flags;
      for (int row = 0; row < view->model()->rowCount(); ++row)
        flags << static_cast<int>(view->model()
                                      ->index(row, at.at(QString::fromLatin1(field)))
                                      .data(Qt::TextAlignmentRole)
                                      .value<Qt::Alignment>());
      seen << QStringLiteral("%1:%2")
                  .arg(QLatin1String(field))
                  .arg(flags.size() == 1 ? *flags.begin() : -1);
    }
    return seen;
  };
  const auto widths = [&] {
    QCoreApplication::processEvents();  // a fit the rows asked for runs first
    QList<int> seen;
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i]->Visible) seen << columns[i]->Width;
    return seen;
  };
  const QList<int> widthsBefore = widths();
  const QStringList before = alignments();
  // Fixes the starting point: right-aligned and vertically centred, 2 + 128, so "VKEY:130".
  // Without it a column already on the left would pass the comparison below.
  ASSERT_EQ(before.value(0), QStringLiteral("VKEY:%1").arg(int(Qt::AlignRight | Qt::AlignVCenter)));
  // Puts row 58 out of sight before the save, so that finding it in view afterwards is the work of
  // the save and not of an earlier scroll.
  view->scrollToTop();

  ASSERT_TRUE(list_->FindByVKey(QStringLiteral("58"), false, true));
  const int saved = list_->ID;
  auto* form = open(*list_, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  typeText(*form, form->edBetrag, QStringLiteral("99,5"));
  ASSERT_TRUE(save(form)) << messages->texts.join('\n').toStdString();

  EXPECT_EQ(alignments(), before);
  EXPECT_EQ(widths(), widthsBefore);
  // A count of 1 together with the ID shows that the selection moved to the saved row and did not
  // merely grow by it.
  EXPECT_EQ(list->GetSelectedCount(), 1);
  EXPECT_EQ(list->GetSelectedID(), saved);
  const QModelIndex current = view->currentIndex();
  ASSERT_TRUE(current.isValid());
  // The current cell may lie in any column, so the number is read from the VKEY column of the same
  // row.
  EXPECT_EQ(current.siblingAtColumn(at.at(QStringLiteral("VKEY"))).data().toString(),
            QStringLiteral("58"));
  // The middle of the cell is tested, so a row cut off slightly at the edge still counts as
  // visible.
  EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(current).center()))
      << "the saved row lies outside the list's view";
  list->close();
}

TEST_F(DonationsForms, FooterAndGroupFootersSumTheAmounts) {
  // The amounts add up to 10.25 + 1000 + 5 = 1015.25, and by campaign to 15.25 for "Sommer" and
  // 1000 for "Winter". The third has no donor and must still be counted.
  donation(1, anna, "2024-01-10", 10.25, "Sommer", "Bar");
  donation(2, paul, "2024-02-20", 1000, "Winter", "Bank");
  donation(3, 0, "2024-03-30", 5, "Sommer", "Post");
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  list->sbStartFilterClick();
  const grid::MemoryModel* model = list->dxDBGrid->MemoryModel();
  grid::Column* amount = column(*list, "BETRAG");
  ASSERT_NE(amount, nullptr);
  EXPECT_TRUE(amount->IsMoney());
  EXPECT_EQ(grid::formatValue(1015.25, amount->DisplayFormat), QStringLiteral("1.015,25"));
  EXPECT_DOUBLE_EQ(model->TotalSummary(amount).toDouble(), 1015.25);

  // Grouped through the header's menu, named in the group-by box.
  grid::GroupByBox* box = list->dxDBGrid->GroupBox();
  ASSERT_NE(box, nullptr);
  // Asks whether the box would be seen if the list were, so the answer does not depend on the list
  // being on the screen.
  EXPECT_TRUE(box->isVisibleTo(list));
  EXPECT_THAT(box->Captions(), IsEmpty());
  list->dxDBGrid->GroupBy(column(*list, "AKTION"));
  EXPECT_THAT(box->Captions(), ElementsAre("Aktion"));
  // Once grouped, the top level of the model holds one row per campaign instead of the three
  // donations; after ungrouping it is back to three.
  ASSERT_EQ(model->rowCount(), 2);
  QStringList groups;
  for (int row = 0; row < model->rowCount(); ++row) {
    const QModelIndex group = model->index(row, 0);
    groups << model->GroupValue(group).toString() + u'=' +
                  QString::number(model->GroupSummary(group, amount).toDouble());
  }
  EXPECT_THAT(groups, ElementsAre("Sommer=15.25", "Winter=1000"));
  // Grouping must leave the total as it was: the group rows are not added to it.
  EXPECT_DOUBLE_EQ(model->TotalSummary(amount).toDouble(), 1015.25);
  // The box's button takes the column out of the grouping again.
  box->findChild<QToolButton*>(QStringLiteral("GroupBydxDBGridAKTION"))->click();
  EXPECT_TRUE(list->dxDBGrid->State().GroupItems().empty());
  EXPECT_EQ(model->rowCount(), 3);
  list->close();
}

// Both clauses go to the mail merge as the rows they name: the list's filter (every donation
// without one), or the marked donations in IN lists the server accepts.
TEST_F(DonationsForms, MailMergeClausesNameTheListOrTheMarkedDonations) {
  auto count = [this](const QString& clause) {
    // The two clauses differ in form, so "where" is put in front if it is not already there. The
    // outer join keeps donations without a donor in the count and makes address columns available
    // to the clause.
    const QString where = clause.trimmed().startsWith(QLatin1String("where"), Qt::CaseInsensitive)
                              ? clause
                              : QStringLiteral("where ") + clause;
    return db
        .value(QStringLiteral("select count(*) from Spende left outer join adresse on "
                              "adresse.id = spende.adresse_id ") +
               where)
        .toInt();
  };
  // 1700 donations without donor, inserted in one block on the server: numbers 1 to 1600 belong to
  // "Sommer", the last 100 to "Winter".
  db.execute(QStringLiteral(
      "execute block as declare n integer = 1; begin while (n <= 1700) do begin "
      "insert into SPENDE (ID, RVS, VKEY, BETRAG, AKTION) values (gen_id(G_COMMON_ID, 1), 0, "
      ":n, 1, iif(:n <= 1600, 'Sommer', 'Winter')); n = n + 1; end end"));
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  // Taken before any filter is applied, so the clause has to name every donation and still be
  // valid SQL.
  EXPECT_EQ(count(qdl::donationListMergeClause(list->CurrentWhere)), 1700);
  list->edAktion->setText(QStringLiteral("Sommer"));
  list->sbStartFilterClick();
  EXPECT_EQ(count(qdl::donationListMergeClause(list->CurrentWhere)), 1600);

  list->acSelectAllExecute();
  const QStringList marked = list->GetSelectedIDs();
  // Firebird has long limited a single IN list to 1500 values. 1600 marked rows go beyond that, so
  // the clause works just if the IDs are spread over more than one list.
  ASSERT_EQ(marked.size(), 1600);
  EXPECT_EQ(count(qdl::donationSelectionMergeClause(marked, list->GetSelectedID())), 1600);
  const int focused = list->GetSelectedID();
  // With nothing marked the clause falls back to the focused row, so exactly one donation is named
  // instead of none or all.
  EXPECT_EQ(count(qdl::donationSelectionMergeClause({}, focused)), 1);
  list->close();
}

}  // namespace test_donations_forms
