// The year change on a real database with a stand-in company record: the dues of the new year
// per membership, the flags reset, the company's years and date advanced, the fees kept in the
// settings, all or nothing when a save or a reset fails, and the question before it that offers a
// backup.

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "framework/config/uIniDaten.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/ShellServices.h"
#include "members/MembersService.h"
#include "members/fJahreswechsel.h"
#include "tests/members/MembersFormSupport.h"
#include "tests/members/MembersTestDatabase.h"
#include "tests/support/RecordConfig.h"
#include "framework/data/uSchemaRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace test_year_change {

using memberstest::processDeletes;

// The company as far as the year change uses it.
class TFirma : public TBaseVKey {
  QDL_RECORD_CLASS(TFirma)
 public:
  using TBaseVKey::TBaseVKey;
  int LFDJAHR = 0;
  // Advanced by one on its own, not derived from LFDJAHR: 2024 and 2023 become 2025 and 2024,
  // while the two-seat test starts with 2024 in both and ends with 2025 in both.
  int BHJAHR = 0;
  // Becomes 1 January of the new year when the change runs before that day, otherwise the day of
  // the run: 20 December 2024 gives 2025-01-01, 10 January 2026 gives 2026-01-10.
  QDate LFDDATUM;
  const qdl::ColumnList& Columns() const override {
    // The list holds pointers to members, not to the fields of one object, so a single static list
    // serves every instance.
    static const qdl::ColumnList columns{{"LFDJAHR", &TFirma::LFDJAHR},
                                         {"BHJAHR", &TFirma::BHJAHR},
                                         {"LFDDATUM", &TFirma::LFDDATUM}};
    return columns;
  }

 protected:
  void InitSettings() override {
    // The base settings come first so that they cannot overwrite the two switches below. The FIRMA
    // table of these tests has just ID, VKEY, RVS and the three columns listed above.
    TBaseVKey::InitSettings();
    AuditActive = false;
    FirmaIDActive = false;
  }
};

// Loads the company's year as the shell does, and counts the loads.
class StandInShell : public qdl::ShellServices {
 public:
  explicit StandInShell(db::Connection& connection) : connection_(connection) {}
  bool LoadCurrentCompany(qdl::Interaction) override {
    ++loads;
    auto query = connection_.prepare(QStringLiteral("select LFDJAHR from FIRMA order by ID"));
    query->open();
    const bool found = query->next();
    // Without a company row the current year keeps its old value and the result is false.
    if (found) BaseConfig.CurrentYear = query->value(0).toInt();
    query->close();
    return found;
  }
  bool CanBackUp() const override { return canBackUp; }
  bool RunBackup() override {
    // Counts the attempt, not the success: a backup that reports failure still raises the count to
    // 1.
    ++backups;
    return backupMade;
  }
  int loads = 0;
  bool canBackUp = true;
  bool backupMade = true;
  int backups = 0;

 private:
  // Only borrowed, so the connection has to outlive the shell. The fixture declares `db` before
  // `shell`, and members are destroyed in reverse order.
  db::Connection& connection_;
};

class DuesYearChange : public testing::Test {
 protected:
  void SetUp() override {
    memberstest::membersApplication();
    ASSERT_TRUE(folder.isValid());
    // The fees are typed as text with a decimal comma: "40,5" has to be read as 40.5.
    qdl::setFormatSettings(qdl::germanFormatSettings());
    clock = QDateTime(QDate(2024, 12, 20), QTime(9, 0));
    // The lambda reads the `clock` field at each call, so a test moves the time by assigning to
    // it. It captures the fixture and must be removed before the fixture is gone.
    qdl::setClock([this] { return clock; });
    qdl::setMessageDialogService(messages);
    qdl::setIniConfigFolder(folder.path());
    qdl::initializeIniFiles();
    // Both settings files are created in the temporary folder. Setting.Ini names that same folder
    // as the place of the global file, which itself starts empty, so a fee found there later was
    // written by the test's own run.
    for (const QString& name : {QStringLiteral("Setting.Ini"), GlobalIniFileName()}) {
      QFile file(QDir(folder.path()).filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      if (name == QLatin1String("Setting.Ini"))
        file.write("[INI-DATEI]\nGlobal=" + QFile::encodeName(folder.path()) + "/\n");
    }
    qdl::RecordClassRegistry::Instance().Register(qdl::RecordClass::Of<TFirma>());
    shell = std::make_shared<StandInShell>(db.connection());
    qdl::setShellServices(shell);
    qdl::registerMembersArea();
    db.execute("create table FIRMA (ID integer not null primary key, VKEY varchar(20), RVS "
               "integer, LFDJAHR integer, BHJAHR integer, LFDDATUM date)");
    db.execute("insert into FIRMA values (1, 'VEREIN', 0, 2024, 2023, '2024-12-01')");
    // Has to agree with LFDJAHR in the row just inserted; the dialog then offers 2025.
    BaseConfig.CurrentYear = 2024;
    // A successful run leaves its fees in these globals (40.5 for families in the first test), so
    // each test sets them anew. The dialog shows them as its initial values.
    IniDaten.MitgliedsbeitragEinzel = 20;
    IniDaten.MitgliedsbeitragFamilien = 35;
    IniDaten.BHQuarn.KontoID_Quarn = QStringLiteral("K-1");
    db.addLanguage("DE", 0);
    // The question before the change: on without a backup.
    messages->answer = qdl::mrNo;
  }
  void TearDown() override {
    // Pending deletions run first, while the services that a dialog may still use are in place.
    processDeletes();
    qdl::setShellServices(nullptr);
    qdl::setMessageDialogService(nullptr);
    qdl::setClock(nullptr);
    qdl::finalizeIniFiles();
    qdl::setIniConfigFolder(QString());
  }

  // A membership with one person; its dues by the first day of their validity.
  int membership(int number, int kind, const QDate& left, const std::vector<QDate>& dues = {}) {
    const QString key = QStringLiteral("P%1").arg(number);
    db.addAddress(key, key, QStringLiteral("Vorname"), 0);
    // The insurance flag, like the card flag and card date below, starts out set, so that the
    // reset has something to clear and a rollback has something to bring back.
    db.execute("update ADRESSE set VERSICHERUNG_VERRECHNET = 1 where VKEY = '" + key + "'");
    auto record = qdl::createRecord<TMitgliedschaft>();
    record->VKey = QString::number(number);
    // Decides which fee applies: 0 takes the family fee, 1 the single one.
    record->ART_MITGLIEDSCHAFT = kind;
    record->AUFNAHMEDATUM = QDate(2020, 1, 1);
    record->AUSTRITTSDATUM = left;
    record->SetModified(true);
    record->Adressen->NewRow();
    record->Adressen->ADRESSE_ID =
        db.value("select ID from ADRESSE where VKEY = '" + key + "'").toInt();
    record->Adressen->HAUPTADRESSE = 1;
    record->Adressen->AUSTRITTSDATUM = left;  // the membership's exit follows its persons'
    record->Adressen->IS_DRUCKMITGLIEDSKARTE = true;
    record->Adressen->DATUM_DRUCKMITGLIEDSKARTE = QDate(2024, 3, 1);
    record->Adressen->PostRow();
    for (const QDate& from : dues) {
      // These dues carry their own text, an amount of 99 and neither due date nor account, so they
      // cannot be mistaken for those the year change creates.
      record->Faelligkeiten->NewRow();
      record->Faelligkeiten->BESCHREIBUNG = QStringLiteral("Sonderbeitrag");
      record->Faelligkeiten->GUELTIG_VON = from;
      record->Faelligkeiten->GUELTIG_BIS = QDate(from.year(), 12, 31);
      record->Faelligkeiten->FAELLIGKEITSBETRAG = 99;
      record->Faelligkeiten->PostRow();
    }
    EXPECT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    return record->ID;
  }
  // Runs the dialog with the fees typed; whether it closed.
  bool run(const QString& single, const QString& family) {
    // On the heap, because the dialog deletes itself when it closes; the QPointer turns null at
    // that moment. If it stayed open, it is deleted here. A closed dialog does not mean a
    // successful change: it also closes after a rollback.
    auto* dialog = new TfmJahreswechsel;
    QPointer<TfmJahreswechsel> guard(dialog);
    dialog->show();
    dialog->edBeitrag_Einzel->setText(single);
    dialog->edBeitrag_Familie->setText(family);
    dialog->sbOKClick();
    processDeletes();
    const bool closed = guard.isNull();
    if (guard) delete guard.data();
    return closed;
  }
  // "VKEY|description|due|amount|account|from|to" of the dues valid from a day of `year`.
  QStringList dues(int year) {
    // In SQL a null operand makes the whole concatenation null, so coalesce turns a missing due
    // date or account into an empty part, as in `3|Sonderbeitrag||99.00||2025-03-01|2025-12-31`.
    return db.rows(QStringLiteral(
                       "select m.VKEY || '|' || f.BESCHREIBUNG || '|' || coalesce(cast("
                       "f.FAELLIGKEITSDATUM as date), '') || '|' || cast(f.FAELLIGKEITSBETRAG as "
                       "numeric(10, 2)) || '|' || coalesce(f.KONTEN_ID_AKTIVAQUARN, '') || '|' || "
                       "cast(f.GUELTIG_VON as date) || '|' || cast(f.GUELTIG_BIS as date) from "
                       "MITGLIEDSCHAFT_FAELLIGKEIT f join MITGLIEDSCHAFT m on m.ID = "
                       "f.MITGLIEDSCHAFT_ID where extract(year from f.GUELTIG_VON) = %1 order by "
                       "m.VKEY")
                       .arg(year));
  }
  QStringList company() {
    return db.rows("select LFDJAHR || '|' || BHJAHR || '|' || LFDDATUM from FIRMA");
  }
  QStringList flags() {
    // Distinct folds equal persons together, so a result of one line proves that all persons have
    // the same state; a single one missed by the reset would add a second line.
    return db.rows(
        "select distinct a.VERSICHERUNG_VERRECHNET || '|' || ma.IS_DRUCKMITGLIEDSKARTE || '|' || "
        "coalesce(cast(ma.DATUM_DRUCKMITGLIEDSKARTE as varchar(10)), 'null') from ADRESSE a join "
        "MITGLIEDSCHAFT_ADRESSE ma on ma.ADRESSE_ID = a.ID");
  }
  static QString question(int year) {
    return QStringLiteral(
               "Das Jahr %1 wird eröffnet. Dies kann nicht rückgängig gemacht werden.\n\n"
               "Möchten Sie vorher eine Datensicherung erstellen?")
        .arg(year);
  }
  QString fee(const char* key) {
    EXPECT_TRUE(OpenIniFiles());
    // The default "-" shows that the key has not been written, which differs from a stored zero.
    const QString value = GlobalIniReadString("Voreinstellung", QString::fromLatin1(key), "-");
    CloseIniFiles();
    return value;
  }

  QTemporaryDir folder;
  QDateTime clock;
  memberstest::MembersDatabase db;
  std::shared_ptr<StandInShell> shell;
  std::shared_ptr<memberstest::RecordingMessages> messages =
      std::make_shared<memberstest::RecordingMessages>();
};

TEST_F(DuesYearChange, EachContinuingMembershipGetsOneDueForTheNewYearAndTheYearAdvances) {
  membership(1, 0, {});                                   // family, no dues
  membership(2, 1, {});                                   // single person, no dues
  // One due that starts anywhere in the new year is enough for the change to add none, even though
  // it covers only the time from March.
  membership(3, 0, {}, {QDate(2025, 3, 1)});              // already one in 2025
  membership(4, 1, {}, {QDate(2023, 1, 1)});              // dues of earlier years only
  // The limit is the first day of the new year: an exit on that day gives no due, an exit one day
  // later still gives one for the full fee and the full year.
  membership(5, 0, QDate(2025, 1, 1));                    // leaves on 1 January
  membership(6, 1, QDate(2025, 1, 2));                    // leaves on 2 January
  {
    TfmJahreswechsel dialog;
    EXPECT_EQ(dialog.laJahr->text(), "2025");
    EXPECT_EQ(dialog.edBeitrag_Einzel->GetFloatValue(), 20);
    EXPECT_EQ(dialog.edBeitrag_Familie->GetFloatValue(), 35);
  }
  EXPECT_TRUE(run("25", "40,5"));
  EXPECT_EQ(messages->texts,
            (QStringList{question(2025), "Jahreswechsel erfolgreich durchgeführt!"}));
  EXPECT_EQ(shell->backups, 0);
  EXPECT_EQ(dues(2025),
            (QStringList{"1|Mitgliedsbeitrag 2025|2025-02-28|40.50|K-1|2025-01-01|2025-12-31",
                         "2|Mitgliedsbeitrag 2025|2025-02-28|25.00|K-1|2025-01-01|2025-12-31",
                         "3|Sonderbeitrag||99.00||2025-03-01|2025-12-31",
                         "4|Mitgliedsbeitrag 2025|2025-02-28|25.00|K-1|2025-01-01|2025-12-31",
                         "6|Mitgliedsbeitrag 2025|2025-02-28|25.00|K-1|2025-01-01|2025-12-31"}));
  // The reset does not depend on a new due: the persons of memberships 3 and 5, which got none,
  // are cleared too.
  EXPECT_EQ(flags(), QStringList{"0|0|null"});
  EXPECT_EQ(company(), QStringList{"2025|2024|2025-01-01"}) << "run in December: 1 January";
  EXPECT_EQ(BaseConfig.CurrentYear, 2025);
  EXPECT_EQ(fee("MitgliedsbeitragEinzel"), "25");
  EXPECT_EQ(IniDaten.MitgliedsbeitragFamilien, 40.5);

  // Again without a restart, on 10 January: the following year, dated today.
  clock = QDateTime(QDate(2026, 1, 10), QTime(9, 0));
  {
    TfmJahreswechsel dialog;
    EXPECT_EQ(dialog.laJahr->text(), "2026");
  }
  EXPECT_TRUE(run("25", "40,5"));
  EXPECT_EQ(company(), QStringList{"2026|2025|2026-01-10"});
  // Memberships 1 to 4 remain, since 5 and 6 left in January 2025. Membership 3 now gets a regular
  // due, because its special one lies in 2025.
  EXPECT_EQ(dues(2026).size(), 4);
}

TEST_F(DuesYearChange, FeesAreRequiredAndANegativeOneIsTaken) {
  membership(1, 1, {});
  // A zero counts as missing, just like an empty field. The refusal comes before the question
  // about the backup, as the recorded texts show, and nothing is stored, not even the valid fee.
  EXPECT_FALSE(run("0", "40")) << "the dialog stays open";
  EXPECT_FALSE(run("25", "")) << "the dialog stays open";
  EXPECT_EQ(messages->texts, (QStringList{"Beide Beträge müssen angegeben werden.",
                                          "Beide Beträge müssen angegeben werden."}));
  EXPECT_EQ(company(), QStringList{"2024|2023|2024-12-01"});
  EXPECT_EQ(fee("MitgliedsbeitragEinzel"), "-");
  messages->texts.clear();
  EXPECT_TRUE(run("-5", "40"));
  EXPECT_EQ(dues(2025),
            QStringList{"1|Mitgliedsbeitrag 2025|2025-02-28|-5.00|K-1|2025-01-01|2025-12-31"});
}

TEST_F(DuesYearChange, AFailingSaveOrResetRollsEverythingBackButTheFees) {
  struct Case {
    const char* name;
    const char* trigger;
  };
  const Case cases[] = {
      {"the tenth membership's save",
       "create trigger FAIL_TENTH for MITGLIEDSCHAFT_FAELLIGKEIT before insert as begin if "
       "(new.MITGLIEDSCHAFT_ID = (select ID from MITGLIEDSCHAFT where VKEY = '10')) then "
       "exception FAILED_HERE; end"},
      {"the reset of the addresses",
       "create trigger FAIL_RESET for ADRESSE before update as begin if "
       "(new.VERSICHERUNG_VERRECHNET = 0) then exception FAILED_HERE; end"},
  };
  // The memberships are saved before any trigger exists, so the triggers act only on the year
  // change. The numbers alternate between family and single.
  for (int number = 1; number <= 12; ++number) membership(number, number % 2, {});
  db.execute("create exception FAILED_HERE 'gescheitert'");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One trigger at a time: it is dropped at the end of the pass, so the second case fails at its
    // own step and not at the first one's.
    db.execute(QString::fromLatin1(c.trigger));
    messages->texts.clear();
    EXPECT_TRUE(run("25", "40"));
    EXPECT_EQ(
        messages->texts,
        (QStringList{question(2025), "ACHTUNG!!! Beim Jahreswechsel ist ein Fehler aufgetreten!"}));
    // Membership 10 is one of twelve, so dues written for others before the failure have to
    // disappear as well.
    EXPECT_EQ(dues(2025), QStringList{});
    EXPECT_EQ(flags(), QStringList{"1|1|2024-03-01"});
    EXPECT_EQ(company(), QStringList{"2024|2023|2024-12-01"});
    EXPECT_EQ(fee("MitgliedsbeitragFamilien"), "40") << "the fees stay saved";
    // The company is not loaded again after a failure, and the next case is asked about 2025 once
    // more.
    EXPECT_EQ(shell->loads, 0);
    // The third word of the statement is the trigger's name: "create trigger FAIL_TENTH for ..."
    // yields FAIL_TENTH.
    db.execute(QStringLiteral("drop trigger ") +
               QString::fromLatin1(c.trigger).section(u' ', 2, 2));
  }
}

// "Eröffnen" asks first: Cancel, a refused question or a backup that was not made change nothing
// and keep the dialog open; a backup made, or going on without one, changes the year.
TEST_F(DuesYearChange, TheChangeAsksFirstAndOffersTheBackup) {
  membership(1, 1, {});
  const QString notMade =
      "Es wurde keine Datensicherung erstellt. Der Jahreswechsel wurde nicht durchgeführt.";
  const QString goOn =
      "Das Jahr 2025 wird eröffnet. Dies kann nicht rückgängig gemacht werden.\n\n"
      "Möchten Sie fortfahren?";
  struct Case {
    const char* name;
    bool canBackUp;
    bool backupMade;
    // The same answer has two meanings: mrNo goes on without a backup when one is offered, but
    // refuses the change when the question is only whether to continue.
    int answer;
    QStringList texts;
    int backups;
  };
  const Case unchanged[] = {
      {"cancelled", true, true, qdl::mrCancel, {question(2025)}, 0},
      {"backup not made", true, false, qdl::mrYes, {question(2025), notMade}, 1},
      {"no backup here, refused", false, true, qdl::mrNo, {goOn}, 0},
  };
  for (const Case& c : unchanged) {
    SCOPED_TRACE(c.name);
    messages->texts.clear();
    messages->answers = {c.answer};
    shell->canBackUp = c.canBackUp;
    shell->backupMade = c.backupMade;
    shell->backups = 0;
    EXPECT_FALSE(run("25", "40")) << "the dialog stays open";
    EXPECT_EQ(messages->texts, c.texts);
    EXPECT_EQ(shell->backups, c.backups);
    EXPECT_EQ(company(), QStringList{"2024|2023|2024-12-01"});
    EXPECT_EQ(dues(2025), QStringList{});
  }

  // The refused attempts left the company in 2024, so the same dialog run can now open 2025. The
  // shell is set back because the last case switched its backup off.
  messages->texts.clear();
  messages->answers = {qdl::mrYes};
  shell->canBackUp = true;
  shell->backupMade = true;
  shell->backups = 0;
  EXPECT_TRUE(run("25", "40"));
  EXPECT_EQ(shell->backups, 1);
  EXPECT_EQ(messages->texts,
            (QStringList{question(2025), "Jahreswechsel erfolgreich durchgeführt!"}));
  EXPECT_EQ(company(), QStringList{"2025|2024|2025-01-01"});
}

// Two seats on the loopback server change the year at the same moment: one of them rolls back,
// and each membership has one due of the new year.
TEST(DuesYearChangeSeats, OneOfTwoSeatsAtOnceRollsBackAndEachMembershipHasOneDue) {
  auto server = testsupport::TestServerDatabase::create();
  if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  {
    auto ddl = server->connect();
    for (const QString& sql : qdl::splitSqlScript(memberstest::membersSchemaScript()))
      ddl->executeImmediate(sql);
    ddl->executeImmediate(QStringLiteral(
        "create table FIRMA (ID integer not null primary key, VKEY varchar(20), RVS integer, "
        "LFDJAHR integer, BHJAHR integer, LFDDATUM date)"));
    ddl->executeImmediate(
        QStringLiteral("insert into FIRMA values (1, 'VEREIN', 0, 2024, 2024, '2024-12-01')"));
    // ID and key both take the number, and the kind alternates: 7 gives ID 7, key '7', kind 1. No
    // persons are needed, as only the dues are counted.
    for (int number = 1; number <= 20; ++number)
      ddl->executeImmediate(QStringLiteral("insert into MITGLIEDSCHAFT (ID, RVS, VKEY, "
                                           "ART_MITGLIEDSCHAFT) values (%1, 0, '%1', %2)")
                                .arg(number)
                                .arg(number % 2));
    ddl->close();
  }
  qdl::setClock([] { return QDateTime(QDate(2024, 12, 20), QTime(9, 0)); });
  auto first = server->connect();
  auto second = server->connect();
  testsupport::UseForRecords(first.get());
  // Both start as failures, so a seat that finds no company and returns early counts as not
  // successful.
  TBaseResult results[2] = {TBaseResult::bcUnknownError, TBaseResult::bcUnknownError};
  auto seat = [&](db::Connection* connection, TBaseResult& result) {
    // Each thread works on a record bound to its own connection and calls the change directly,
    // without the dialog.
    auto company = qdl::createRecord<TFirma>(connection);
    if (!company->FindFirst({}, QStringLiteral("order by ID"))) return;
    result = qdl::changeYear(*company, 2025, 20, 35, QStringLiteral("K-1"));
  };
  std::thread one([&] { seat(first.get(), results[0]); });
  std::thread two([&] { seat(second.get(), results[1]); });
  one.join();
  two.join();
  qdl::setClock(nullptr);
  // The two comparisons add up as 0 or 1 each, so a sum of 1 rules out both that two seats succeed
  // and that none does.
  EXPECT_EQ((results[0] == TBaseResult::bcOK) + (results[1] == TBaseResult::bcOK), 1)
      << GetResultCodeText(results[0]).toStdString() << " / "
      << GetResultCodeText(results[1]).toStdString();
  auto check = server->connect();
  EXPECT_EQ(memberstest::queryRows(*check, QStringLiteral("select LFDJAHR || '|' || BHJAHR from "
                                                          "FIRMA")),
            QStringList{"2025|2025"});
  // Equal counts mean no membership was billed twice, and 20 means none was left out; two complete
  // runs would give `40|20`.
  EXPECT_EQ(memberstest::queryRows(
                *check, QStringLiteral("select count(*) || '|' || count(distinct MITGLIEDSCHAFT_ID) "
                                       "from MITGLIEDSCHAFT_FAELLIGKEIT")),
            QStringList{"20|20"});
  check->close();
  // The connections end with this scope, so the global must not go on pointing at one of them.
  BaseConfig.Connection = nullptr;
}

}  // namespace test_year_change
