// Detail lists on a real embedded database: a master saving its changed, added and deleted rows
// in one transaction, a failed row rolling back the whole save, copies, the sort-key repair,
// deletions, recursive rows, bookmarks and the misuse messages.

#include "base/uClock.h"
#include "framework/data/MasterKeyedDetail.h"
#include "framework/data/RecordWithLists.h"
#include "framework/data/uBaseDetail.h"
#include "tests/framework/data/KeyedFixtures.h"

#include <QtCore/QScopeGuard>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace keyedtest;

namespace test_base_detail {

// Phone numbers of a person: sorted by SORTKEY, NUMMER unique over all persons.
class TKTelefon : public TBaseDetail {
  QDL_RECORD_CLASS(TKTelefon)
 public:
  using TBaseDetail::TBaseDetail;
  int KPerson_ID = 0;
  QString Nummer;
  void SetMaster(TCustomBase* master) override {
    if (master) KPerson_ID = master->ID;
  }

 protected:
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{{"KPERSON_ID", &TKTelefon::KPerson_ID},
                                         {"NUMMER", &TKTelefon::Nummer}};
    return columns;
  }
};

// Notes of a person: a table without sort key.
class TKNotiz : public TBaseDetail {
  QDL_RECORD_CLASS(TKNotiz)
 public:
  using TBaseDetail::TBaseDetail;
  int KPerson_ID = 0;
  QString Text;
  void SetMaster(TCustomBase* master) override {
    if (master) KPerson_ID = master->ID;
  }

 protected:
  void InitSettings() override {
    TBaseDetail::InitSettings();
    UseSortKey = false;
  }
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{{"KPERSON_ID", &TKNotiz::KPerson_ID},
                                         {"TEXT", &TKNotiz::Text}};
    return columns;
  }
};

// A tree of nodes per person: each row may name a parent row through KKNOTEN_ID.
class TKKnoten : public TBaseDetail {
  QDL_RECORD_CLASS(TKKnoten)
 public:
  using TBaseDetail::TBaseDetail;
  int KPerson_ID = 0;
  QString Name;
  void SetMaster(TCustomBase* master) override {
    if (master) KPerson_ID = master->ID;
  }

 protected:
  void InitSettings() override {
    TBaseDetail::InitSettings();
    Recursive = true;
  }
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{{"KPERSON_ID", &TKKnoten::KPerson_ID},
                                         {"NAME", &TKKnoten::Name}};
    return columns;
  }
};

// Notes of a person by an author: two masters, each known by its class name (the phone list
// stands in for the author).
class TKNotizVonPerson : public qdl::MasterKeyedDetail {
  QDL_RECORD_CLASS(TKNotizVonPerson)
 public:
  using MasterKeyedDetail::MasterKeyedDetail;
  int KPerson_ID = 0;
  int Verfasser_ID = 0;
  QString Text;
  QString GetTableName() const override { return QStringLiteral("KNOTIZ"); }

 protected:
  const MasterKeyList& MasterKeys() const override {
    static const MasterKeyList keys{{"TKPerson", &TKNotizVonPerson::KPerson_ID},
                                    {"TKTelefon", &TKNotizVonPerson::Verfasser_ID}};
    return keys;
  }
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{{"KPERSON_ID", &TKNotizVonPerson::KPerson_ID},
                                         {"TEXT", &TKNotizVonPerson::Text}};
    return columns;
  }
};

// Visits of a person: a list that keeps an audit trail.
class TKBesuch : public qdl::MasterKeyedDetail {
  QDL_RECORD_CLASS(TKBesuch)
 public:
  using MasterKeyedDetail::MasterKeyedDetail;
  int KPerson_ID = 0;
  QString Ort;

 protected:
  const MasterKeyList& MasterKeys() const override {
    static const MasterKeyList keys{{"TKPerson", &TKBesuch::KPerson_ID}};
    return keys;
  }
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{{"KPERSON_ID", &TKBesuch::KPerson_ID},
                                         {"ORT", &TKBesuch::Ort}};
    return columns;
  }
};

QString ofPerson(int personId) { return QStringLiteral("KPERSON_ID = %1").arg(personId); }

// A person that owns its phone and note lists, as the masters of the program do.
class TKPersonMitDetails : public TKPerson {
 public:
  explicit TKPersonMitDetails(db::Connection* connection = nullptr)
      : TKPerson(connection),
        Telefone(qdl::createRecord<TKTelefon>(Connection())),
        Notizen(qdl::createRecord<TKNotiz>(Connection())) {}

  std::unique_ptr<TKTelefon> Telefone;
  std::unique_ptr<TKNotiz> Notizen;

  void Clear() override {
    TKPerson::Clear();
    Telefone->ClearRows();
    Notizen->ClearRows();
  }
  void PrepareCopy() override {
    TKPerson::PrepareCopy();
    Telefone->CopyRowsAsNew();
    Notizen->CopyRowsAsNew();
  }

 protected:
  void ReadFields() override {
    TKPerson::ReadFields();
    if (SkipDetails()) return;
    Telefone->LoadRows(ofPerson(ID));
    Notizen->LoadRows(ofPerson(ID));
  }
  TBaseResult AfterWrite() override {
    TBaseResult code = TKPerson::AfterWrite();
    if (code == TBaseResult::bcOK) code = Notizen->SaveRows(this);
    if (code == TBaseResult::bcOK) code = Telefone->SaveRows(this);
    return code;
  }
  // The detail tables refer to the person by foreign key, so its rows go before it does.
  TBaseResult BeforeDelete() override {
    TBaseResult code = TKPerson::BeforeDelete();
    if (code == TBaseResult::bcOK) code = Notizen->DeleteWhere(ofPerson(ID));
    if (code == TBaseResult::bcOK) code = Telefone->DeleteWhere(ofPerson(ID));
    return code;
  }
};

// The same person as a record that names its lists once; when their rows are deleted is set
// per case.
class TKPersonMitListen : public qdl::RecordWithLists {
  QDL_RECORD_CLASS(TKPersonMitListen)
 public:
  using RecordWithLists::RowsDeleted;
  explicit TKPersonMitListen(db::Connection* connection = nullptr)
      : RecordWithLists(connection),
        Telefone(qdl::createRecord<TKTelefon>(Connection())),
        Notizen(qdl::createRecord<TKNotiz>(Connection())) {
    NameLists(RowsDeleted::BeforeMaster);
  }
  QString GetTableName() const override { return QStringLiteral("KPERSON"); }
  void NameLists(RowsDeleted when) {
    OwnLists({{Notizen.get(), "KPERSON_ID", "TEXT"}, {Telefone.get(), "KPERSON_ID"}}, when);
  }

  QString Name;
  std::unique_ptr<TKTelefon> Telefone;
  std::unique_ptr<TKNotiz> Notizen;

 protected:
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{{"NAME", &TKPersonMitListen::Name}};
    return columns;
  }
};

template <class Action>
QString raisedText(Action&& action) {
  try {
    action();
  } catch (const qdl::BaseError& error) {
    return error.text();
  }
  return QStringLiteral("(nothing raised)");
}

class DetailTest : public KeyedTest {
 protected:
  void SetUp() override {
    KeyedTest::SetUp();
    database.execute(QStringLiteral(
        "CREATE TABLE KKNOTEN (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
        "KPERSON_ID INTEGER NOT NULL REFERENCES KPERSON(ID), "
        "KKNOTEN_ID INTEGER REFERENCES KKNOTEN(ID), NAME VARCHAR(40), SORTKEY INTEGER)"));
  }

  // Committed behind the back of every record object.
  void addTelefon(int personId, const QString& nummer, std::optional<int> sortKey = {}) {
    database.execute(
        QStringLiteral("insert into KTELEFON (ID, RVS, KPERSON_ID, NUMMER, SORTKEY) "
                       "values (GEN_ID(G_COMMON_ID, 1), 0, %1, '%2', %3)")
            .arg(personId)
            .arg(nummer, sortKey ? QString::number(*sortKey) : QStringLiteral("NULL")));
  }
  void addNotiz(int personId, const QString& text) {
    database.execute(QStringLiteral("insert into KNOTIZ (ID, RVS, KPERSON_ID, TEXT) "
                                    "values (GEN_ID(G_COMMON_ID, 1), 0, %1, '%2')")
                         .arg(personId)
                         .arg(text));
  }

  QStringList values(const QString& sql) {
    auto statement = connection->prepare(sql);
    statement->open();
    QStringList result;
    while (statement->next()) result << statement->value(0).toString();
    statement->close();
    return result;
  }
  QStringList telefone(int personId) {
    return values(
        QStringLiteral("select NUMMER from KTELEFON where KPERSON_ID = %1 order by SORTKEY")
            .arg(personId));
  }
  QStringList notizen(int personId) {
    return values(QStringLiteral("select TEXT from KNOTIZ where KPERSON_ID = %1 order by TEXT")
                      .arg(personId));
  }

  static QStringList nummern(const TKTelefon& list) {
    QStringList result;
    for (const auto& row : list.Rows()) result << row->Value(QStringLiteral("NUMMER")).toString();
    return result;
  }
};

TEST_F(DetailTest, MasterSavesChangedAddedAndDeletedRowsInItsTransaction) {
  const int personId = addPerson(QStringLiteral("P1"), QStringLiteral("Anna"));
  addTelefon(personId, QStringLiteral("111"), 1);
  addTelefon(personId, QStringLiteral("222"), 2);
  addTelefon(personId, QStringLiteral("333"), 3);
  addNotiz(personId, QStringLiteral("alt"));

  auto person = qdl::createRecord<TKPersonMitDetails>();
  ASSERT_TRUE(person->FindByID(personId));
  TKTelefon& list = *person->Telefone;
  ASSERT_EQ(nummern(list), (QStringList{"111", "222", "333"}));
  EXPECT_FALSE(list.IsModified());
  EXPECT_EQ(list.RowIndex(), -1);  // a new row waits for input

  list.GotoRow(0);
  list.Nummer = QStringLiteral("111-neu");
  list.PostRow();
  list.DeleteRow(1);
  list.CopyRow(-1);  // a copy of the current row, appended as a new row
  EXPECT_EQ(list.State(), TRecordState::rsNew);
  EXPECT_EQ(list.ID, 0);
  EXPECT_EQ(list.RowIndex(), 2);
  EXPECT_EQ(list.SortKey, 4);
  list.Nummer = QStringLiteral("444");
  list.PostRow();
  person->Notizen->NewRow();
  person->Notizen->Text = QStringLiteral("neu");
  person->Notizen->PostRow();
  EXPECT_TRUE(list.IsModified());
  person->Name = QStringLiteral("Anna B.");

  ASSERT_PRED_FORMAT2(testsupport::recordOk, person->WriteData(), *person);
  EXPECT_FALSE(connection->inTransaction());
  EXPECT_TRUE(person->DetailsSaved());
  EXPECT_GT(list.Rows()[2]->ID, 0);  // the new key reached the snapshot
  EXPECT_EQ(list.Rows()[2]->State(), TRecordState::rsNew);
  EXPECT_EQ(telefone(personId), (QStringList{"111-neu", "333", "444"}));
  EXPECT_EQ(notizen(personId), (QStringList{"alt", "neu"}));

  auto reread = qdl::createRecord<TKPersonMitDetails>();
  ASSERT_TRUE(reread->FindByID(personId));
  EXPECT_EQ(reread->Name, QStringLiteral("Anna B."));
  EXPECT_EQ(nummern(*reread->Telefone), (QStringList{"111-neu", "333", "444"}));
  EXPECT_FALSE(reread->Telefone->IsModified());

  ASSERT_PRED_FORMAT2(testsupport::recordOk, reread->DeleteData(), *reread);
  EXPECT_TRUE(telefone(personId).isEmpty());
  EXPECT_TRUE(notizen(personId).isEmpty());
}

TEST_F(DetailTest, FailingRowRollsBackTheWholeSaveAndTheListsAllowASecondTry) {
  const int otherId = addPerson(QStringLiteral("P0"), QStringLiteral("Otto"));
  addTelefon(otherId, QStringLiteral("999"), 1);
  const int personId = addPerson(QStringLiteral("P1"), QStringLiteral("Anna"));
  addTelefon(personId, QStringLiteral("111"), 1);

  auto person = qdl::createRecord<TKPersonMitDetails>();
  ASSERT_TRUE(person->FindByID(personId));
  person->Name = QStringLiteral("geändert");
  person->Notizen->NewRow();
  person->Notizen->Text = QStringLiteral("Notiz");
  person->Notizen->PostRow();
  person->Telefone->DeleteRow(0);
  person->Telefone->NewRow();
  person->Telefone->Nummer = QStringLiteral("999");  // belongs to Otto already
  person->Telefone->PostRow();

  EXPECT_EQ(person->WriteData(), TBaseResult::bcDoubleKey);
  EXPECT_FALSE(connection->inTransaction());
  EXPECT_FALSE(person->DetailsSaved());
  auto stored = qdl::createRecord<TKPerson>();
  ASSERT_TRUE(stored->FindByID(personId));
  EXPECT_EQ(stored->Name, QStringLiteral("Anna"));
  EXPECT_EQ(telefone(personId), (QStringList{"111"}));
  EXPECT_TRUE(notizen(personId).isEmpty());
  // What the user entered is all still there.
  EXPECT_EQ(nummern(*person->Telefone), (QStringList{"999"}));
  EXPECT_EQ(person->Telefone->DeletedRows().size(), 1u);
  EXPECT_EQ(person->Notizen->GetRowCount(), 1);

  person->Telefone->GotoRow(0);
  person->Telefone->Nummer = QStringLiteral("222");
  person->Telefone->PostRow();
  ASSERT_PRED_FORMAT2(testsupport::recordOk, person->WriteData(), *person);
  EXPECT_EQ(telefone(personId), (QStringList{"222"}));
  EXPECT_EQ(notizen(personId), (QStringList{"Notiz"}));
  EXPECT_EQ(telefone(otherId), (QStringList{"999"}));
}

TEST_F(DetailTest, CopiedMasterTakesCopiesOfItsRowsAndLeavesTheOriginalAlone) {
  const int personId = addPerson(QStringLiteral("P1"), QStringLiteral("Anna"));
  addTelefon(personId, QStringLiteral("111"), 1);
  addTelefon(personId, QStringLiteral("222"), 2);
  addNotiz(personId, QStringLiteral("Notiz"));

  auto person = qdl::createRecord<TKPersonMitDetails>();
  ASSERT_TRUE(person->FindByID(personId));
  person->Telefone->GotoRow(1);
  person->PrepareCopy();
  person->VKey = QStringLiteral("P2");
  for (const auto& row : person->Telefone->Rows()) {
    EXPECT_EQ(row->State(), TRecordState::rsNew);
    EXPECT_EQ(row->ID, 0);
    EXPECT_TRUE(row->Modified());
  }
  EXPECT_EQ(person->Telefone->RowIndex(), 1);  // the row current before stays current
  for (int i = 0; i < person->Telefone->GetRowCount(); ++i) {  // numbers are unique
    person->Telefone->GotoRow(i);
    person->Telefone->Nummer += QStringLiteral("-2");
    person->Telefone->PostRow();
  }

  ASSERT_PRED_FORMAT2(testsupport::recordOk, person->WriteData(), *person);
  ASSERT_NE(person->ID, personId);
  EXPECT_EQ(telefone(person->ID), (QStringList{"111-2", "222-2"}));
  EXPECT_EQ(notizen(person->ID), (QStringList{"Notiz"}));
  EXPECT_EQ(telefone(personId), (QStringList{"111", "222"}));
  EXPECT_EQ(notizen(personId), (QStringList{"Notiz"}));
}

TEST_F(DetailTest, RecordWithListsReadsCopiesClearsAndDeletesItsListsWithIt) {
  const int personId = addPerson(QStringLiteral("P1"), QStringLiteral("Anna"));
  addTelefon(personId, QStringLiteral("222"), 2);
  addTelefon(personId, QStringLiteral("111"), 1);
  addNotiz(personId, QStringLiteral("b"));
  addNotiz(personId, QStringLiteral("a"));
  const int otherId = addPerson(QStringLiteral("P0"), QStringLiteral("Otto"));
  addNotiz(otherId, QStringLiteral("fremd"));

  auto person = qdl::createRecord<TKPersonMitListen>();
  ASSERT_TRUE(person->FindByID(personId));
  EXPECT_EQ(nummern(*person->Telefone), (QStringList{"111", "222"}));
  ASSERT_EQ(person->Notizen->GetRowCount(), 2);
  EXPECT_EQ(person->Notizen->Rows()[0]->Value(QStringLiteral("TEXT")).toString(), "a");
  EXPECT_EQ(person->DeleteWhere(ofPerson(personId)), TBaseResult::bcUnknownError);

  person->PrepareCopy();
  person->VKey = QStringLiteral("P2");
  for (int i = 0; i < person->Telefone->GetRowCount(); ++i) {  // numbers are unique
    person->Telefone->GotoRow(i);
    person->Telefone->Nummer += QStringLiteral("-2");
    person->Telefone->PostRow();
  }
  ASSERT_PRED_FORMAT2(testsupport::recordOk, person->WriteData(), *person);
  const int copyId = person->ID;
  EXPECT_EQ(telefone(copyId), (QStringList{"111-2", "222-2"}));
  EXPECT_EQ(notizen(copyId), (QStringList{"a", "b"}));
  EXPECT_EQ(telefone(personId), (QStringList{"111", "222"}));

  person->Clear();
  EXPECT_EQ(person->Telefone->GetRowCount(), 0);
  EXPECT_EQ(person->Notizen->GetRowCount(), 0);

  // The lists refer to the person by foreign key: rows deleted after it leave the person's
  // delete refused and everything in place; deleted before it, they go with it.
  ASSERT_TRUE(person->FindByID(personId));
  person->NameLists(TKPersonMitListen::RowsDeleted::AfterMaster);
  EXPECT_NE(person->DeleteData(), TBaseResult::bcOK);
  EXPECT_EQ(telefone(personId), (QStringList{"111", "222"}));
  EXPECT_EQ(notizen(personId), (QStringList{"a", "b"}));
  person->NameLists(TKPersonMitListen::RowsDeleted::BeforeMaster);
  ASSERT_TRUE(person->FindByID(personId));
  ASSERT_PRED_FORMAT2(testsupport::recordOk, person->DeleteData(), *person);
  EXPECT_TRUE(telefone(personId).isEmpty());
  EXPECT_TRUE(notizen(personId).isEmpty());
  EXPECT_FALSE(qdl::createRecord<TKPerson>()->FindByID(personId));
  EXPECT_EQ(notizen(otherId), (QStringList{"fremd"}));
  EXPECT_EQ(telefone(copyId), (QStringList{"111-2", "222-2"}));
}

TEST_F(DetailTest, SortKeysAreRepairedToRiseStrictlyAndTheRepairIsSaved) {
  struct Case {
    const char* name;
    std::vector<std::optional<int>> stored;  // in reading order
    std::vector<int> loaded;
    std::vector<bool> modified;
    int nextPosted;
  };
  const Case cases[] = {
      {"zero and repeated keys", {0, 0, 5, 5}, {1, 2, 5, 6}, {true, true, false, true}, 7},
      {"NULL reads as zero", {std::nullopt, std::nullopt, 2}, {1, 2, 3}, {true, true, true}, 4},
      {"a key below a repaired one", {0, 0, 1}, {1, 2, 3}, {true, true, true}, 4},
      {"rising keys stay", {3, 4}, {3, 4}, {false, false}, 5},
      {"no rows", {}, {}, {}, 1},
  };
  int personNr = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int personId = addPerson(QStringLiteral("S%1").arg(++personNr), QString());
    for (std::size_t i = 0; i < c.stored.size(); ++i)
      addTelefon(personId, QStringLiteral("%1-%2").arg(personNr).arg(i), c.stored[i]);

    auto list = qdl::createRecord<TKTelefon>();
    list->LoadRows(ofPerson(personId));
    std::vector<int> loaded;
    std::vector<bool> modified;
    for (const auto& row : list->Rows()) {
      loaded.push_back(row->SortKey);
      modified.push_back(row->Modified());
    }
    EXPECT_EQ(loaded, c.loaded);
    EXPECT_EQ(modified, c.modified);
    list->NewRow();
    list->KPerson_ID = personId;
    list->Nummer = QStringLiteral("%1-neu").arg(personNr);
    list->PostRow();
    EXPECT_EQ(list->SortKey, c.nextPosted);

    ASSERT_PRED_FORMAT2(testsupport::recordOk, list->SaveRows(nullptr), *list);
    auto reread = qdl::createRecord<TKTelefon>();
    reread->LoadRows(ofPerson(personId));
    std::vector<int> expected = c.loaded;
    expected.push_back(c.nextPosted);
    std::vector<int> stored;
    for (const auto& row : reread->Rows()) stored.push_back(row->SortKey);
    EXPECT_EQ(stored, expected);
    EXPECT_FALSE(reread->IsModified());
  }
}

TEST_F(DetailTest, ExchangedRowsKeepTheSortKeysOfTheirPlacesAndTheCurrentRowMovesAlong) {
  const int personId = addPerson(QStringLiteral("P1"), QString());
  addTelefon(personId, QStringLiteral("erste"), 3);
  addTelefon(personId, QStringLiteral("zweite"), 4);
  auto list = qdl::createRecord<TKTelefon>();
  list->LoadRows(ofPerson(personId));

  list->GotoRow(0);
  list->ExchangeRows(0, 1);
  EXPECT_EQ(nummern(*list), (QStringList{"zweite", "erste"}));
  EXPECT_EQ(list->Rows()[0]->SortKey, 3);
  EXPECT_EQ(list->Rows()[1]->SortKey, 4);
  EXPECT_TRUE(list->Rows()[0]->Modified());
  EXPECT_TRUE(list->Rows()[1]->Modified());
  EXPECT_EQ(list->RowIndex(), 1);
  EXPECT_EQ(list->SortKey, 4);
  list->PostRow();  // the current row ("erste") again: must not land on the other place
  EXPECT_EQ(nummern(*list), (QStringList{"zweite", "erste"}));
  EXPECT_EQ(list->Rows()[1]->SortKey, 4);

  ASSERT_PRED_FORMAT2(testsupport::recordOk, list->SaveRows(nullptr), *list);
  EXPECT_EQ(telefone(personId), (QStringList{"zweite", "erste"}));
}

TEST_F(DetailTest, DeletedRowThatWasNeverStoredGoesWithoutAStatement) {
  const int personId = addPerson(QStringLiteral("P1"), QString());
  addTelefon(personId, QStringLiteral("111"), 1);
  auto list = qdl::createRecord<TKTelefon>();
  list->LoadRows(ofPerson(personId));
  list->NewRow();
  list->KPerson_ID = personId;
  list->Nummer = QStringLiteral("neu");
  list->PostRow();
  list->DeleteRow(1);
  EXPECT_TRUE(list->DeletedRows().empty());
  EXPECT_EQ(list->RowIndex(), -1);  // the current row went: a new one is started
  EXPECT_FALSE(list->IsModified());
  EXPECT_PRED_FORMAT2(testsupport::recordOk, list->SaveRows(nullptr), *list);
  EXPECT_EQ(telefone(personId), (QStringList{"111"}));
}

TEST_F(DetailTest, FailedDeleteEndsTheSaveBeforeAnyRowIsWritten) {
  const int personId = addPerson(QStringLiteral("P1"), QString());
  addTelefon(personId, QStringLiteral("111"), 1);
  addTelefon(personId, QStringLiteral("222"), 2);
  auto list = qdl::createRecord<TKTelefon>();
  list->LoadRows(ofPerson(personId));
  list->GotoRow(1);
  list->DeleteRow(0);
  EXPECT_EQ(list->RowIndex(), 0);  // still the row "222"
  list->Nummer = QStringLiteral("222-neu");
  list->PostRow();
  database.execute(QStringLiteral("delete from KTELEFON where NUMMER = '111'"));

  EXPECT_EQ(list->SaveRows(nullptr), TBaseResult::bcRecordChanged);
  EXPECT_EQ(telefone(personId), (QStringList{"222"}));
}

TEST_F(DetailTest, RecursiveChildPostedBeforeItsParentIsWrittenInALaterPass) {
  const int personId = addPerson(QStringLiteral("P1"), QString());
  auto person = qdl::createRecord<TKPerson>();
  ASSERT_TRUE(person->FindByID(personId));
  auto tree = qdl::createRecord<TKKnoten>();
  tree->LoadRows(ofPerson(personId));
  tree->NewRow(-1);
  tree->Name = QStringLiteral("Kind");
  tree->PostRow();
  const int kind = tree->RecordNr();
  tree->NewRow(-1);
  tree->Name = QStringLiteral("Eltern");
  tree->PostRow();
  const int eltern = tree->RecordNr();
  tree->GotoRow(tree->IndexOfRecordNr(kind));
  tree->SetReferenzRecordNr(eltern);
  tree->PostRow();
  tree->NewRow(kind);
  tree->Name = QStringLiteral("Enkel");
  tree->PostRow();

  ASSERT_PRED_FORMAT2(testsupport::recordOk, tree->SaveRows(person.get()), *tree);
  EXPECT_TRUE(person->DetailsSaved());
  EXPECT_EQ(
      values(QStringLiteral(
          "select k.NAME || ' < ' || coalesce(p.NAME, '-') from KKNOTEN k left join KKNOTEN p "
          "on p.ID = k.KKNOTEN_ID order by k.NAME")),
      (QStringList{"Eltern < -", "Enkel < Kind", "Kind < Eltern"}));

  auto reread = qdl::createRecord<TKKnoten>();
  reread->LoadRows(ofPerson(personId));
  QStringList parents;
  for (const auto& row : reread->Rows()) {
    const int parent = reread->IndexOfRecordNr(row->ReferenzRecordNr());
    parents << row->Value(QStringLiteral("NAME")).toString() + QStringLiteral(" < ") +
                   (parent < 0 ? QStringLiteral("-")
                               : reread->Rows()[parent]->Value(QStringLiteral("NAME")).toString());
  }
  parents.sort();
  EXPECT_EQ(parents, (QStringList{"Eltern < -", "Enkel < Kind", "Kind < Eltern"}));

  // A parent that is not in the list would leave its child waiting for ever.
  reread->NewRow(-1);
  reread->Name = QStringLiteral("Waise");
  reread->PostRow();
  reread->SetReferenzRecordNr(12345);
  reread->PostRow();
  EXPECT_THROW(reread->SaveRows(person.get()), qdl::BaseError);
}

TEST_F(DetailTest, DeletingARecursiveParentTakesItsWholeSubtree) {
  const int personId = addPerson(QStringLiteral("P1"), QString());
  // The child's key is below its parent's, so the grandchild is read before its parent.
  const struct {
    int id;
    const char* parent;
    const char* name;
    int sortKey;
  } rows[] = {{1030, "NULL", "Wurzel", 1},
              {1050, "NULL", "Andere", 2},
              {1020, "1030", "Kind", 4},
              {1040, "1020", "Enkel", 3}};
  for (const auto& row : rows)
    database.execute(
        QStringLiteral("insert into KKNOTEN (ID, KPERSON_ID, KKNOTEN_ID, NAME, SORTKEY) "
                       "values (%1, %2, %3, '%4', %5)")
            .arg(row.id)
            .arg(personId)
            .arg(QString::fromLatin1(row.parent), QString::fromLatin1(row.name))
            .arg(row.sortKey));
  auto tree = qdl::createRecord<TKKnoten>();
  tree->LoadRows(ofPerson(personId));
  ASSERT_EQ(tree->GetRowCount(), 4);
  auto indexOf = [&](int id) {
    for (int i = 0; i < tree->GetRowCount(); ++i)
      if (tree->Rows()[i]->ID == id) return i;
    return -1;
  };
  EXPECT_EQ(tree->Rows()[indexOf(1040)]->ReferenzRecordNr(),
            tree->Rows()[indexOf(1020)]->RecordNr());
  EXPECT_EQ(tree->Rows()[indexOf(1020)]->ReferenzRecordNr(),
            tree->Rows()[indexOf(1030)]->RecordNr());

  tree->NewRow(tree->Rows()[indexOf(1020)]->RecordNr());  // a new, never stored grandchild
  tree->KPerson_ID = personId;
  tree->Name = QStringLiteral("Neu");
  tree->PostRow();
  tree->GotoRow(indexOf(1040));
  tree->DeleteRow(indexOf(1030));

  ASSERT_EQ(tree->GetRowCount(), 1);
  EXPECT_EQ(tree->Rows()[0]->ID, 1050);
  EXPECT_EQ(tree->DeletedRows().size(), 3u);  // the new row is simply dropped
  EXPECT_EQ(tree->RowIndex(), -1);            // the current row was in the subtree
  ASSERT_PRED_FORMAT2(testsupport::recordOk, tree->SaveRows(nullptr), *tree);
  EXPECT_EQ(values(QStringLiteral("select NAME from KKNOTEN")), (QStringList{"Andere"}));
}

TEST_F(DetailTest, BookmarkReturnsToTheRememberedRowOrToANewRowUnderItsParent) {
  auto tree = qdl::createRecord<TKKnoten>();
  for (const char* name : {"A", "B"}) {
    tree->NewRow(-1);
    tree->Name = QString::fromLatin1(name);
    tree->PostRow();
  }
  tree->GotoRow(1);
  tree->SetBookmark();
  tree->GotoRow(0);
  tree->GotoBookmark();
  EXPECT_EQ(tree->RowIndex(), 1);
  EXPECT_EQ(tree->Name, QStringLiteral("B"));

  const int parent = tree->RecordNr();
  tree->NewRow(parent);
  tree->SetBookmark();
  tree->GotoRow(0);
  tree->GotoBookmark();
  EXPECT_EQ(tree->RowIndex(), -1);
  EXPECT_EQ(tree->ReferenzRecordNr(), parent);
  EXPECT_TRUE(tree->Name.isEmpty());
}

TEST_F(DetailTest, SortedRowsOfAListWithoutSortKeyAreNotMarkedAndTheCurrentRowMovesAlong) {
  const int personId = addPerson(QStringLiteral("P1"), QString());
  for (const char* text : {"b", "c", "a"}) addNotiz(personId, QString::fromLatin1(text));
  auto list = qdl::createRecord<TKNotiz>();
  list->LoadRows(ofPerson(personId), QStringLiteral("ID"));
  list->GotoRow(2);
  list->SetBookmark();
  list->GotoRow(0);
  const auto byText = [](const TBaseStore& a, const TBaseStore& b) {
    return a.Value(QStringLiteral("TEXT")).toString() < b.Value(QStringLiteral("TEXT")).toString();
  };
  list->SortRows(byText);
  QStringList texts;
  for (const auto& row : list->Rows()) texts << row->Value(QStringLiteral("TEXT")).toString();
  EXPECT_EQ(texts, (QStringList{"a", "b", "c"}));
  EXPECT_EQ(list->RowIndex(), 1);  // "b"
  EXPECT_FALSE(list->IsModified());
  list->GotoBookmark();
  EXPECT_EQ(list->Text, QStringLiteral("a"));
  // A new row not yet posted stays new.
  list->NewRow();
  list->SortRows(byText);
  EXPECT_EQ(list->RowIndex(), -1);

  auto sorted = qdl::createRecord<TKTelefon>();
  EXPECT_TRUE(
      raisedText([&] { sorted->SortRows(byText); }).contains(QStringLiteral("Sortierschlüssel")));
}

// A save walks only the part of the list where changed rows may stand: rows deleted before,
// inside or after that part, or a sort, must not let it miss a changed row or write another.
TEST_F(DetailTest, SaveWritesEveryChangedRowAndNoOtherAfterDeletesAndSorting) {
  struct Case {
    const char* what;
    std::vector<int> changed;  // indexes in the list as read (a to f)
    std::vector<int> deleted;  // indexes at the time of deleting, after the changes
    bool sortBackwards;
    QStringList stored;  // TEXT:RVS after the save
  };
  const std::vector<Case> cases{
      {"deleted before", {4}, {1}, false, {"a:0", "c:0", "d:0", "e!:1", "f:0"}},
      {"deleted inside", {1, 4}, {2}, false, {"a:0", "b!:1", "d:0", "e!:1", "f:0"}},
      {"deleted after", {2}, {4}, false, {"a:0", "b:0", "c!:1", "d:0", "f:0"}},
      {"the changed row deleted", {1}, {1}, false, {"a:0", "c:0", "d:0", "e:0", "f:0"}},
      {"sorted", {0, 5}, {}, true, {"a!:1", "b:0", "c:0", "d:0", "e:0", "f!:1"}},
  };
  const auto backwards = [](const TBaseStore& a, const TBaseStore& b) {
    return a.Value(QStringLiteral("TEXT")).toString() > b.Value(QStringLiteral("TEXT")).toString();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int personId = addPerson(QStringLiteral("P%1").arg(&c - cases.data()), QString());
    for (const char* text : {"a", "b", "c", "d", "e", "f"})
      addNotiz(personId, QString::fromLatin1(text));
    auto list = qdl::createRecord<TKNotiz>();
    list->LoadRows(ofPerson(personId), QStringLiteral("TEXT"));
    for (int row : c.changed) {
      list->GotoRow(row);
      list->Text += u'!';
      list->PostRow();
    }
    for (int row : c.deleted) list->DeleteRow(row);
    if (c.sortBackwards) list->SortRows(backwards);
    ASSERT_PRED_FORMAT2(testsupport::recordOk, list->SaveRows(nullptr), *list);
    EXPECT_EQ(values(QStringLiteral("select TEXT || ':' || RVS from KNOTIZ where KPERSON_ID = %1 "
                                    "order by TEXT")
                         .arg(personId)),
              c.stored);
  }
}

TEST_F(DetailTest, MisuseRaisesItsMessage) {
  auto list = qdl::createRecord<TKTelefon>();
  const struct {
    const char* name;
    std::function<void()> action;
    QString message;
  } cases[] = {
      {"bookmark never set", [&] { list->GotoBookmark(); },
       QStringLiteral("Bookmark ist ungültig")},
      {"parent row in a flat list", [&] { list->NewRow(0); },
       QStringLiteral("Eine ReferenzRecordNr > 0 darf nur für rekursive Details übergeben werden")},
      {"text parent key on an integer class",
       [&] { list->SetReferenceIDAlpha(QStringLiteral("X")); },
       QStringLiteral("Für die Klasse TKTelefon muss ReferenceID verwendet werden")},
      {"row beyond the list", [&] { list->GotoRow(0); },
       QStringLiteral("Listenindex überschreitet das Maximum (0)")},
  };
  for (const auto& c : cases) EXPECT_EQ(raisedText(c.action), c.message) << c.name;
}

TEST_F(DetailTest, MasterKeyedListTakesTheKeyOfEachMasterItNamesAndOfNoOther) {
  auto list = qdl::createRecord<TKNotizVonPerson>();
  EXPECT_TRUE(list->AuditActive);
  EXPECT_FALSE(list->UseSortKey);
  auto person = qdl::createRecord<TKPerson>();
  auto author = qdl::createRecord<TKTelefon>();
  auto stranger = qdl::createRecord<TKNotiz>();
  person->ID = 7;
  author->ID = 9;
  stranger->ID = 5;

  list->SetMaster(person.get());
  list->SetMaster(author.get());
  list->SetMaster(stranger.get());
  list->SetMaster(nullptr);
  EXPECT_EQ(list->KPerson_ID, 7);
  EXPECT_EQ(list->Verfasser_ID, 9);
}

// The rows one save writes carry one audit time, read once; the next save reads the clock anew.
TEST_F(DetailTest, RowsOfOneSaveShareOneAuditTimeAndTheNextSaveReadsTheClockAgain) {
  database.execute(QStringLiteral(
      "CREATE TABLE KBESUCH (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
      "KPERSON_ID INTEGER NOT NULL REFERENCES KPERSON(ID), INSERTUSER VARCHAR(20), "
      "INSERTDATE TIMESTAMP, UPDATEUSER VARCHAR(20), UPDATEDATE TIMESTAMP, ORT VARCHAR(40))"));
  const QDateTime start(QDate(2026, 3, 2), QTime(8, 0));
  int readings = 0;
  qdl::setClock([&] { return start.addSecs(++readings); });
  const auto realClock = qScopeGuard([] { qdl::setClock({}); });
  auto person = qdl::createRecord<TKPerson>();
  ASSERT_TRUE(person->FindByID(addPerson(QStringLiteral("P1"), QStringLiteral("Anna"))));
  const auto stamps = [&](const char* column) {
    auto select = connection->prepare(
        QStringLiteral("select %1 from KBESUCH order by ORT").arg(QLatin1String(column)));
    select->open();
    std::vector<QDateTime> result;
    while (select->next()) result.push_back(select->value(0).toDateTime());
    return result;
  };

  auto besuche = qdl::createRecord<TKBesuch>();
  besuche->LoadRowsOfMaster(QStringLiteral("KPERSON_ID"), person->ID);
  for (const char* ort : {"Aarau", "Bern", "Chur"}) {
    besuche->NewRow();
    besuche->Ort = QString::fromLatin1(ort);
    besuche->PostRow();
  }
  const int before = readings;
  ASSERT_PRED_FORMAT2(testsupport::recordOk, besuche->SaveRows(person.get()), *besuche);
  const QDateTime saved = start.addSecs(before + 1);
  EXPECT_EQ(readings, before + 1);
  EXPECT_EQ(stamps("INSERTDATE"), std::vector<QDateTime>(3, saved));

  besuche->LoadRowsOfMaster(QStringLiteral("KPERSON_ID"), person->ID);
  for (int row : {0, 2}) {
    besuche->GotoRow(row);
    besuche->Ort += u'!';
    besuche->PostRow();
  }
  ASSERT_PRED_FORMAT2(testsupport::recordOk, besuche->SaveRows(person.get()), *besuche);
  const QDateTime changed = start.addSecs(before + 2);
  EXPECT_EQ(stamps("UPDATEDATE"), (std::vector<QDateTime>{changed, {}, changed}));
  EXPECT_EQ(stamps("INSERTDATE"), std::vector<QDateTime>(3, saved));
}

// A phone list that lets something happen before each of its rows is written.
class TKTelefonMitVorlauf : public TKTelefon {
 public:
  using TKTelefon::TKTelefon;
  std::function<void()> BeforeEachRow;
  void SetMaster(TCustomBase* master) override {
    TKTelefon::SetMaster(master);
    if (BeforeEachRow) BeforeEachRow();
  }
};

class KeyBlockTest : public DetailTest {
 protected:
  qint64 generator() {
    auto select =
        connection->prepare(QStringLiteral("select gen_id(G_COMMON_ID, 0) from RDB$DATABASE"));
    select->open();
    EXPECT_TRUE(select->next());
    return select->value(0).toLongLong();
  }
  std::vector<int> storedKeys(int personId) {
    std::vector<int> keys;
    for (const QString& key :
         values(QStringLiteral("select ID from KTELEFON where KPERSON_ID = %1 order by ID")
                    .arg(personId)))
      keys.push_back(key.toInt());
    return keys;
  }
  static void addRows(TKTelefon& list, const QStringList& nummern) {
    for (const QString& nummer : nummern) {
      list.NewRow();
      list.Nummer = nummer;
      list.PostRow();
    }
  }
};

// The new rows of a save take their keys in one block of the generator: no other seat gets one of
// them, a key another seat takes meanwhile comes after the block, and a save that writes all its
// rows leaves no gap.
TEST_F(KeyBlockTest, NewRowsTakeOneBlockOfKeysThatNoOtherSeatShares) {
  auto person = qdl::createRecord<TKPerson>();
  ASSERT_TRUE(person->FindByID(addPerson(QStringLiteral("P1"), QStringLiteral("Anna"))));
  auto otherSeat = database.connect();
  auto otherKey =
      otherSeat->prepare(QStringLiteral("select gen_id(G_COMMON_ID, 1) from RDB$DATABASE"));
  std::vector<int> otherKeys;
  auto list = qdl::createRecord<TKTelefonMitVorlauf>();
  list->LoadRowsOfMaster(QStringLiteral("KPERSON_ID"), person->ID);
  addRows(*list,
          {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  list->BeforeEachRow = [&] {
    otherKey->open();
    ASSERT_TRUE(otherKey->next());
    otherKeys.push_back(otherKey->value(0).toInt());
    otherKey->close();
  };
  const qint64 before = generator();

  ASSERT_PRED_FORMAT2(testsupport::recordOk, list->SaveRows(person.get()), *list);
  const int first = static_cast<int>(before) + 1;
  const std::vector<int> block{first, first + 1, first + 2, first + 3};
  std::vector<int> rowKeys;
  for (const auto& row : list->Rows()) rowKeys.push_back(row->ID);
  EXPECT_EQ(rowKeys, block);
  EXPECT_EQ(storedKeys(person->ID), block);
  EXPECT_EQ(otherKeys, (std::vector<int>{first + 4, first + 5, first + 6, first + 7}));
  EXPECT_EQ(generator(), before + 8);

  // One new row takes its key as ever, without a block.
  list->LoadRowsOfMaster(QStringLiteral("KPERSON_ID"), person->ID);
  addRows(*list, {QStringLiteral("5")});
  list->BeforeEachRow = nullptr;
  ASSERT_PRED_FORMAT2(testsupport::recordOk, list->SaveRows(person.get()), *list);
  EXPECT_EQ(list->Rows().back()->ID, first + 8);
  EXPECT_EQ(generator(), before + 9);
}

// A save that fails leaves the keys it did not use as a gap: its second try takes new ones, and
// every row stored has a key of its own.
TEST_F(KeyBlockTest, KeysAFailedSaveLeftUnusedAreNotHandedOutAgain) {
  const int otherId = addPerson(QStringLiteral("P0"), QStringLiteral("Otto"));
  addTelefon(otherId, QStringLiteral("999"), 1);
  auto person = qdl::createRecord<TKPersonMitDetails>();
  ASSERT_TRUE(person->FindByID(addPerson(QStringLiteral("P1"), QStringLiteral("Anna"))));
  addRows(*person->Telefone, {QStringLiteral("1"), QStringLiteral("999"), QStringLiteral("3")});
  person->Name = QStringLiteral("geändert");
  const qint64 before = generator();

  EXPECT_EQ(person->WriteData(), TBaseResult::bcDoubleKey);
  EXPECT_TRUE(storedKeys(person->ID).empty());
  EXPECT_EQ(generator(), before + 3);

  person->Telefone->GotoRow(1);
  person->Telefone->Nummer = QStringLiteral("2");
  person->Telefone->PostRow();
  ASSERT_PRED_FORMAT2(testsupport::recordOk, person->WriteData(), *person);
  const std::vector<int> keys = storedKeys(person->ID);
  ASSERT_EQ(keys.size(), 3u);
  // The first row kept the key it was written with before the rollback; the others took new ones.
  EXPECT_EQ(keys, (std::vector<int>{static_cast<int>(before) + 1, static_cast<int>(before) + 4,
                                    static_cast<int>(before) + 5}));
}

// Keys of a block beyond the key range are refused one by one, with the message a single key
// gets, and the save stores nothing.
TEST_F(KeyBlockTest, BlockReachingBeyondTheKeyRangeIsRefusedAtItsFirstKeyOutside) {
  auto person = qdl::createRecord<TKPersonMitDetails>();
  ASSERT_TRUE(person->FindByID(addPerson(QStringLiteral("P1"), QStringLiteral("Anna"))));
  addRows(*person->Telefone,
          {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  person->Name = QStringLiteral("geändert");
  database.execute(QStringLiteral("set generator G_COMMON_ID to 2147483645"));

  EXPECT_EQ(person->WriteData(), TBaseResult::bcUnknownError);
  EXPECT_EQ(LastErrorText,
            QStringLiteral("Die Schlüsselquelle lieferte den Wert 2147483648; ein Schlüssel muss "
                           "zwischen 1 und 2147483647 liegen. Der Datensatz wurde nicht "
                           "gespeichert."));
  EXPECT_TRUE(storedKeys(person->ID).empty());
  EXPECT_EQ(values(QStringLiteral("select NAME from KPERSON where ID = %1").arg(person->ID)),
            QStringList{QStringLiteral("Anna")});
}

}  // namespace test_base_detail
