#include "courses/fAdresseTaetigkeitUebersicht.h"

#include "addresses/AddressesService.h"
#include "base/uMessageDialogs.h"
#include "care/CareService.h"
#include "courses/uKursTeilnehmerView.h"
#include "courses/uSportTeilnehmerView.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridDetailLevel.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlError.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>

namespace qdl {

// One detail level: its grid table, and the reading of one address's rows into it.
class ActivityLevel {
 public:
  virtual ~ActivityLevel() = default;
  grid::DetailLevel* Table = nullptr;
  // Appends the address's rows; the number appended.
  virtual int Read(int address) = 0;
};

}  // namespace qdl

namespace {

QVariant dateOrNothing(const QDate& date) { return date.isValid() ? QVariant(date) : QVariant(); }

// The record's read with a bound parameter, for the levels.
template <class Record>
class BoundRead : public Record {
 public:
  using Record::Record;
  using Record::OpenBound;
};

// A level read through `Record` with the condition "<column> = :ADRESSE" and `order`; `row`
// gives the grid row of the current record.
template <class Record>
class RecordLevel : public qdl::ActivityLevel {
 public:
  using RowOf = std::function<QVariantList(const Record&, int address)>;
  RecordLevel(const char* column, const char* order, RowOf row)
      : record_(qdl::createRecord<BoundRead<Record>>()),
        condition_(QString::fromLatin1(column) + QStringLiteral(" = :ADRESSE")),
        order_(order ? BuildOrderByClause(QString::fromLatin1(order)) : QString()),
        row_(std::move(row)) {
    record_->SetSkipDetails(true);
  }

  int Read(int address) override {
    int count = 0;
    const auto bind = [address](db::Statement& statement) {
      statement.setParam(QStringLiteral("ADRESSE"), address);
    };
    for (bool found = record_->OpenBound(condition_, order_, bind); found;
         found = record_->Next()) {
      Table->AppendRow(row_(*record_, address));
      ++count;
    }
    record_->Close();
    return count;
  }

 private:
  std::unique_ptr<BoundRead<Record>> record_;
  QString condition_;
  QString order_;
  RowOf row_;
};

struct LevelColumn {
  const char* Field;
  const char* Caption;
};

grid::DetailLevel* addLevel(grid::View& view, const char* name, const char* caption,
                            const std::vector<LevelColumn>& shown, const char* countIn) {
  grid::DetailLevel* level =
      view.AddDetailLevel(QString::fromLatin1(name), QString::fromUtf8(caption));
  level->setObjectName(QString::fromLatin1(name));
  const QString prefix = QString::fromLatin1(name);
  grid::ViewState& state = level->State();
  QStringList fields{QStringLiteral("ID"), QStringLiteral("ADRESSE_ID")};
  state.AddColumn(prefix + QStringLiteral("ID"), fields[0], fields[0])->Visible = false;
  state.AddColumn(prefix + QStringLiteral("ADRESSE_ID"), fields[1], fields[1])->Visible = false;
  for (const LevelColumn& column : shown) {
    const QString field = QString::fromLatin1(column.Field);
    grid::Column* added =
        state.AddColumn(prefix + field, field, QString::fromUtf8(column.Caption));
    added->ReadOnly = true;
    if (countIn && qstrcmp(countIn, column.Field) == 0)
      added->SummaryKind = grid::SummaryKind::skCount;
    fields << field;
  }
  state.NotifyChanged();
  level->DetailKeyField = QStringLiteral("ADRESSE_ID");
  level->MasterKeyField = QStringLiteral("ID");
  level->SetFields(fields);
  return level;
}

// The level of the trips (holiday turns, sports events) a person joined: key and period, the
// rows counted by key; `start` orders them.
template <class View>
std::unique_ptr<RecordLevel<View>> tripLevel(grid::View& view, const char* column,
                                             const char* start, const char* name,
                                             const char* caption, const char* keyCaption) {
  auto level = std::make_unique<RecordLevel<View>>(column, start, [](const View& v, int address) {
    return QVariantList{v.ID, address, v.VKEY, dateOrNothing(v.DATUM_VON),
                        dateOrNothing(v.DATUM_BIS)};
  });
  level->Table = addLevel(
      view, name, caption,
      {{"VKEY", keyCaption}, {"DATUM_VON", "Datum von"}, {"DATUM_BIS", "Datum bis"}}, "VKEY");
  return level;
}

}  // namespace

TfmAdresseTaetigkeitUebersicht::TfmAdresseTaetigkeitUebersicht(QWidget* parent)
    : AddressKeyList(parent) {
  setObjectName(QStringLiteral("fmAdresseTaetigkeitUebersicht"));
  setWindowTitle(QStringLiteral("Übersicht der Tätigkeiten"));
  CanNew = CanChange = CanDelete = CanView = false;

  grid::ViewState& state = dxDBGrid->State();
  const LevelColumn master[] = {
      {"NAME1", "Name"}, {"VORNAME", "Vorname"}, {"ORT", "Wohnort"}, {"BEZIRK", "Bezirk (Adresse)"}};
  state.AddColumn(QStringLiteral("dxDBGridID"), QStringLiteral("ID"), QStringLiteral("ID"))
      ->Visible = false;
  QStringList fields{QStringLiteral("ID")};
  for (const LevelColumn& column : master) {
    const QString field = QString::fromLatin1(column.Field);
    state.AddColumn(QStringLiteral("dxDBGrid") + field, field, QString::fromUtf8(column.Caption))
        ->ReadOnly = true;
    fields << field;
  }
  state.ColumnByField(QStringLiteral("NAME1"))->SummaryKind = grid::SummaryKind::skCount;
  state.NotifyChanged();
  masterFields_ = fields;
  grid::MemoryModel* model = UseMemoryMode();
  model->SetFields(fields);
  // The addresses on sky blue, apart from the white lists of their activities.
  model->ContentColor = QColor(0xA6, 0xCA, 0xF0);
  dxDBGrid->SetGroupByBoxVisible(true);

  AddAddressKeyFilter();

  Adressen = qdl::createRecord<TAdresse>();
  Adressen->SetSkipDetails(true);
  Bezirke = qdl::createBuffer<TBezirkBuffer>();

  auto courses = std::make_unique<RecordLevel<TKursTeilnehmerView>>(
      "Kurs_teilnehmer.Adresse_id", "Kurs.Beginn", [](const TKursTeilnehmerView& v, int address) {
        return QVariantList{v.ID, address, v.VKEY, v.KURSART, v.SEMINARORT,
                            dateOrNothing(v.BEGINN), dateOrNothing(v.ENDE)};
      });
  courses->Table = addLevel(*dxDBGrid, "cxGridDBKurs", "Kurse",
                            {{"VKEY", "Kurs Nr."},
                             {"KURSART", "Kursart"},
                             {"SEMINARORT", "Seminarort"},
                             {"BEGINN", "Datum von"},
                             {"ENDE", "Datum bis"}},
                            "VKEY");
  auto turns = tripLevel<TFerienturnusTeilnehmerView>(
      *dxDBGrid, "Ferienturnus_teilnehmer.Adresse_id", "Ferienturnus.Datum_von",
      "cxGridDBFerienturnus", "Ferienturnusse", "Ferienturnus");
  auto clients = std::make_unique<RecordLevel<TBetreuungAdresseView>>(
      "Betreuung.Adresse_id_betreuter", nullptr,
      [](const TBetreuungAdresseView& v, int address) {
        return QVariantList{v.ID, address, v.VKEY, v.BEEINTRAECHTIGUNG, v.UNTERSTUETZUNG, v.INFO};
      });
  clients->Table = addLevel(*dxDBGrid, "cxGridDBBetreuung", "MOBIL - Betreuter",
                            {{"TAETIGKEIT", "Tätigkeit"},
                             {"BEEINTRAECHTIGUNG", "Beeinträchtigung"},
                             {"UNTERSTUETZUNG", "Unterstützung"},
                             {"TAETIGKEIT_INFO", "Info Tätigkeit"}},
                            "TAETIGKEIT");
  auto workers = std::make_unique<RecordLevel<TBetreuungMitarbeiterView>>(
      "Betreuung_taetigkeit.Adresse_id_mitarbeiter", nullptr,
      [](const TBetreuungMitarbeiterView& v, int address) {
        return QVariantList{v.ID, address, v.TAETIGKEIT, dateOrNothing(v.BEGINN),
                            dateOrNothing(v.ENDE), v.TAETIGKEIT_INFO};
      });
  workers->Table = addLevel(*dxDBGrid, "cxGridDBBetreuungMitarbeiter", "MOBIL - Mitarbeiter",
                            {{"TAETIGKEIT", "Tätigkeit"},
                             {"BEGINN", "Von"},
                             {"ENDE", "Bis"},
                             {"TAETIGKEIT_INFO", "Info Tätigkeit"}},
                            nullptr);
  auto escorts = std::make_unique<RecordLevel<TBegleitdienst>>(
      "Begleitdienst.Adresse_id", nullptr, [](const TBegleitdienst& v, int address) {
        return QVariantList{v.ID, address, v.LINIE};
      });
  escorts->Table =
      addLevel(*dxDBGrid, "cxGridDBBegleitdienst", "Begleitdienst", {{"LINIE", "Linie"}}, "LINIE");
  auto sports =
      tripLevel<TSportTeilnehmerView>(*dxDBGrid, "Sport_teilnehmer.Adresse_id", "Sport.Datum_von",
                                      "cxGridDBSport", "Sport", "Sport");
  levels_.push_back(std::move(courses));
  levels_.push_back(std::move(turns));
  levels_.push_back(std::move(clients));
  levels_.push_back(std::move(workers));
  levels_.push_back(std::move(escorts));
  levels_.push_back(std::move(sports));

}

TfmAdresseTaetigkeitUebersicht::~TfmAdresseTaetigkeitUebersicht() = default;

grid::DetailLevel* TfmAdresseTaetigkeitUebersicht::Level(const QString& name) const {
  for (const auto& level : levels_)
    if (level->Table->objectName() == name) return level->Table;
  return nullptr;
}

void TfmAdresseTaetigkeitUebersicht::ClearRows() {
  grid::MemoryModel* model = dxDBGrid->MemoryModel();
  model->SetFields(masterFields_);
  for (const auto& level : levels_) level->Table->ClearRows();
}

void TfmAdresseTaetigkeitUebersicht::OpenQuery(const QString& where, const QString& order) {
  grid::MemoryModel* model = dxDBGrid->MemoryModel();
  ClearRows();
  SetMemoryRowsOpen(true);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    for (bool found = Adressen->Open(where, order); found; found = Adressen->Next()) {
      const int address = Adressen->ID;
      int activities = 0;
      for (const auto& level : levels_) activities += level->Read(address);
      if (activities == 0) continue;
      QString district;
      if (Adressen->BEZIRK_ID > 0 && Bezirke->FindByID(Adressen->BEZIRK_ID))
        district = Bezirke->GetStore()->VKey;
      model->AppendRow({address, Adressen->NAME1, Adressen->VORNAME, Adressen->ORT, district});
    }
    Adressen->Close();
  } catch (const db::SqlError& error) {
    Adressen->Close();
    ClearRows();
    for (const auto& level : levels_) level->Table->Refresh();
    model->Rebuild();
    QGuiApplication::restoreOverrideCursor();
    qdl::messageDlg(error.message(), qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  for (const auto& level : levels_) level->Table->Refresh();
  model->Rebuild();
  QGuiApplication::restoreOverrideCursor();
}
