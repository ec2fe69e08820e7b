// The main window's "Übersicht Fälligkeiten" on an open Quarn link (the stand-in): the dues
// overview it opens posts the chosen dues through "Verbuchen" with the posting the shell joins
// at start.

#include "accounting/AccountingService.h"
#include "addresses/AddressesService.h"
#include "framework/config/uIniDaten.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/ShellServices.h"
#include "framework/ui/uEnhEdit.h"
#include "members/MembersService.h"
#include "members/fBuchenMitgliedsbeitraege.h"
#include "members/fFaelligkeitSearch.h"
#include "platform/grid/GridView.h"
#include "shell/fMain.h"
#include "shell/uDuesPostingJoin.h"
#include "tests/shell/RightsTestSupport.h"
#include "tests/support/AreaDatabase.h"
#include "tests/support/QuarnStandIn.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>

#include <gmock/gmock.h>

namespace test_main_window_posting {

using namespace rightstest;

// Quarn() hands out whatever the public field holds at that moment, so a test can swap the link
// after the shell has been installed: the second test does so before it opens the window.
class StandInShell : public qdl::ShellServices {
 public:
  qdl::QuarnLink Quarn() const override { return quarn; }
  qdl::QuarnLink quarn;
};

class MainWindowPosting : public RightsDatabase {
 protected:
  void SetUp() override {
    RightsDatabase::SetUp();
    TSchemaRegistry schema;
    qdl::registerAddressesSchema(schema);
    qdl::registerMembersSchema(schema);
    qdl::registerAccountingSchema(schema);
    // Each name must belong to one of the three schemas registered above, because the table found
    // is used at once. A script may hold several statements, and each is executed by itself.
    for (const char* table : {"Eigenschaft", "Bezirk", "Adresse", "Verwandschaftsgrad",
                              "Mitgliedschaft", "Mitgliedschaft_Adresse",
                              "Mitgliedschaft_Faelligkeit", "FAELLIGKEIT_VERBUCHUNG"})
      for (const QString& statement :
           qdl::splitSqlScript(schema.FindTable(QString::fromLatin1(table))->FinalScript))
        connection_->executeImmediate(statement);
    // Rows come before those that refer to them: dues 5 and 6 belong to membership 3, which lies
    // in district 1 and reaches address 2 through row 4. Both dues are paid in full, 30 of 30 and
    // 20 of 20, and neither has a DOKID yet.
    for (const char* sql :
         {"insert into BEZIRK (ID, RVS, VKEY, KONTEN_ID_ERLOESQUARN) values (1, 0, 'NORD', "
          "'00100000000008')",
          "insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, ORT, IS_VERSTORBEN, IS_MITGLIED, "
          "PERSPEKTIVE) values (2, 0, 'HUBER', 'Huber', 'Anna', 'Bozen', 0, 1, 0)",
          "insert into MITGLIEDSCHAFT (ID, RVS, VKEY, BEZIRK_ID, AUFNAHMEDATUM) values (3, 0, 7, "
          "1, '2015-01-01')",
          "insert into MITGLIEDSCHAFT_ADRESSE (ID, RVS, MITGLIEDSCHAFT_ID, ADRESSE_ID, "
          "HAUPTADRESSE) values (4, 0, 3, 2, 1)",
          "insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, BESCHREIBUNG, "
          "GUELTIG_VON, FAELLIGKEITSDATUM, FAELLIGKEITSBETRAG, BEZAHLT_DATUM, BEZAHLTER_BETRAG, "
          "BEZAHLT) values (5, 0, 3, 'Beitrag 2024', '2024-01-01', '2024-02-28', 30, "
          "'2024-03-10', 30, 1)",
          "insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, BESCHREIBUNG, "
          "GUELTIG_VON, FAELLIGKEITSDATUM, FAELLIGKEITSBETRAG, BEZAHLT_DATUM, BEZAHLTER_BETRAG, "
          "BEZAHLT) values (6, 0, 3, 'Spende 2024', '2024-01-01', '2024-02-28', 20, "
          "'2024-03-11', 20, 1)"})
      connection_->executeImmediate(QString::fromLatin1(sql));
    BaseConfig.FirmaID = QStringLiteral("001");
    BaseConfig.AlphaIDPrefix = QStringLiteral("001");
    // IniDaten is global, so the copy is taken before the two account settings change it; TearDown
    // puts it back.
    savedIniDaten_ = IniDaten;
    IniDaten.BHQuarn.BuchSchabID_Quarn = QStringLiteral("00100000000042");
    IniDaten.BHQuarn.KontoID_Quarn = QStringLiteral("00100000000007");
    quarn_ = standIn_.connect();
    // The link carries a bare pointer while quarn_ keeps the ownership. Whoever replaces quarn_
    // must set this link again.
    shell_->quarn = {quarn_.get(), true};
    qdl::setShellServices(shell_);
    qdl::registerSearchForms();
    qdl::registerMainWindowTargets();
    qdl::registerAccountingClasses();
    qdl::registerAddressesArea();
    qdl::registerMembersArea();
    qdl::joinDuesPosting();
    rights_ = std::make_unique<tBenutzerRechte>(connection_.get());
    rights_->OperatorID = 7;
    rights_->Supervisor = true;
  }
  void TearDown() override {
    // The window goes first, as it was built on rights_ and connection_, which must still exist
    // while it closes.
    window_.reset();
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible()) widget->close();
    // No event loop runs here, so deletions that closing the widgets has queued are carried out by
    // hand, while the database is still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A static member would otherwise carry this test's posting into later tests of the process.
    TfmFaelligkeitSearch::Posting = {};
    qdl::setShellServices(nullptr);
    IniDaten = savedIniDaten_;
    RightsDatabase::TearDown();
  }

  // The dues overview, opened from the main window, with both dues chosen; null: not shown.
  TfmFaelligkeitSearch* openOverviewOnAllDues() {
    window_ = std::make_unique<TfmMain>(*rights_, connection_.get());
    window_->show();
    QAction* action = window_->FindAction(QStringLiteral("AcMitgliederFaelligkeit"));
    if (!action) return nullptr;
    action->trigger();
    TfmFaelligkeitSearch* overview = nullptr;
    // Hidden instances are passed over; with several visible ones the last found counts.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<TfmFaelligkeitSearch*>(widget); found && found->isVisible())
        overview = found;
    if (!overview) return nullptr;
    EXPECT_TRUE(overview->acVerbuchen->isEnabled());
    // Both dues fall on 28.02.2024; a start date later than that would filter them out before
    // SelectAll.
    overview->edFaelligkeitsdatum_von->clear();
    overview->sbStartFilterClick();
    overview->dxDBGrid->SelectAll();
    EXPECT_EQ(overview->GetSelectedIDs().size(), 2);
    return overview;
  }
  // Posts the chosen dues through "Verbuchen" on 30.06.2024; the run's log.
  QString verbuchen(TfmFaelligkeitSearch& overview) {
    QString log;
    // The timer is queued before the action is triggered because trigger() does not return while
    // the modal dialog is up; the step then runs inside the dialog's own loop. If the ASSERT fails
    // it leaves only the lambda, and the log stays empty.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TfmBuchenMitgliedsbeitraege*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->edBuchungsdatum->setText("30.06.2024");
      dialog->sbBuchen->click();
      // The log is read before close(), which ends the modal loop and lets trigger() return.
      log = dialog->meError->toPlainText();
      dialog->close();
    });
    overview.acVerbuchen->trigger();
    return log;
  }

  testsupport::QuarnStandIn standIn_;
  std::unique_ptr<db::Connection> quarn_;
  std::shared_ptr<StandInShell> shell_ = std::make_shared<StandInShell>();
  std::unique_ptr<tBenutzerRechte> rights_;
  std::unique_ptr<TfmMain> window_;
  TIniDaten savedIniDaten_;
};

TEST_F(MainWindowPosting, DuesOverviewPostsThroughVerbuchenOnAnOpenLink) {
  TfmFaelligkeitSearch* overview = openOverviewOnAllDues();
  ASSERT_NE(overview, nullptr);
  // The window keeps the shell's Quarn link to itself while the run posts over a link of its
  // own: a transaction of the window's there stays as it is.
  quarn_->startTransaction();
  const QString log = verbuchen(*overview);
  EXPECT_EQ(log, "Verbuchen erfolgreich abgeschlossen.");
  // Had the run posted over quarn_ itself, its commit or rollback would have ended this
  // transaction.
  EXPECT_TRUE(quarn_->inTransaction());
  // Ends the transaction begun before the run, so that the queries below do not depend on what it
  // could see.
  quarn_->rollback();
  // Each due carries the key of one of the two documents (in the order the grid chose them).
  const QStringList documents =
      testsupport::queryRows(*quarn_, "select DOKID from DOKUMENTE order by DOKID");
  ASSERT_EQ(documents.size(), 2);
  QStringList keys = testsupport::queryRows(
      *connection_, "select DOKID from MITGLIEDSCHAFT_FAELLIGKEIT order by ID");
  // The documents come ordered by DOKID, the keys by due. Due 5 may well hold the second key, so
  // only the sorted lists can be compared.
  keys.sort();
  EXPECT_EQ(keys, documents);

  // The refreshed list shows the booking numbers of the posted dues.
  overview->cbVerbucht->setCurrentIndex(1);
  overview->sbStartFilterClick();
  const grid::MemoryModel* model = overview->dxDBGrid->MemoryModel();
  const int due = model->Store().FieldIndex(QStringLiteral("Faelligkeit"));
  const int number = model->Store().FieldIndex(QStringLiteral("DokQuarn"));
  QStringList shown;
  // Each entry reads like "Beitrag 2024|SH-       1"; trimmed() takes only the outer blanks and
  // leaves the padding inside the number.
  for (const int row : model->VisibleRows())
    shown << model->Store().Value(row, due).toString() + u'|' +
                 model->Store().Value(row, number).toString().trimmed();
  shown.sort();
  // The number of the line of each due's document.
  QStringList expected;
  // A row comes back as description and DOKID joined by '|'. The key picks the document in Quarn,
  // and position 1 picks one line of it, so the expected number is read from the booking itself.
  for (const QString& row : testsupport::queryRows(
           *connection_, "select BESCHREIBUNG, DOKID from MITGLIEDSCHAFT_FAELLIGKEIT"))
    expected << row.section(u'|', 0, 0) + u'|' +
                    testsupport::queryValue(
                        *quarn_, "select JOURNALBEWBUCHUNGNR from JOURNALBEWEGUNGEN where "
                                 "JOURNALBEWPOSITION = 1 and DOKID = '" +
                                     row.section(u'|', 1) + "'")
                        .toString()
                        .trimmed();
  expected.sort();
  EXPECT_EQ(shown, expected);
  QStringList numbers;
  for (const QString& row : expected) numbers << row.section(u'|', 1);
  numbers.sort();
  // Comparing shown with expected would also pass if both held the same wrong numbers; this pins
  // them to the first two.
  EXPECT_EQ(numbers, (QStringList{"SH-       1", "SH-       2"}));
}

// Qt SQL allows a connection's use only from the thread that made it: the run's own Quarn link
// through QIBASE is made, used by every call and closed on one thread.
TEST_F(MainWindowPosting, ARunsQuarnLinkThroughQtSqlIsUsedOnlyOnTheThreadThatMadeIt) {
  // Has to happen before the window is opened, so that the overview meets only the Qt SQL link.
  // The assignment destroys the connection SetUp made, hence the new pointer for the shell in the
  // next line.
  quarn_ = standIn_.connect(testsupport::ConnectionKind::QtSql);
  shell_->quarn = {quarn_.get(), true};
  TfmFaelligkeitSearch* overview = openOverviewOnAllDues();
  ASSERT_NE(overview, nullptr);
  // Only the difference counts, so uses counted earlier in the process do not disturb the test.
  const int before = db::qtSqlUsesOffTheirThread();
  EXPECT_EQ(verbuchen(*overview), "Verbuchen erfolgreich abgeschlossen.");
  EXPECT_EQ(db::qtSqlUsesOffTheirThread(), before);
  // Proves that the run really wrote over a link; without documents an unchanged counter would say
  // nothing.
  EXPECT_EQ(testsupport::queryRows(*quarn_, "select DOKID from DOKUMENTE").size(), 2);
}

}  // namespace test_main_window_posting
