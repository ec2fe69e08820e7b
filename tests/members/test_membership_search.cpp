// The membership list on a real database: its filters and joins, the deletion of open dues
// outside a membership's time, the deactivation with its mail, and the card export.

#include "base/uClock.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uFormClasses.h"
#include "members/MemberAddressFilter.h"
#include "members/MembersService.h"
#include "members/MembershipActions.h"
#include "members/fMitgliedschaftSearch.h"
#include "platform/office/uPrivateFolders.h"
#include "platform/office/uSendMail.h"
#include "tests/members/MembersFormSupport.h"
#include "tests/members/MembersTestDatabase.h"
#include "tests/support/FileReading.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace test_membership_search {

using memberstest::listValues;
using memberstest::processDeletes;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Memberships in these tests leave on this date, the day before or the day after, to pin the
// limits of active and not active.
const QDate kSearchToday(2024, 6, 15);

// Opens the real list form on a test database. membership() writes the data, openList() shows the
// form, and the tests set its fields or trigger its actions, then check the visible rows, the
// recorded messages and the tables.
class MembershipsSearch : public testing::Test {
 protected:
  void SetUp() override {
    memberstest::membersApplication();
    qdl::setClock([] { return QDateTime(kSearchToday, QTime(10, 30)); });
    // Message boxes go to the recorder, so no dialog waits for a click; tests read them from
    // messages->texts and set the reply to a question in messages->answer.
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerMembersArea();
    // The same year as kSearchToday, so that a filter for this year means 2024 whichever of the
    // two it reads.
    BaseConfig.CurrentYear = 2024;
    de = db.addLanguage("DE", 0);
    it = db.addLanguage("IT", 1);
  }
  void TearDown() override {
    // Comes first so that closed forms waiting for deletion are destroyed while the message
    // service and the clock are still in place.
    processDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::setClock(nullptr);
    // The chooser is static, and a test may store a lambda there that refers to its own local
    // variables; it must not survive the test.
    TfmMitgliedschaftSearch::CardFileChooser = {};
  }

  // Filled by position. The due date is separate from the year, so a test can place it anywhere,
  // whether inside the period or not.
  struct Due {
    int year;     // the period's calendar year
    QDate dueOn;  // due date
    int paid;
  };
  // A membership with its main person (address key) and further persons; returns its ID.
  int membership(int number, const QString& district, const QString& main, const QDate& left,
                 int kind, const std::vector<Due>& dues, const QStringList& others = {}) {
    auto record = qdl::createRecord<TMitgliedschaft>();
    record->VKey = QString::number(number);
    // The key must already exist: an unknown district finds no row, and toInt then turns the empty
    // result into 0 without complaint. The lookup of addresses below works the same way.
    record->BEZIRK_ID =
        db.value(QStringLiteral("select ID from BEZIRK where VKEY = '%1'").arg(district)).toInt();
    record->ART_MITGLIEDSCHAFT = kind;
    record->AUFNAHMEDATUM = QDate(2020, 1, 1);
    record->SetModified(true);
    // Each person gets the same exit date, so the membership's own exit date, which is derived
    // from its persons, becomes left as well. Tests that need differing dates change them later by
    // SQL.
    auto person = [&](const QString& key, int isMain) {
      record->Adressen->NewRow();
      record->Adressen->ADRESSE_ID =
          db.value(QStringLiteral("select ID from ADRESSE where VKEY = '%1'").arg(key)).toInt();
      record->Adressen->HAUPTADRESSE = isMain;
      record->Adressen->AUSTRITTSDATUM = left;
      record->Adressen->PostRow();
    };
    // The main person is written first and the others follow in the given order, which the card
    // export test relies on.
    person(main, 1);
    for (const QString& key : others) person(key, 0);
    for (const Due& due : dues) {
      record->Faelligkeiten->NewRow();
      record->Faelligkeiten->BESCHREIBUNG = QStringLiteral("Beitrag");
      record->Faelligkeiten->GUELTIG_VON = QDate(due.year, 1, 1);
      record->Faelligkeiten->GUELTIG_BIS = QDate(due.year, 12, 31);
      record->Faelligkeiten->FAELLIGKEITSDATUM = due.dueOn;
      record->Faelligkeiten->BEZAHLT = due.paid;
      record->Faelligkeiten->PostRow();
    }
    // EXPECT, because the function has to return a value; after a failure the test carries on.
    EXPECT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    return record->ID;
  }
  // Opens the list through a membership record, as the program does. The result is null if the
  // form is of another class, so callers check it. The pointer is not the caller's to delete; the
  // record stays in list_ for as long as the form is used.
  TfmMitgliedschaftSearch* openList() {
    list_ = qdl::createRecord<TMitgliedschaft>();
    list_->ShowForm(0);
    return dynamic_cast<TfmMitgliedschaftSearch*>(list_->fmSearchForm());
  }

  memberstest::MembersDatabase db;
  // Shared with the message service, so the test can still read the texts that the service has
  // recorded.
  std::shared_ptr<memberstest::RecordingMessages> messages =
      std::make_shared<memberstest::RecordingMessages>();
  // Declared after the database and the messages, and therefore destroyed before them.
  std::unique_ptr<TMitgliedschaft> list_;
  int de = 0;
  int it = 0;
};

// Five memberships that the filters tell apart.
class MembershipsSearchFilters : public MembershipsSearch {
 protected:
  void SetUp() override {
    // Goes first: the addresses below need the language IDs that the base class sets.
    MembershipsSearch::SetUp();
    // The districts must be there before membership() looks them up by key.
    for (const char* district : {"NORD", "SUED", "OST"}) db.addDistrict(district);
    db.addAddress("ANNA", "Muster", "Anna", de);
    db.addAddress("PAUL", "Rossi", "Paul", it);
    db.addAddress("GINA", "Verdi", "Gina", it);
    db.addAddress("TOT", "Alt", "Otto", de);
    db.addAddress("LUCA", "Bianchi", "Luca", it);
    db.execute("update ADRESSE set IS_VERSTORBEN = 1 where VKEY = 'TOT'");
    db.execute("update ADRESSE set EMAIL = 'anna@example.org' where VKEY = 'ANNA'");
    for (const char* property : {"Schule", "Sport"})
      db.execute(QStringLiteral("insert into EIGENSCHAFT (ID, RVS, VKEY, IS_INAKTIV) values "
                                "(gen_id(G_COMMON_ID, 1), 0, '%1', 0)")
                     .arg(QString::fromLatin1(property)));
    // Joins one address and one property by their keys. A misspelt key inserts no row and raises
    // no error, so it would show only in the filter results.
    const auto tag = [&](const char* address, const char* property) {
      db.execute(QStringLiteral("insert into ADRESSE_EIGENSCHAFT (ID, RVS, ADRESSE_ID, "
                                "EIGENSCHAFT_ID) select gen_id(G_COMMON_ID, 1), 0, a.ID, e.ID "
                                "from ADRESSE a, EIGENSCHAFT e where a.VKEY = '%1' and e.VKEY = "
                                "'%2'")
                     .arg(QString::fromLatin1(address), QString::fromLatin1(property)));
    };
    // ANNA has Schule, LUCA has Sport and only PAUL has both, which tells the OR filter from the
    // AND filter.
    tag("ANNA", "Schule");
    tag("PAUL", "Schule");
    tag("PAUL", "Sport");
    tag("LUCA", "Sport");
    // Two open dues, 2024 and 2023; the one for 2022 is paid and must not be counted.
    membership(1, "NORD", "ANNA", {}, 0,
               {{2024, QDate(2024, 2, 28), 0},
                {2023, QDate(2023, 2, 28), 0},
                {2022, QDate(2022, 2, 28), 1}});
    // The only membership of kind 1 and the only one that is paid for 2024.
    membership(2, "SUED", "PAUL", {}, 1, {{2024, QDate(2024, 2, 28), 1}});
    // Left yesterday, so it is the one that is no longer active.
    membership(3, "NORD", "GINA", kSearchToday.addDays(-1), 0, {});
    // The main person is deceased, which hides the membership until the filter asks for the
    // deceased.
    membership(4, "OST", "TOT", {}, 0, {});
    // Leaves today and still belongs to the active ones in the list. It has four open dues, so it
    // differs from membership 1 in an exact count of two.
    membership(5, "SUED", "LUCA", kSearchToday, 0,
               {{2021, QDate(2021, 2, 28), 0},
                {2022, QDate(2022, 2, 28), 0},
                {2023, QDate(2023, 3, 1), 0},
                {2024, QDate(2024, 2, 28), 0}});
  }
};

TEST_F(MembershipsSearchFilters, OpensOnActiveMembershipsOfLivingMainPersons) {
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->windowTitle(), QStringLiteral("Übersicht Mitgliedschaft (nur Hauptmitglieder)"));
  // Number 3 is missing because it ended yesterday, number 4 because its main person has died.
  // Number 5 ends today and is still listed, whereas IsActiveMember already says no on the day of
  // exit.
  EXPECT_THAT(listValues(*list, "VKEY"), ElementsAre("1", "2", "5"));
  EXPECT_THAT(listValues(*list, "ADRESSE_KUERZEL"), ElementsAre("ANNA", "PAUL", "LUCA"));
  // One value for each listed membership, in the order 1, 2, 5. The paid due of 2022 is left out
  // for membership 1.
  EXPECT_THAT(listValues(*list, "OFFENEFAELLIGKEITEN"), ElementsAre("2", "0", "4"));
  list->close();
}

TEST_F(MembershipsSearchFilters, ASavedMembershipCountsItsOpenDuesAsAFilterRunWould) {
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  // Paul's membership gets an open due, saved through the list's record as its window does.
  ASSERT_TRUE(list_->FindByVKey(QStringLiteral("2"), false, true));
  // The due is for 2023, since membership 2 already has its paid one for 2024; its open count
  // should go from 0 to 1.
  list_->Faelligkeiten->NewRow();
  list_->Faelligkeiten->BESCHREIBUNG = QStringLiteral("Beitrag");
  list_->Faelligkeiten->GUELTIG_VON = QDate(2023, 1, 1);
  list_->Faelligkeiten->GUELTIG_BIS = QDate(2023, 12, 31);
  list_->Faelligkeiten->FAELLIGKEITSDATUM = QDate(2023, 2, 28);
  list_->Faelligkeiten->BEZAHLT = 0;
  list_->Faelligkeiten->PostRow();
  list_->SetModified(true);
  ASSERT_EQ(list_->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  // Checked before the filter runs again, so the new count must come from the save itself. The
  // same expectation after the click proves that both ways of counting agree.
  EXPECT_THAT(listValues(*list, "OFFENEFAELLIGKEITEN"), ElementsAre("2", "1", "4"));
  list->sbStartFilterClick();
  EXPECT_THAT(listValues(*list, "OFFENEFAELLIGKEITEN"), ElementsAre("2", "1", "4"));
  // Neither the save nor the new search may have shown a message.
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join(u'\n').toStdString();
}

TEST_F(MembershipsSearchFilters, EachFilterAndJoinNarrowsTheList) {
  struct Case {
    const char* name;
    std::function<void(TfmMitgliedschaftSearch&)> set;
    QStringList expected;
  };
  // Ticks the property whose second column shows the key. A key that is not in the tree ticks
  // nothing, and the case would then run without the filter.
  const auto property = [](TfmMitgliedschaftSearch& list, const char* key) {
    for (int row = 0; row < list.Zusatz->cxGridEigenschaft->topLevelItemCount(); ++row)
      if (list.Zusatz->cxGridEigenschaft->topLevelItem(row)->text(1) == QLatin1String(key))
        list.Zusatz->cxGridEigenschaft->topLevelItem(row)->setCheckState(1, Qt::Checked);
  };
  // Each case starts from the default list 1, 2, 5 and changes only what it names. That is why
  // "nord;Ost" finds just 1: number 3 has ended and number 4 is deceased. "all" brings back 3 but
  // not 4, as the status does not lift the filter on the deceased. Each admission is on 1 January
  // 2020, so a start one day later finds nothing.
  const std::vector<Case> cases{
      {"number", [](auto& l) { l.edVKey->setText("2"); }, {"2"}},
      {"address key, any case", [](auto& l) { l.edAdresse->setText("an"); }, {"1"}},
      {"name", [](auto& l) { l.edName1->setText("ROS"); }, {"2"}},
      {"e-mail", [](auto& l) { l.Zusatz->edEmail->setText("anna@"); }, {"1"}},
      {"admission from", [](auto& l) { l.edAufnahmedatum_von->setText("02.01.2020"); }, {}},
      {"exit from", [](auto& l) { l.edAustrittsdatum_von->setText("15.06.2024"); }, {"5"}},
      {"all", [](auto& l) { l.cbStatus->setCurrentIndex(0); }, {"1", "2", "3", "5"}},
      {"not active", [](auto& l) { l.cbStatus->setCurrentIndex(2); }, {"3"}},
      {"single persons", [](auto& l) { l.cbArt_Mitgliedschaft->setCurrentIndex(2); }, {"2"}},
      {"paid this year", [](auto& l) { l.cbBezahlt->setCurrentIndex(1); }, {"2"}},
      {"unpaid this year", [](auto& l) { l.cbBezahlt->setCurrentIndex(2); }, {"1", "5"}},
      {"deceased", [](auto& l) { l.Zusatz->cbVerstorben->setCurrentIndex(1); }, {"4"}},
      {"districts A;B", [](auto& l) { l.Zusatz->edBEZIRK->setText("nord;Ost"); }, {"1"}},
      {"district", [](auto& l) { l.Zusatz->edBEZIRK->setText("sued"); }, {"2", "5"}},
      {"language",
       [](auto& l) {
         // setText alone does not leave the field, so the test sends the exit signal itself to
         // have the typed key taken over.
         l.Zusatz->edSprache_id->setText("DE");
         emit l.Zusatz->edSprache_id->OnExit();
       },
       {"1"}},
      {"properties with OR",
       [&](auto& l) {
         // ANNA and PAUL have Schule, PAUL and LUCA have Sport; either one is enough, which gives
         // 1, 2 and 5.
         property(l, "Schule");
         property(l, "Sport");
       },
       {"1", "2", "5"}},
      {"properties with AND",
       [&](auto& l) {
         // With AND only PAUL remains, the one address that has both properties.
         l.Zusatz->rbUnd->setChecked(true);
         property(l, "Schule");
         property(l, "Sport");
       },
       {"2"}},
      {"two open dues, all", [](auto& l) { l.edOffeneFaelligkeiten->setText("2"); }, {"1"}},
      {"two open dues of the last years",
       [](auto& l) {
         // The number is compared exactly. Counting all open dues, 2 finds membership 1 and not
         // membership 5 with its four; with the second way of counting, membership 1 drops out and
         // 5 matches.
         l.edOffeneFaelligkeiten->setText("2");
         l.cbOffeneFaelligkeitenBerechnung->setCurrentIndex(1);
       },
       {"5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new form for each case, so that no filter value carries over from the case before.
    auto* list = openList();
    ASSERT_NE(list, nullptr);
    // The shared address page without what only the overviews filter by.
    EXPECT_EQ(list->Zusatz->edBezirkAusser, nullptr);
    EXPECT_EQ(list->Zusatz->cbGeschlecht, nullptr);
    c.set(*list);
    // Setting the fields does not search yet; the rows change only when the filter is started.
    list->sbStartFilterClick();
    // Compares the order too, and prints the SQL condition on failure, which shows at once which
    // part is missing or wrong.
    EXPECT_EQ(listValues(*list, "VKEY"), c.expected) << list->CurrentWhere.toStdString();
    list->close();
    // The closed form is really destroyed here, while the record it was opened from still exists;
    // only then is the record released.
    processDeletes();
    list_.reset();
  }
}

TEST_F(MembershipsSearchFilters, OpenDuesOutsideTheMembershipTimeAreDeletedAndCounted) {
  // Membership 5 left today: its dues due today or later go; a due before the admission too.
  const int early = db.value("select ID from MITGLIEDSCHAFT where VKEY = 1").toInt();
  // Unpaid and due on 2019-02-28, before the admission on 2020-01-01, so it has to go. The fixed
  // IDs above 9000 let the queries pick out the rows of this test.
  db.execute(QStringLiteral("insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, "
                            "FAELLIGKEITSDATUM, BEZAHLT) values (9001, 0, %1, '2019-02-28', 0)")
                 .arg(early));
  // The same date but paid: paid dues stay, even outside the time of the membership.
  db.execute(QStringLiteral("insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, "
                            "FAELLIGKEITSDATUM, BEZAHLT) values (9002, 0, %1, '2019-02-28', 1)")
                 .arg(early));
  // Due exactly on the day of exit, which already counts as outside.
  db.execute(
      QStringLiteral("insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, "
                     "FAELLIGKEITSDATUM, BEZAHLT) select 9003, 0, ID, '2024-06-15', 0 from "
                     "MITGLIEDSCHAFT where VKEY = 5"));
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  list->acFaelligkeitOffenLoeschen->trigger();
  // 9001 and 9003. The count also shows that the open dues from the fixture stay, such as those of
  // membership 5, whose due dates all lie before its exit.
  EXPECT_THAT(messages->texts, ElementsAre("Es wurden 2 Fälligkeiten gelöscht"));
  EXPECT_THAT(db.rows("select ID from MITGLIEDSCHAFT_FAELLIGKEIT where ID > 9000 order by ID"),
              ElementsAre("9002"));

  // A failing statement says so and deletes nothing of either kind.
  db.execute(QStringLiteral("insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, "
                            "FAELLIGKEITSDATUM, BEZAHLT) values (9004, 0, %1, '2019-02-28', 0)")
                 .arg(early));
  // The trigger stops only the deletion of dues from 2024 on. Deleting 9004 from 2019 is allowed,
  // while 9005 from June 2024 raises the exception, so one kind succeeds and the other fails.
  db.execute("create exception E_KEEP_DUE 'kept'");
  db.execute(
      "create trigger T_KEEP_DUE for MITGLIEDSCHAFT_FAELLIGKEIT before delete as "
      "begin if (old.FAELLIGKEITSDATUM >= '2024-01-01') then exception E_KEEP_DUE; end");
  db.execute(
      QStringLiteral("insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, "
                     "FAELLIGKEITSDATUM, BEZAHLT) select 9005, 0, ID, '2024-06-15', 0 from "
                     "MITGLIEDSCHAFT where VKEY = 5"));
  // Drops the message of the first run, so that the size check below counts the second run alone.
  messages->texts.clear();
  list->acFaelligkeitOffenLoeschen->trigger();
  // Exactly one text: after the failure no message with a count may follow.
  ASSERT_EQ(messages->texts.size(), 1);
  EXPECT_TRUE(messages->texts[0].startsWith("Die Fälligkeiten konnten nicht gelöscht werden."))
      << messages->texts[0].toStdString();
  // 9004 is the telling row: its own deletion was allowed, so it is still there only because both
  // deletions are undone together.
  EXPECT_THAT(db.rows("select ID from MITGLIEDSCHAFT_FAELLIGKEIT where ID > 9000 order by ID"),
              ElementsAre("9002", "9004", "9005"));
  list->close();
}

// Replaces the desktop's mail command with a script that records its arguments, so a test can read
// the mail that would have been opened without a mail program starting.
class MembershipsSearchMail : public MembershipsSearch {
 protected:
  void SetUp() override {
    MembershipsSearch::SetUp();
    ASSERT_TRUE(temp.isValid());
    const QString bin = temp.filePath("bin");
    QDir().mkpath(bin);
    QFile script(bin + "/xdg-email");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Writes each argument on a line of its own to the file named in QDL_FAKE_MAIL_OUT, and
    // reports success. It appends, so several mails in one test would stand one after the other.
    script.write(
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$QDL_FAKE_MAIL_OUT\"; "
        "done\nexit 0\n");
    script.close();
    // Without the execute permission the search through PATH would pass over the script and could
    // find a real xdg-email.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Must be read before the next line changes it, as TearDown restores from this copy.
    oldPath = qgetenv("PATH");
    // The new folder goes in front, so the script is found before an installed xdg-email, and the
    // old folders stay reachable for other commands.
    qputenv("PATH", bin.toUtf8() + ':' + oldPath);
    qputenv("QDL_FAKE_MAIL_OUT", temp.filePath("mail").toUtf8());
    // Keeps the private files of the mail code inside the temporary folder, which disappears with
    // the fixture.
    office::setPrivateTempFolder(temp.filePath("private"));
  }
  void TearDown() override {
    // The environment belongs to the whole process, so it has to be restored for the tests that
    // follow.
    qputenv("PATH", oldPath);
    qunsetenv("QDL_FAKE_MAIL_OUT");
    office::setPrivateTempFolder(QString());
    MembershipsSearch::TearDown();
  }
  QString mailArguments() const { return testsupport::ReadText(temp.filePath("mail")); }

  // Holds the script, the recorded arguments and the private folder; the destructor deletes them.
  QTemporaryDir temp;
  QByteArray oldPath;
};

TEST_F(MembershipsSearchMail, DeactivationEndsMarkedMembershipsNotesItAndOpensTheMail) {
  db.addDistrict("NORD");
  db.addAddress("ANNA", "Muster", "Anna", de);
  db.addAddress("PAUL", "Muster", "Paul", de);
  db.addAddress("GINA", "Verdi", "Gina", it);
  // Sets both flags on all addresses, so that their return to 0 is visible.
  db.execute("update ADRESSE set IS_MITGLIED = 1, PERSPEKTIVE = 1");
  const int family = membership(7, "NORD", "ANNA", {}, 0, {}, {"PAUL"});
  // Paul left earlier than the rest of the family; the deactivation must not replace his date.
  db.execute(QStringLiteral("update MITGLIEDSCHAFT_ADRESSE set AUSTRITTSDATUM = '2024-03-01' "
                            "where MITGLIEDSCHAFT_ID = %1 and HAUPTADRESSE = 0")
                 .arg(family));
  const int single = membership(8, "NORD", "GINA", {}, 1, {});
  // Text that is already there, to show that the note is added on a new line and does not
  // overwrite it.
  db.execute(QStringLiteral("update MITGLIEDSCHAFT set INFO = 'Alt' where ID = %1").arg(single));

  auto* list = openList();
  ASSERT_NE(list, nullptr);
  list->dxDBGrid->SelectAll();
  list->acMitgliedschaftDeaktivieren->trigger();
  EXPECT_THAT(messages->texts, ElementsAre("2 Mitgliedschaften deaktiviert"));
  // The exit date is set to yesterday, not today, because the list still treats an exit today as
  // active.
  EXPECT_THAT(db.rows("select VKEY, AUSTRITTSDATUM, INFO from MITGLIEDSCHAFT order by VKEY"),
              ElementsAre("7|2024-06-14|Deaktiviert am 15.06.2024",
                          "8|2024-06-14|Alt\r\nDeaktiviert am 15.06.2024"));
  // Anna and Gina had no exit date and get the new one, while Paul keeps 2024-03-01.
  EXPECT_THAT(db.rows("select a.VKEY, p.AUSTRITTSDATUM from MITGLIEDSCHAFT_ADRESSE p join "
                      "ADRESSE a on a.ID = p.ADRESSE_ID order by a.VKEY"),
              ElementsAre("ANNA|2024-06-14", "GINA|2024-06-14", "PAUL|2024-03-01"));
  // One distinct row means that each address was reset, including Paul, whose exit date was left
  // unchanged.
  EXPECT_THAT(db.rows("select distinct IS_MITGLIED, PERSPEKTIVE from ADRESSE"), ElementsAre("0|0"));
  const QString mail = mailArguments();
  EXPECT_TRUE(mail.contains("Mitgliedschaft deaktivieren")) << mail.toStdString();
  // The text carries date and time, then one line per membership with its number and the key of
  // its main person; Paul does not appear.
  EXPECT_TRUE(
      mail.contains("Deaktivierte Mitgliedschaften am 15.06.2024 10:30\r\n7 - ANNA\r\n8 - "
                    "GINA"))
      << mail.toStdString();
  EXPECT_THAT(listValues(*list, "VKEY"), IsEmpty()) << "the list was searched again";

  messages->texts.clear();
  // The list is empty now, so the action finds nothing marked and says so.
  list->acMitgliedschaftDeaktivieren->trigger();
  EXPECT_THAT(messages->texts, ElementsAre("Keine Mitglieder deaktiviert"));
  list->close();
}

TEST_F(MembershipsSearchMail, AFailedDeactivationIsNamedAndLeftOutOfCountAndMail) {
  db.addDistrict("NORD");
  db.addAddress("ANNA", "Muster", "Anna", de);
  db.addAddress("GINA", "Verdi", "Gina", it);
  membership(7, "NORD", "ANNA", {}, 1, {});
  membership(8, "NORD", "GINA", {}, 1, {});
  // Lets the update of GINA's address fail, and with it the deactivation of membership 8, while
  // membership 7 meets no obstacle.
  db.execute("create exception E_NO_GINA 'no'");
  db.execute(
      "create trigger T_NO_GINA for ADRESSE before update as begin if (new.VKEY = 'GINA') "
      "then exception E_NO_GINA; end");
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  list->dxDBGrid->SelectAll();
  list->acMitgliedschaftDeaktivieren->trigger();
  // The failed membership is named first and the count comes last, with only the successful one in
  // it.
  ASSERT_EQ(messages->texts.size(), 2);
  EXPECT_TRUE(messages->texts[0].contains("8 - GINA")) << messages->texts[0].toStdString();
  EXPECT_EQ(messages->texts[1], QStringLiteral("1 Mitgliedschaften deaktiviert"));
  // Number 8 keeps its empty exit date although only the address update failed: each membership is
  // deactivated as a whole or not at all, and a failure does not undo the others.
  EXPECT_THAT(db.rows("select VKEY, AUSTRITTSDATUM from MITGLIEDSCHAFT order by VKEY"),
              ElementsAre("7|2024-06-14", "8|null"));
  EXPECT_FALSE(mailArguments().contains("GINA"));
  list->close();
}

TEST_F(MembershipsSearch, CardExportListsLivingPersonsOfEveryMembershipAndMarksTheirCards) {
  db.addDistrict("NORD");
  db.execute("insert into LAND (ID, RVS, VKEY) values (77, 0, 'I')");
  QStringList others;
  // Twelve persons, more than a card row has places for. The keys are padded to two digits, K01 to
  // K12.
  for (int n = 1; n <= 12; ++n) {
    const QString key = QStringLiteral("K%1").arg(n, 2, 10, QLatin1Char('0'));
    db.addAddress(key, "Kind", key, de);
    others << key;
  }
  db.addAddress("GONE", "Weg", "Gestern", de);
  db.addAddress("SOON", "Bald", "Morgen", de);
  db.addAddress("MAIN", "Haupt", "Hanna", de);
  db.execute("update ADRESSE set LAND_ID = 77, PLZ = '39100', ORT = 'Bozen'");
  // Fifteen persons in this order: MAIN, GONE, SOON, K01 to K12. The kind is 0, a family.
  const int family = membership(1, "NORD", "MAIN", {}, 0, {}, QStringList{"GONE", "SOON"} + others);
  // GONE left yesterday and must not be on the card. SOON, changed next, leaves tomorrow and still
  // belongs on it.
  db.execute(QStringLiteral("update MITGLIEDSCHAFT_ADRESSE set AUSTRITTSDATUM = '%1' where "
                            "ADRESSE_ID = (select ID from ADRESSE where VKEY = 'GONE')")
                 .arg(kSearchToday.addDays(-1).toString(Qt::ISODate)));
  db.execute(QStringLiteral("update MITGLIEDSCHAFT_ADRESSE set AUSTRITTSDATUM = '%1' where "
                            "ADRESSE_ID = (select ID from ADRESSE where VKEY = 'SOON')")
                 .arg(kSearchToday.addDays(1).toString(Qt::ISODate)));
  // Many memberships more than one IN list takes, sorted by postal code and place.
  db.execute("update ADRESSE set PLZ = '39012', ORT = 'Meran' where VKEY = 'MAIN'");
  // Adds 1600 memberships in one statement, with IDs 100000 to 101599 and numbers 1000 to 2599,
  // clear of the family's number 1.
  db.execute(
      "execute block as declare n integer = 0; begin while (n < 1600) do begin "
      "insert into MITGLIEDSCHAFT (ID, RVS, VKEY, ART_MITGLIEDSCHAFT) values "
      "(100000 + :n, 0, 1000 + :n, 1); n = n + 1; end end");
  // Each of them needs a main person; K01 serves for all. Adding 100000 to the membership's ID
  // keeps the row IDs unique.
  db.execute(
      "insert into MITGLIEDSCHAFT_ADRESSE (ID, RVS, MITGLIEDSCHAFT_ID, ADRESSE_ID, "
      "HAUPTADRESSE) select ID + 100000, 0, ID, (select ID from ADRESSE where VKEY = "
      "'K01'), 1 from MITGLIEDSCHAFT where ID >= 100000");

  // The process ID in the name keeps test runs at the same time from writing to the same file.
  const QString file =
      QDir(QDir::tempPath())
          .filePath(QStringLiteral("cards-%1.xlsx").arg(QCoreApplication::applicationPid()));
  // Takes the place of the file dialog. It refers to the local variable file, which is why
  // TearDown clears the chooser.
  TfmMitgliedschaftSearch::CardFileChooser = [&](QWidget*) { return file; };
  // The reply to the question whether to mark the members; with yes the flags checked at the end
  // are written.
  messages->answer = qdl::mrYes;
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  list->acExportFuerMitgliedskarte->trigger();
  // The written file is named before the question whether to mark the members.
  EXPECT_THAT(messages->texts,
              ElementsAre(QStringLiteral("Die Ansicht wurde in die Datei ") + file +
                              QStringLiteral(" exportiert."),
                          "Mitglieder als exportiert setzen?"));

  const grid::MemoryModel& cards = *list->cxGridEMK->MemoryModel();
  // The family and the 1600 others, one row for each membership and not for each person.
  ASSERT_EQ(cards.rowCount(), 1601);
  const auto& store = cards.Store();
  // The family's main person has postal code 39012 and K01 has 39100, so the family is row 0
  // although the others outnumber it.
  EXPECT_EQ(store.Value(0, store.FieldIndex("NUMMER")).toInt(), 1) << "39012 before 39100";
  QStringList members;
  for (int n = 1; n <= 10; ++n)
    members << store.Value(0, store.FieldIndex(QStringLiteral("MITGLIED%1").arg(n))).toString();
  // Ten places: the main person, then the others in the order they were entered. GONE is skipped
  // without leaving a gap, and K09 to K12 no longer fit.
  EXPECT_THAT(members, ElementsAre("Haupt Hanna", "Bald Morgen", "Kind K01", "Kind K02", "Kind K03",
                                   "Kind K04", "Kind K05", "Kind K06", "Kind K07", "Kind K08"));
  EXPECT_EQ(store.Value(0, store.FieldIndex("ANREDE")).toString(),
            QStringLiteral("An die Familie"));

  // An xlsx file is a ZIP archive; the cells are in the sheet and their texts in the shared
  // strings, so both parts are read.
  const QString sheet = testsupport::ReadZipMember(file, "xl/worksheets/sheet1.xml");
  const QString strings = testsupport::ReadZipMember(file, "xl/sharedStrings.xml");
  EXPECT_TRUE(strings.contains("Bald Morgen")) << strings.left(400).toStdString();
  EXPECT_FALSE(strings.contains("Weg Gestern"));
  EXPECT_TRUE(sheet.contains("r=\"A1602\"")) << "header and 1601 rows";
  // The file lies outside a QTemporaryDir, so the test has to remove it itself.
  QFile::remove(file);

  // Only the ten persons printed on the card are marked. K09 to K12 belong to the membership but
  // found no place, and GONE had left.
  EXPECT_EQ(db.value(QStringLiteral("select count(*) from MITGLIEDSCHAFT_ADRESSE where "
                                    "IS_DRUCKMITGLIEDSKARTE = 1 and DATUM_DRUCKMITGLIEDSKARTE = "
                                    "'2024-06-15' and MITGLIEDSCHAFT_ID = %1")
                         .arg(family))
                .toInt(),
            10);
  // Ten from the family and one from each of the 1600 others.
  EXPECT_EQ(db.value("select count(*) from MITGLIEDSCHAFT_ADRESSE where IS_DRUCKMITGLIEDSKARTE = 1")
                .toInt(),
            1610);
  list->close();
}

TEST_F(MembershipsSearch, CardExportThatCannotWriteItsFileSaysSo) {
  db.addDistrict("NORD");
  db.execute("insert into LAND (ID, RVS, VKEY) values (77, 0, 'I')");
  db.addAddress("MAIN", "Haupt", "Hanna", de);
  db.execute("update ADRESSE set LAND_ID = 77");
  membership(1, "NORD", "MAIN", {}, 1, {});
  // The folder does not exist, so the file cannot be created. This lambda refers to no local
  // variable.
  TfmMitgliedschaftSearch::CardFileChooser = [](QWidget*) {
    return QStringLiteral("/nonexistent-folder/cards.xlsx");
  };
  // Declines the question, so that no person is marked.
  messages->answer = qdl::mrNo;
  auto* list = openList();
  ASSERT_NE(list, nullptr);
  list->acExportFuerMitgliedskarte->trigger();
  // The failure is reported first, and one more text follows it.
  ASSERT_EQ(messages->texts.size(), 2);
  EXPECT_TRUE(messages->texts[0].startsWith("Die Datei konnte nicht geschrieben werden."));
  // Nobody counts as having a printed card when no file was written and the answer was no.
  EXPECT_EQ(db.value("select count(*) from MITGLIEDSCHAFT_ADRESSE where IS_DRUCKMITGLIEDSKARTE = 1")
                .toInt(),
            0);
  list->close();
}

}  // namespace test_membership_search
