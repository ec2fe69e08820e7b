// Cost of the edit windows. The test person's window is opened offscreen on a person with 1,000
// phone numbers and 1,000 notes until it is shown with both trees filled, and the same rows are
// loaded straight through the database layer; then one changed row is saved through the window's
// save (checks, transaction, record and detail writes, messages; not the closing of the window that
// follows) and straight on the database. The opening is held against a plain Qt window with the
// same widgets whose trees are filled by hand from the same queries, shown and painted (target
// 1.3); the figure against the bare database load stays as information, without a target. The
// save is held against the same statements straight on the database (target 1.5). Printed are
// the statements the opening ran (one per list and one for the record, never one per row) and
// the median ratios over interleaved pairs, as "<step> ratio <N> (target <T>)".

#include "bench/BenchApplication.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "tests/framework/ui/EditTestRecords.h"
#include "tests/framework/ui/TfmTestPersonEdit.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using edittest::TEPerson;

namespace {

constexpr int kRows = 1000;
constexpr int kPersonId = 1;
constexpr double kSaveTarget = 1.5;
constexpr double kPlainWindowTarget = 1.3;

// Counts the statements that run (executed or opened) on a connection it passes everything to.
class CountingStatement : public db::Statement {
 public:
  CountingStatement(std::unique_ptr<db::Statement> inner, long* count)
      : inner_(std::move(inner)), count_(count) {}
  QString sql() const override { return inner_->sql(); }
  QStringList paramNames() const override { return inner_->paramNames(); }
  void setParam(const QString& name, const QVariant& value) override {
    inner_->setParam(name, value);
  }
  void clearParams() override { inner_->clearParams(); }
  int execute() override {
    ++*count_;
    return inner_->execute();
  }
  void open() override {
    ++*count_;
    inner_->open();
  }
  bool isOpen() const override { return inner_->isOpen(); }
  bool next() override { return inner_->next(); }
  void close() override { inner_->close(); }
  int fieldCount() const override { return inner_->fieldCount(); }
  QString fieldName(int index) const override { return inner_->fieldName(index); }
  int fieldIndex(const QString& name) const override { return inner_->fieldIndex(name); }
  QVariant value(int index) const override { return inner_->value(index); }
  const QVariant& valueRef(int index) const override { return inner_->valueRef(index); }

 private:
  std::unique_ptr<db::Statement> inner_;
  long* count_;
};

class CountingConnection : public db::Connection {
 public:
  explicit CountingConnection(db::Connection& inner) : Connection(inner.params()), inner_(inner) {}
  void open() override { inner_.open(); }
  void close() noexcept override { inner_.close(); }
  bool isOpen() const override { return inner_.isOpen(); }
  void startTransaction(const db::TransactionOptions& options) override {
    inner_.startTransaction(options);
  }
  bool inTransaction() const override { return inner_.inTransaction(); }
  void commit() override { inner_.commit(); }
  void rollback() override { inner_.rollback(); }
  std::unique_ptr<db::Statement> prepare(const QString& sql) override {
    return std::make_unique<CountingStatement>(inner_.prepare(sql), &statements);
  }
  void executeImmediate(const QString& sql) override {
    ++statements;
    inner_.executeImmediate(sql);
  }
  QString serverVersion() override { return inner_.serverVersion(); }

  long statements = 0;

 private:
  db::Connection& inner_;
};

struct Database : bench::BenchDatabase {
  std::unique_ptr<CountingConnection> counting;

  Database() : BenchDatabase(QStringLiteral("bench_forms")) {
    for (const QString& sql : edittest::schema()) connection->executeImmediate(sql);
    counting = std::make_unique<CountingConnection>(*connection);
    bench::useForRecords(*counting);
    BaseConfig.AskDeleteDetail = false;

    connection->startTransaction();
    connection->executeImmediate(
        QStringLiteral("insert into EPERSON (ID, RVS, VKEY, NAME) values (%1, 0, 'P1', 'Anna')")
            .arg(kPersonId));
    auto telefon = connection->prepare(QStringLiteral(
        "insert into ETELEFON (ID, RVS, EPERSON_ID, NUMMER, SORTKEY) values (:ID, 0, :P, :N, :S)"));
    auto notiz = connection->prepare(
        QStringLiteral("insert into ENOTIZ (ID, RVS, EPERSON_ID, TEXT) values (:ID, 0, :P, :T)"));
    for (int i = 1; i <= kRows; ++i) {
      telefon->setParam(QStringLiteral("ID"), 10 + i);
      telefon->setParam(QStringLiteral("P"), kPersonId);
      telefon->setParam(QStringLiteral("N"), QStringLiteral("0421 %1").arg(100000 + i));
      telefon->setParam(QStringLiteral("S"), i);
      telefon->execute();
      notiz->setParam(QStringLiteral("ID"), 10 + kRows + i);
      notiz->setParam(QStringLiteral("P"), kPersonId);
      notiz->setParam(QStringLiteral("T"), QStringLiteral("Notiz Nummer %1").arg(i));
      notiz->execute();
    }
    connection->executeImmediate(QStringLiteral("SET GENERATOR G_COMMON_ID TO 100000"));
    connection->commit();
  }
};

Database& database() {
  static Database instance;
  return instance;
}

// Opens the person's window as the program does, shown with its trees filled.
TfmTestPersonEdit* openWindow(TEPerson& person) {
  person.SetID(kPersonId);
  person.ShowEditForm(TEditMode::emChange, false);
  auto* form = dynamic_cast<TfmTestPersonEdit*>(person.fmEditForm());
  QCoreApplication::processEvents();
  if (!form || form->tvTelefon->topLevelItemCount() != kRows ||
      form->tvNotiz->topLevelItemCount() != kRows || !form->isVisible())
    std::abort();
  return form;
}

void closeWindow(TfmTestPersonEdit* form) {
  form->AskOnClose = false;
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The raw side of the opening: the record and its two lists, every value read.
struct RawLoad {
  std::unique_ptr<db::Statement> person;
  std::unique_ptr<db::Statement> telefone;
  std::unique_ptr<db::Statement> notizen;

  explicit RawLoad(db::Connection& connection)
      : person(connection.prepare(
            QStringLiteral("select * from EPERSON where ID = %1").arg(kPersonId))),
        telefone(connection.prepare(
            QStringLiteral("select * from ETELEFON where EPERSON_ID = %1 order by SORTKEY, ID")
                .arg(kPersonId))),
        notizen(connection.prepare(
            QStringLiteral("select * from ENOTIZ where EPERSON_ID = %1 order by ID")
                .arg(kPersonId))) {}

  // The rows as values, as a program would keep them without the record classes.
  std::vector<std::vector<QVariant>> run() {
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(2 * kRows + 1);
    for (db::Statement* statement : {person.get(), telefone.get(), notizen.get()}) {
      statement->open();
      while (statement->next()) {
        std::vector<QVariant>& row = rows.emplace_back();
        row.reserve(static_cast<std::size_t>(statement->fieldCount()));
        for (int i = 0; i < statement->fieldCount(); ++i) row.push_back(statement->value(i));
      }
      statement->close();
    }
    return rows;
  }
};

void BM_OpenWindow(benchmark::State& state) {
  Database& db = database();
  auto person = qdl::createRecord<TEPerson>();
  RawLoad raw(*db.connection);
  const auto viaWindow = [&] {
    TfmTestPersonEdit* form = nullptr;
    const double seconds = bench::secondsOf([&] { form = openWindow(*person); });
    closeWindow(form);
    return seconds;
  };
  const auto viaRaw = [&] {
    std::size_t rows = 0;
    const double seconds = bench::secondsOf([&] { rows = raw.run().size(); });
    if (rows != 2 * kRows + 1) std::abort();
    return seconds;
  };
  // One pair outside the count: the record classes prepare their statements on first use.
  viaWindow();
  viaRaw();
  const long before = db.counting->statements;
  closeWindow(openWindow(*person));
  std::printf("open statements %ld (record and two lists)\n", db.counting->statements - before);
  // Information: the database layer alone does no widget work at all, and the plain Qt window
  // with the same widgets itself takes about twice the raw load.
  bench::measurePairs(state, "open against raw load", bench::kInformationOnly, viaWindow, viaRaw);
}

// The plain side of the opening: the person's window as anyone would write it with Qt alone,
// the same pages, edits, buttons and two trees, the rows read and put in by hand.
class PlainPersonWindow : public QWidget {
 public:
  explicit PlainPersonWindow(RawLoad& load) {
    setWindowTitle(QStringLiteral("Person"));
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    layout->addWidget(pages);
    auto* personPage = new QWidget;
    auto* personForm = new QFormLayout(personPage);
    name_ = new QLineEdit;
    personForm->addRow(QStringLiteral("Name"), name_);
    personForm->addRow(QStringLiteral("Beruf"), new QLineEdit);
    pages->addTab(personPage, QStringLiteral("Person"));
    telefone_ = AddListPage(pages, QStringLiteral("Telefone"), QStringLiteral("Nummer"));
    notizen_ = AddListPage(pages, QStringLiteral("Notizen"), QStringLiteral("Notiz"));

    load.person->open();
    if (load.person->next())
      name_->setText(load.person->value(load.person->fieldIndex(QStringLiteral("NAME"))).toString());
    load.person->close();
    Fill(*load.telefone, QStringLiteral("NUMMER"), telefone_);
    Fill(*load.notizen, QStringLiteral("TEXT"), notizen_);
  }

  int rows() const { return telefone_->topLevelItemCount() + notizen_->topLevelItemCount(); }

 private:
  static QTreeWidget* AddListPage(QTabWidget* pages, const QString& title, const QString& field) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* tree = new QTreeWidget;
    tree->setColumnCount(2);
    tree->setHeaderLabels({field, QStringLiteral("ID")});
    tree->setColumnHidden(1, true);
    tree->setRootIsDecorated(false);
    column->addWidget(tree);
    auto* fields = new QFormLayout;
    fields->addRow(field, new QLineEdit);
    column->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    for (const char* caption : {"&Neu", "&Speichern", "&Abbrechen", "&Löschen"}) {
      auto* button = new QToolButton;
      button->setText(QString::fromUtf8(caption));
      buttons->addWidget(button);
    }
    column->addLayout(buttons);
    pages->addTab(page, title);
    return tree;
  }

  static void Fill(db::Statement& statement, const QString& field, QTreeWidget* tree) {
    statement.open();
    const int text = statement.fieldIndex(field);
    const int id = statement.fieldIndex(QStringLiteral("ID"));
    QList<QTreeWidgetItem*> items;
    while (statement.next())
      items << new QTreeWidgetItem(
          QStringList{statement.value(text).toString(), statement.value(id).toString()});
    statement.close();
    tree->addTopLevelItems(items);
  }

  QLineEdit* name_;
  QTreeWidget* telefone_;
  QTreeWidget* notizen_;
};

void BM_OpenWindowAgainstPlainQt(benchmark::State& state) {
  Database& db = database();
  auto person = qdl::createRecord<TEPerson>();
  RawLoad raw(*db.connection);
  // Both sides until the window is shown and painted.
  const auto viaWindow = [&] {
    TfmTestPersonEdit* form = nullptr;
    const double seconds = bench::secondsOf([&] {
      form = openWindow(*person);
      form->repaint();
    });
    closeWindow(form);
    return seconds;
  };
  const auto viaPlainQt = [&] {
    std::unique_ptr<PlainPersonWindow> window;
    const double seconds = bench::secondsOf([&] {
      window = std::make_unique<PlainPersonWindow>(raw);
      window->show();
      QCoreApplication::processEvents();
      window->repaint();
    });
    if (window->rows() != 2 * kRows) std::abort();
    return seconds;
  };
  viaWindow();
  viaPlainQt();
  bench::measurePairs(state, "open against plain Qt", kPlainWindowTarget, viaWindow, viaPlainQt);
}

void BM_SaveOneRow(benchmark::State& state) {
  Database& db = database();
  db::Connection& connection = *db.connection;
  auto person = qdl::createRecord<TEPerson>();
  // The statements the record classes run: every written column of the record and of the row,
  // under its version. Each column costs the engine its work (an indexed one its key), which
  // a bare side writing only the changed column left to ours.
  auto updatePerson = connection.prepare(QStringLiteral(
      "update EPERSON set RVS = RVS + 1, VKEY = :VKEY, NAME = :NAME, EBERUF_ID = :EBERUF_ID "
      "where ID = :ID and (RVS = :RVS or RVS is NULL)"));
  auto updateTelefon = connection.prepare(QStringLiteral(
      "update ETELEFON set RVS = RVS + 1, SORTKEY = :SORTKEY, EPERSON_ID = :EPERSON_ID, "
      "NUMMER = :N where ID = :ID and (RVS = :RVS or RVS is NULL)"));
  auto versions = connection.prepare(
      QStringLiteral("select p.RVS, t.RVS, p.VKEY, t.SORTKEY from EPERSON p join ETELEFON t "
                     "on t.EPERSON_ID = p.ID where p.ID = %1 and t.ID = 11")
          .arg(kPersonId));
  int round = 0;
  long saveStatements = 0;

  // Each returns the seconds of the save alone, after opening and changing the first row.
  const auto viaWindow = [&] {
    TfmTestPersonEdit* form = openWindow(*person);
    form->edNummer->setText(QStringLiteral("0421 %1").arg(++round));
    form->ControlExit(form->edNummer);
    form->sbTelefonSave->click();
    const long before = db.counting->statements;
    // The save alone: closing the window afterwards has no counterpart on the raw side.
    bool closes = false;
    const bench::Cost cost = bench::costOf([&] { closes = form->Save(qdl::SaveFor::Button); });
    saveStatements = db.counting->statements - before;
    if (!closes) std::abort();  // the save failed
    closeWindow(form);
    if (person->fmEditForm()) std::abort();  // the window stayed
    return cost;
  };
  // The raw save runs in the same situation as the window's: right after the window was opened
  // and its row changed, so that both meet the same warm or cold caches.
  const auto viaRaw = [&] {
    TfmTestPersonEdit* form = openWindow(*person);
    form->edNummer->setText(QStringLiteral("0421 %1").arg(round + 1));
    form->ControlExit(form->edNummer);
    form->sbTelefonSave->click();
    versions->open();
    versions->next();
    const int personRvs = versions->value(0).toInt();
    const int telefonRvs = versions->value(1).toInt();
    const QString vkey = versions->value(2).toString();
    const int sortKey = versions->value(3).toInt();
    versions->close();
    const bench::Cost cost = bench::costOf([&] {
      connection.startTransaction();
      updatePerson->setParam(QStringLiteral("ID"), kPersonId);
      updatePerson->setParam(QStringLiteral("RVS"), personRvs);
      updatePerson->setParam(QStringLiteral("VKEY"), vkey);
      updatePerson->setParam(QStringLiteral("NAME"), QStringLiteral("Anna"));
      updatePerson->setParam(QStringLiteral("EBERUF_ID"), QVariant());
      updateTelefon->setParam(QStringLiteral("ID"), 11);
      updateTelefon->setParam(QStringLiteral("RVS"), telefonRvs);
      updateTelefon->setParam(QStringLiteral("SORTKEY"), sortKey);
      updateTelefon->setParam(QStringLiteral("EPERSON_ID"), kPersonId);
      updateTelefon->setParam(QStringLiteral("N"), QStringLiteral("0421 %1").arg(++round));
      if (updatePerson->execute() != 1 || updateTelefon->execute() != 1) std::abort();
      connection.commit();
    });
    closeWindow(form);
    person->Reset();
    return cost;
  };
  viaWindow();
  viaRaw();
  std::printf("save statements %ld (the record and the changed row)\n", saveStatements);
  // CPU time: the engine writes and commits on this thread, into a database in memory.
  bench::measurePairs(state, "save one row", kSaveTarget, bench::Clock::Cpu, viaWindow, viaRaw);
}

}  // namespace

BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(3));
BENCHMARK(BM_OpenWindowAgainstPlainQt)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(3));
BENCHMARK(BM_SaveOneRow)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(3));

int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  bench::keepFreedMemory();
  qdl::registerBaseForms();
  qdl::FormRegistry::Instance().Register(QStringLiteral("TfmTestPersonEdit"),
                                         qdl::createForm<TfmTestPersonEdit>);
  return bench::runBenchmarks(argc, argv);
}
