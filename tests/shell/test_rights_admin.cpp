// The rights dialog on a real embedded database: the tree of rights, lock cells that are saved
// as they are toggled, and lock rows that lock nothing going when the dialog closes; and the
// place and size the administration dialogs keep.

#include "shell/fBenutzerVerwalten.h"
#include "shell/fRechteVerwalten.h"
#include "shell/fSpeedMenuConfig.h"
#include "shell/uBenutzerRechte.h"
#include "tests/shell/RightsTestSupport.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include <functional>

namespace test_rights_admin {

using namespace rightstest;

// Exercises the rights dialog through its grid and tree widgets and compares what the cells show
// with what the database holds. Most cases register rights through tBenutzerRechte, build the tree
// with BuildStructure, select a node so that the grid gets its rows, and then call ToggleRight.
// That order matters: the tree is built from the rights already registered, and a cell exists only
// once a node is selected. The checks read RECHTE_SPERRE over the fixture's connection_, while
// database_ plays the part of another seat. The last case leaves the rights aside and follows
// window positions from the ini file into the dialogs and back to the list in memory.
class RightsAdmin : public RightsDatabase {
 protected:
  // Gives the first column of the first row, or -1 when the query yields no row, so that an empty
  // result cannot pass for a count of zero.
  int Count(const QString& sql) {
    auto query = connection_->prepare(sql);
    query->open();
    const int count = query->next() ? query->value(0).toInt() : -1;
    query->close();
    return count;
  }

  // Searches every level of the tree for the whole text in the first column and takes the first
  // hit, so a case must use a text that occurs once. Null when there is none.
  QTreeWidgetItem* Node(TfmRechteVerwalten& dialog, const QString& text) {
    const auto found = dialog.dxStructur->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }

  // One digit per lock column in the order of the enum, which must run without gaps from
  // dxRechteEnabled to dxRechtePrint. "0010000" means that only the third one, New, is checked.
  // Each cell of the row must already have its item.
  QString Locks(TfmRechteVerwalten& dialog, int row) {
    QString values;
    for (int column = TfmRechteVerwalten::dxRechteEnabled;
         column <= TfmRechteVerwalten::dxRechtePrint; ++column)
      values += dialog.dxRechte->item(row, column)->checkState() == Qt::Checked ? u'1' : u'0';
    return values;
  }
};

// A caption loses its accelerator mark but keeps a real ampersand: "Kauf && &Verkauf" becomes
// "Kauf & Verkauf". An ampersand at the very end marks no letter and stays.
TEST_F(RightsAdmin, TreeShowsMenuCaptionsWithoutAcceleratorsAndTheRightsByCategory) {
  QMenuBar bar;
  QMenu* datei = bar.addMenu(QStringLiteral("&Datei"));
  QAction* kauf = datei->addAction(QStringLiteral("Kauf && &Verkauf"));
  kauf->setObjectName(QStringLiteral("acKauf"));
  datei->addSeparator();
  datei->addAction(QStringLiteral("Ende&"));
  tBenutzerRechte rights(connection_.get());
  // Only this action is synchronised, so only its node is checked for an ID further down; the
  // other entry still gets a node.
  rights.SyncActions({kauf});
  bool enabled = false;
  bool visible = false;
  rights.CheckSpecialRight(QStringLiteral("Adresse_Info"), QStringLiteral("Info"),
                           QStringLiteral("Stammdaten"), enabled, visible);
  rights.RegisterDataAccess(QStringLiteral("TAdresse"), QStringLiteral("Adressen"),
                            QStringLiteral("Stammdaten"));

  TfmRechteVerwalten dialog;
  dialog.BuildStructure(&bar, connection_.get());
  ASSERT_EQ(dialog.dxStructur->topLevelItemCount(), 3);
  QTreeWidgetItem* menu = dialog.dxStructur->topLevelItem(0);
  ASSERT_EQ(menu->childCount(), 1);
  QTreeWidgetItem* dateiNode = menu->child(0);
  EXPECT_EQ(dateiNode->text(0), QStringLiteral("Datei"));
  ASSERT_EQ(dateiNode->childCount(), 2);  // the separator is left out
  EXPECT_EQ(dateiNode->child(0)->text(0), QStringLiteral("Kauf & Verkauf"));
  EXPECT_GT(dateiNode->child(0)->text(TfmRechteVerwalten::dxStructurID).toInt(), 0);
  EXPECT_EQ(dateiNode->child(1)->text(0), QStringLiteral("Ende&"));
  QTreeWidgetItem* special = dialog.dxStructur->topLevelItem(1);
  EXPECT_EQ(special->text(0), QStringLiteral("Sonderrechte"));
  ASSERT_EQ(special->childCount(), 1);
  QTreeWidgetItem* category = special->child(0);
  EXPECT_EQ(category->text(0), QStringLiteral("Stammdaten"));
  ASSERT_EQ(category->childCount(), 1);
  QTreeWidgetItem* info = category->child(0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->text(0), QStringLiteral("Info"));
  EXPECT_EQ(dialog.dxStructur->topLevelItem(2)->text(0), QStringLiteral("Datenzugriffsrechte"));
}

// The first toggle inserts a lock row, the second sets the same row back to zeros, and the row
// goes only with the dialog.
TEST_F(RightsAdmin, NewToggledAndBackLeavesNoLockRow) {
  AddGroup(QStringLiteral("Büro"), 0, 0);
  AddGroup(QStringLiteral("Küche"), 0, 0);
  tBenutzerRechte rights(connection_.get());
  rights.RegisterDataAccess(QStringLiteral("TAdresse"), QStringLiteral("Adressen"),
                            QStringLiteral("Stammdaten"));
  const QString lockRows = QStringLiteral("select count(*) from RECHTE_SPERRE");
  {
    // The inner block ends the dialog's life before the last count, which needs the clean-up at
    // closing to have run.
    TfmRechteVerwalten dialog;
    dialog.BuildStructure(nullptr, connection_.get());
    dialog.dxStructur->setCurrentItem(Node(dialog, QStringLiteral("Adressen")));
    ASSERT_EQ(dialog.dxRechte->rowCount(), 2);
    // A data access right has no Enabled lock to offer, so that column is hidden while New is
    // shown.
    EXPECT_TRUE(dialog.dxRechte->isColumnHidden(TfmRechteVerwalten::dxRechteEnabled));
    EXPECT_FALSE(dialog.dxRechte->isColumnHidden(TfmRechteVerwalten::dxRechteNew));
    dialog.ToggleRight(0, TfmRechteVerwalten::dxRechteNew);
    EXPECT_EQ(Locks(dialog, 0), QStringLiteral("0010000"));
    // Asks for '0' in columns nobody toggled as well: the insert must write them out, since a NULL
    // there would not match.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from RECHTE_SPERRE where USERCANNEW = '1' "
                                   "and ENABLED = '0' and USERCANPRINT = '0'")),
              1);
    const int id = dialog.dxRechte->item(0, TfmRechteVerwalten::dxRechteID)->text().toInt();
    EXPECT_GT(id, 0);
    dialog.ToggleRight(0, TfmRechteVerwalten::dxRechteNew);
    EXPECT_EQ(Locks(dialog, 0), QStringLiteral("0000000"));
    // The same ID and a single row show that the second toggle updated the row instead of
    // inserting another.
    EXPECT_EQ(dialog.dxRechte->item(0, TfmRechteVerwalten::dxRechteID)->text().toInt(), id);
    EXPECT_EQ(Count(lockRows), 1);
  }
  EXPECT_EQ(Count(lockRows), 0);
}

TEST_F(RightsAdmin, FailedLockWriteKeepsTheRowsIDAndValues) {
  AddGroup(QStringLiteral("Büro"), 0, 0);
  tBenutzerRechte rights(connection_.get());
  bool enabled = false;
  bool visible = false;
  rights.CheckSpecialRight(QStringLiteral("Adresse_Info"), QStringLiteral("Info"),
                           QStringLiteral("Stammdaten"), enabled, visible);
  TfmRechteVerwalten dialog;
  dialog.BuildStructure(nullptr, connection_.get());
  dialog.dxStructur->setCurrentItem(Node(dialog, QStringLiteral("Info")));
  dialog.ToggleRight(0, TfmRechteVerwalten::dxRechteEnabled);
  // Copied before the failing toggle, as the cell itself is what the case checks afterwards.
  const QString id = dialog.dxRechte->item(0, TfmRechteVerwalten::dxRechteID)->text();
  // Another seat removed the row meanwhile.
  database_.execute(QStringLiteral("delete from RECHTE_SPERRE"));
  // Would turn Enabled from 1 to 0, but there is no row left to update. The cell therefore goes
  // back to checked, which gives "1000000" below.
  dialog.ToggleRight(0, TfmRechteVerwalten::dxRechteEnabled);
  EXPECT_EQ(dialogs_->texts,
            QStringList{QStringLiteral("Beim Speichern der Berechtigung trat ein Fehler auf")});
  EXPECT_EQ(dialog.dxRechte->item(0, TfmRechteVerwalten::dxRechteID)->text(), id);
  EXPECT_EQ(Locks(dialog, 0), QStringLiteral("1000000"));
}

// In SQL a comparison with NULL is never true, so a save that looks for the old row version with a
// plain equals sign would miss such a row.
TEST_F(RightsAdmin, RowsWithoutRowVersionCanStillBeSaved) {
  const int group = AddGroup(QStringLiteral("Büro"), 0, 0);
  tBenutzerRechte rights(connection_.get());
  bool enabled = false;
  bool visible = false;
  rights.CheckSpecialRight(QStringLiteral("Adresse_Info"), QStringLiteral("Info"),
                           QStringLiteral("Stammdaten"), enabled, visible);
  database_.execute(QStringLiteral("insert into RECHTE_SPERRE (ID, RVS, RECHTE_GRUPPE_ID, "
                                   "RECHTE_ACTION_ID, ENABLED, VISIBLE) select 9001, NULL, %1, "
                                   "ID, '1', '0' from RECHTE_ACTION")
                        .arg(group));
  TfmRechteVerwalten dialog;
  dialog.BuildStructure(nullptr, connection_.get());
  dialog.dxStructur->setCurrentItem(Node(dialog, QStringLiteral("Info")));
  dialog.ToggleRight(0, TfmRechteVerwalten::dxRechteEnabled);
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'|').toStdString();
  // Counted while the dialog is still open, because the row now locks nothing and would go when it
  // closes.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from RECHTE_SPERRE where ENABLED = '0'")), 1);
}

// No user has been made supervisor here. The empty list of texts shows that the call ends without
// a message too.
TEST_F(RightsAdmin, OnlyForSupervisors) {
  tBenutzerRechte rights(connection_.get());
  ShowRightsAdmin(rights, nullptr, QStringLiteral("DEU"));  // returns at once
  EXPECT_TRUE(dialogs_->texts.isEmpty());
}

// Like the program's windows, the administration dialogs are placed from their entry in
// Setting.Ini when first shown and store place and size when they end.
TEST_F(RightsAdmin, DialogsKeepTheirPlaceAndSize) {
  WriteIni(QStringLiteral("Setting.Ini"),
           "[Fensterpositionen]\nfmRechteVerwalten=40,50,700,450\n"
           "fmBenutzerVerwalten=60,70,720,480\nfmSpeedMenuConfig=80,90,500,400\n");
  ASSERT_TRUE(OpenIniFiles());
  LoadLayoutSettings();
  // The list is dereferenced in the loop, so the case must stop here if loading the settings made
  // none.
  ASSERT_NE(qdl::windowPositionList(), nullptr);
  const struct {
    const char* name;
    std::function<QDialog*()> create;
    QRect stored;
  } cases[] = {
      {"fmRechteVerwalten", [] { return new TfmRechteVerwalten; }, {40, 50, 700, 450}},
      {"fmBenutzerVerwalten", [] { return new TfmBenutzerVerwalten; }, {60, 70, 720, 480}},
      {"fmSpeedMenuConfig", [] { return new TfmSpeedMenuConfig; }, {80, 90, 500, 400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromLatin1(c.name);
    std::unique_ptr<QDialog> dialog(c.create());
    EXPECT_EQ(dialog->objectName(), name);
    dialog->show();
    // Place and size of the client area: what is stored comes back unchanged.
    EXPECT_EQ(dialog->geometry(), c.stored);
    // Changes all four numbers, so an entry left as it was cannot pass: 40,50,700,450 becomes
    // 45,56,710,470.
    const QRect moved(c.stored.topLeft() + QPoint(5, 6), c.stored.size() + QSize(10, 20));
    dialog->setGeometry(moved);
    dialog->reject();  // the button dialog stores as it ends, the others as they go
    dialog.reset();
    // Read only after the dialog is destroyed, since some of them store their place no earlier
    // than that. The order is left, top, width, height, as in the ini lines above.
    EXPECT_EQ(qdl::iniListValue(*qdl::windowPositionList(), name), QStringLiteral("%1,%2,%3,%4")
                                                                       .arg(moved.left())
                                                                       .arg(moved.top())
                                                                       .arg(moved.width())
                                                                       .arg(moved.height()));
  }
}

}  // namespace test_rights_admin
