/*
 * Shows, for the persons matching the address filter, the courses, holiday turns and sports events
 * they took part in, each kind in a memory grid of its own. OpenQuery empties the grids, reads
 * under a progress window that can stop the run, and rebuilds the views. ReadRows runs grouped
 * statements that return ids and numbers, joins them by id in a map, and takes names and dates
 * from the three buffers. The field lists fix the order of the values in each row, so they and the
 * row indices must change together. After a stop or an SQL error all three lists are empty.
 */
#include "courses/fStatistik.h"

#include "addresses/AddressesService.h"
#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "care/CareService.h"
#include "courses/uKurs.h"
#include "courses/uSport.h"
#include "framework/data/StoppableReading.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uTransformSql.h"
#include "framework/ui/ScreenFit.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlError.h"

#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

// The order is the place of each value in the rows ReadRows builds: 3 is BEGINN, 5 and 6 are the
// two counters, 7 is COUNT_KURSE, and 8 and 9 both hold the minutes. A field put in between shifts
// the indices used there.
const QStringList kCourseFields{"ID",
                                "VKEY",
                                "SEMINARORT",
                                "BEGINN",
                                "ENDE",
                                "COUNT_TEILNEHMER",
                                "COUNT_BETREUER",
                                "COUNT_KURSE",
                                "SUM_ZEIT",
                                "SUM_ZEIT_TEXT"};
// The order matches the rows of readEvents: 2 and 3 are the dates, 4 the participants, 5 the
// staff.
const QStringList kEventFields{
    "ID", "VKEY", "DATUM_VON", "DATUM_BIS", "COUNT_TEILNEHMER", "COUNT_BETREUER"};

// A field that is shown, with its caption; captions are UTF-8.
struct Column {
  const char* Field;
  const char* Caption;
};

// The columns of a list; the key column counts the rows, the two counters are summed.
void setColumns(grid::View& view, const QStringList& fields, const std::vector<Column>& shown,
                const char* countIn) {
  grid::ViewState& state = view.State();
  // The view's name goes in front of each field, as in "dxDBGridSportVKEY", so columns of the same
  // field differ between the grids. The object name must be set before this call.
  const QString prefix = view.objectName();
  for (const QString& field : fields) {
    auto found = std::find_if(shown.begin(), shown.end(),
                              [&](const Column& c) { return field == QLatin1String(c.Field); });
    grid::Column* column = state.AddColumn(
        prefix + field, field, found == shown.end() ? field : QString::fromUtf8(found->Caption));
    column->ReadOnly = true;
    // Fields without a caption stay in the grid as hidden columns: ID, and for the courses also
    // SUM_ZEIT.
    column->Visible = found != shown.end();
    if (field.startsWith(QLatin1String("COUNT_"))) {
      column->DisplayFormat = QStringLiteral("0");
      if (field != QLatin1String("COUNT_KURSE")) column->SummaryKind = grid::SummaryKind::skSum;
    }
    if (field == QLatin1String(countIn)) column->SummaryKind = grid::SummaryKind::skCount;
    // The hours are minutes shown as "hh:mm", so that an export holds a time a sheet can add.
    if (field == QLatin1String("SUM_ZEIT_TEXT")) column->SetDuration();
  }
  state.NotifyChanged();
  grid::MemoryModel* model = view.UseMemoryMode();
  model->SetFields(fields);
  model->ShowGroupFooters = true;
}

// Drops a time of day and makes an empty cell of whatever is no valid date.
QVariant dateOrNothing(const QVariant& value) {
  const QDate date = value.toDate();
  return date.isValid() ? QVariant(date) : QVariant();
}

// Yields no condition unless both dates are valid, so a single date does not restrict the lists at
// all. Both bounds belong to the period.
QString periodOf(const QString& field, const QDate& from, const QDate& to) {
  if (!from.isValid() || !to.isValid()) return {};
  return BuildWhereClause(
      BuildSqlConditionDate(field, QStringLiteral(">="), QDateTime(from, QTime(0, 0)), false),
      BuildSqlConditionDate(field, QStringLiteral("<="), QDateTime(to, QTime(0, 0)), false));
}

// Runs `sql` and hands each row's first two columns to `row`, until `stop` is requested.
template <class Row>
void eachRow(db::Connection& connection, const QString& sql, const std::stop_token& stop,
             Row&& row) {
  // The whole query goes to the callback as well, for statements with more than two columns. It
  // stands on the current row only during the call, so values must be copied out there.
  auto query = connection.prepare(TransformSql(sql, connection, {}));
  query->open();
  // The stop is asked before each fetch. The function then returns as if the rows had ended, so
  // callers have to ask the token themselves.
  while (!qdl::stopRequested(stop) && query->next())
    row(query->value(0).toInt(), query->value(1), *query);
  query->close();
}

// An event list (turns or sports): one row per event of the person, with the person's rows and
// all carers or trainers of the event, sorted by the first day.
template <class Buffer>
void readEvents(db::Connection& connection, const QString& peopleSql, const QString& staffSql,
                const std::stop_token& stop, Buffer& buffer, grid::MemoryModel& model) {
  // Keyed by the event's id, so that the second statement can find the rows of the first.
  std::map<int, QVariantList> rows;
  eachRow(connection, peopleSql, stop, [&](int id, const QVariant& count, db::Statement&) {
    // The staff count starts at 0 and stays so for an event without staff, because the inner join
    // of the staff statement returns no row for it.
    QVariantList row{id, QVariant(), QVariant(), QVariant(), count.toInt(), 0};
    // GetStore is read only after a successful find. An event that is not found keeps its counts,
    // with name and dates empty.
    if (buffer.FindByID(id)) {
      const TBaseStore* store = buffer.GetStore();
      row[1] = store->VKey;
      row[2] = dateOrNothing(store->Value(QStringLiteral("DATUM_VON")));
      row[3] = dateOrNothing(store->Value(QStringLiteral("DATUM_BIS")));
    }
    rows.emplace(id, row);
  });
  eachRow(connection, staffSql, stop, [&](int id, const QVariant& count, db::Statement&) {
    // The staff statement covers all events; those in which none of the filtered persons took part
    // are skipped here.
    if (auto found = rows.find(id); found != rows.end()) found->second[5] = count.toInt();
  });
  std::vector<QVariantList> sorted;
  for (auto& [id, row] : rows) sorted.push_back(std::move(row));
  // The map hands out the rows by ascending id, and the stable sort keeps that order for events
  // starting on the same day. A missing date is an invalid QDate, which is less than any valid
  // one, so such rows come first.
  std::stable_sort(sorted.begin(), sorted.end(), [](const QVariantList& a, const QVariantList& b) {
    return a[2].toDate() < b[2].toDate();
  });
  for (const QVariantList& row : sorted) model.AppendRow(row);
}

}  // namespace

TfmStatistik::TfmStatistik(QWidget* parent) : AddressKeyList(parent) {
  setObjectName(QStringLiteral("fmStatistik"));
  setWindowTitle(QStringLiteral("Statistik"));
  // Opens as large as the other overviews, not at the search list's designed size.
  qdl::sizeToOverviewShare(this);
  CanNew = CanChange = CanDelete = CanView = false;

  setColumns(*dxDBGrid, kCourseFields,
             {{"VKEY", "Kurs Nr."},
              {"SEMINARORT", "Seminarort"},
              {"BEGINN", "Datum von"},
              {"ENDE", "Datum bis"},
              {"COUNT_TEILNEHMER", "Teilnehmer"},
              {"COUNT_BETREUER", "Betreuer"},
              {"COUNT_KURSE", "Kurse"},
              {"SUM_ZEIT_TEXT", "Stunden"}},
             "VKEY");
  UseMemoryMode();
  dxDBGrid->SetGroupByBoxVisible(true);
  pc->setTabText(pc->indexOf(tsGrid), QStringLiteral("Kurse"));
  pc->setTabPosition(QTabWidget::North);
  // Both event pages have the same fields and differ only in the captions of the key and the first
  // date.
  const auto addPage = [this](const char* name, const char* caption, const char* key,
                               const char* from) {
    auto* page = new QWidget(pc);
    auto* layout = new QVBoxLayout(page);
    auto* view = new grid::View(QString::fromLatin1(name), page);
    view->setObjectName(QString::fromLatin1(name));
    // Fitted like the list's own grid: headers and names whole.
    view->setProperty("FitColumnsToContent", true);
    layout->addWidget(view);
    setColumns(*view, kEventFields,
               {{"VKEY", key},
                {"DATUM_VON", from},
                {"DATUM_BIS", "Datum bis"},
                {"COUNT_TEILNEHMER", "Teilnehmer"},
                {"COUNT_BETREUER", "Betreuer"}},
               "VKEY");
    pc->addTab(page, QString::fromUtf8(caption));
    return view;
  };
  dxDBGridFerienturnus =
      addPage("dxDBGridFerienturnus", "Ferienturnusse", "Ferienturnus", "Datum vom");
  dxDBGridSport = addPage("dxDBGridSport", "Sport", "Sport", "Datum von");

  laStatus = new QLabel(QStringLiteral("Das Lesen wurde abgebrochen. Die Listen sind leer."), this);
  laStatus->setObjectName(QStringLiteral("laStatus"));
  // Its line is kept while it is hidden: a stopped run does not move the window's contents.
  QSizePolicy keepsItsLine = laStatus->sizePolicy();
  keepsItsLine.setRetainSizeWhenHidden(true);
  laStatus->setSizePolicy(keepsItsLine);
  laStatus->hide();
  // One place after the tabs, so the line stands directly below them.
  if (auto* form = qobject_cast<QBoxLayout*>(pc->parentWidget()->layout()))
    form->insertWidget(form->indexOf(pc) + 1, laStatus);

  AddAddressKeyFilter();
  // The period applies to the first day of each course, turn and event.
  edDatum_von = AddFilterEdit(QStringLiteral("Beginn (von)"), QStringLiteral("laDatum_von"),
                              QStringLiteral("edDatum_von"))
                    .second;
  edDatum_bis = AddFilterEdit(QStringLiteral("Beginn (bis)"), QStringLiteral("laDatum_bis"),
                              QStringLiteral("edDatum_bis"))
                    .second;
  for (TEnhEdit* date : {edDatum_von, edDatum_bis}) date->SetCheckMode(CheckEdit::cDate);

  // The grouped statements return only ids and numbers; these buffers supply key, place and dates
  // for each id.
  KursBuffer = qdl::createBuffer<TKursBuffer>();
  FerienturnusBuffer = qdl::createBuffer<TFerienturnusBuffer>();
  SportBuffer = qdl::createBuffer<TSportBuffer>();
}

TfmStatistik::~TfmStatistik() = default;

// The condition built from the controls goes into the statements of all three lists, while the
// period needs another field in each: Kurs.BEGINN, Ferienturnus.Datum_von or Sport.Datum_von. A
// date condition made here could not fit them all.
QString TfmStatistik::GetFilterCondition(QWidget* control) {
  // The dates bound the period only together (OpenQuery).
  if (control == edDatum_von || control == edDatum_bis) return {};
  return AddressKeyList::GetFilterCondition(control);
}

// Setting the fields anew is what empties the models; the views follow with the Rebuild in
// OpenQuery.
void TfmStatistik::ClearRows() {
  dxDBGrid->MemoryModel()->SetFields(kCourseFields);
  dxDBGridFerienturnus->MemoryModel()->SetFields(kEventFields);
  dxDBGridSport->MemoryModel()->SetFields(kEventFields);
}

// The condition restricts the persons and is shared by the three lists. The second argument is
// unused, as the rows are sorted by their first day while being read.
void TfmStatistik::OpenQuery(const QString& where, const QString&) {
  ClearRows();
  SetMemoryRowsOpen(true);
  // Kept until the progress window is gone, so that the message does not open while that window is
  // still up.
  QString failure;
  const auto rebuild = [this] {
    for (grid::View* view : {dxDBGrid, dxDBGridFerienturnus, dxDBGridSport})
      view->MemoryModel()->Rebuild();
  };
  // "Abbrechen" handled only as the window closes stops the reading as well.
  const qdl::ProgressRun run;
  {
    // The window stays until the grids show what was read, "Abbrechen" included.
    qdl::ProgressScope progress(QStringLiteral("Die Kurse werden gelesen"), true);
    try {
      // The grouped statements compute before their first row: "Abbrechen" stops them there
      // too, and the window does what it likes meanwhile.
      const std::stop_token stop = run.Token();
      // The statements have to run over the connection of this object, not over that of Adresse,
      // for a stop to reach them while they compute.
      qdl::StoppableReading reading(*Adresse->Connection(), stop);
      // A stopped reading shows nothing rather than a part.
      if (!ReadRows(reading.Connection(), where, stop)) ClearRows();
    } catch (const db::SqlError& error) {
      // Also empties lists that were already complete: if the sports statement fails, the courses
      // and turns go too.
      ClearRows();
      // A statement cancelled on "Abbrechen" is no failure.
      if (!progress.Cancelled()) failure = error.message();
    }
    // Reached after success, stop and SQL error alike, so the views match the models in each case.
    rebuild();
  }
  // Asked once more after the window has closed, because a late "Abbrechen" can arrive when the
  // rows have already been shown. They are then taken away again.
  if (run.Stopped()) {
    ClearRows();
    rebuild();
  }
  // Empty lists after "Abbrechen" would read as "no data".
  laStatus->setVisible(run.Stopped());
  if (!failure.isEmpty()) qdl::messageDlg(failure, qdl::MsgDlgType::mtError, qdl::mbOK);
}

// Returns false as soon as a stop is seen; rows may have been appended by then, and the caller has
// to clear them. The filter decides which courses appear, whereas their participants and helpers
// are counted over everybody.
bool TfmStatistik::ReadRows(db::Connection& connection, const QString& where,
                            const std::stop_token& stop) {
  const QDate from = edDatum_von->GetDateValue();
  const QDate to = edDatum_bis->GetDateValue();

  // Courses: the person's attendances and their minutes, the course's whole numbers of
  // participants and helpers.
  std::map<int, QVariantList> courses;
  // Because of the inner joins, a course appears only if a filtered person has at least one
  // attendance in it. Two attendances from 540 to 660 and from 540 to 630 give a count of 2 and
  // 210 minutes, shown as 03:30.
  eachRow(connection,
          QStringLiteral("Select Kurs.Id, count(Kurs_teilnehmer_anwesend.Id) as count_kurse, "
                         "sum(Kurs_teilnehmer_anwesend.Uhrzeit_bis - "
                         "Kurs_teilnehmer_anwesend.Uhrzeit_von) sum_zeit  from Kurs  inner join "
                         "Kurs_teilnehmer on Kurs_teilnehmer.Kurs_id = kurs.id  inner join "
                         "Kurs_teilnehmer_anwesend on Kurs_teilnehmer_anwesend.Kurs_teilnehmer_id "
                         "= Kurs_teilnehmer.Id  inner join Adresse on Kurs_teilnehmer.adresse_id = "
                         "adresse.id ") +
              BuildWhereClause(where, periodOf(QStringLiteral("Kurs.BEGINN"), from, to)) +
              QStringLiteral(" group by Kurs.Id "),
          stop, [&](int id, const QVariant& count, db::Statement& query) {
            // A sum that is null becomes 0.
            const int minutes = query.value(2).toInt();
            // Participants and helpers start at 0 until the totals below fill them. The minutes
            // are stored twice, for the hidden number and for the shown duration.
            QVariantList row{id, QVariant(), QVariant(),    QVariant(), QVariant(),
                             0,  0,          count.toInt(), minutes,    minutes};
            if (KursBuffer->FindByID(id)) {
              const TBaseStore* store = KursBuffer->GetStore();
              // Stored as a number, so that course 9 can sort before course 10, which text would
              // not do; a key that is no number becomes 0.
              row[1] = store->VKey.toInt();
              row[2] = store->Value(QStringLiteral("SEMINARORT"));
              row[3] = dateOrNothing(store->Value(QStringLiteral("BEGINN")));
              row[4] = dateOrNothing(store->Value(QStringLiteral("ENDE")));
            }
            courses.emplace(id, row);
          });
  // Writes one counter into the rows collected above; `field` is its place in kCourseFields. The
  // statements have no filter, so courses not collected are passed over, and a course without a
  // result row keeps its 0.
  const auto total = [&](const char* sql, int field) {
    eachRow(connection, QString::fromLatin1(sql), stop,
            [&](int id, const QVariant& count, db::Statement&) {
              if (auto found = courses.find(id); found != courses.end())
                found->second[field] = count.toInt();
            });
  };
  total(
      "Select Kurs.Id, count(Kurs_teilnehmer.Id) as count_teilnehmer  from Kurs  inner join "
      "Kurs_teilnehmer on Kurs_teilnehmer.Kurs_id = kurs.id  group by Kurs.Id ",
      5);
  total(
      "Select Kurs.Id, count(Kurs_betreuer.Id) as count_betreuer  from Kurs  inner join "
      "Kurs_betreuer on Kurs_betreuer.Kurs_id = kurs.id  group by Kurs.Id ",
      6);
  std::vector<QVariantList> sorted;
  for (auto& [id, row] : courses) sorted.push_back(std::move(row));
  // Place 3 is BEGINN here, while the event rows have their first day at place 2. Courses
  // beginning on the same day stay in the order of their ids.
  std::stable_sort(sorted.begin(), sorted.end(), [](const QVariantList& a, const QVariantList& b) {
    return a[3].toDate() < b[3].toDate();
  });
  for (const QVariantList& row : sorted) dxDBGrid->MemoryModel()->AppendRow(row);

  // eachRow does not report a stop, so it is asked here before the next list is begun.
  if (stop.stop_requested()) return false;
  UpdateProgress(QStringLiteral("Die Ferienturnuse werden gelesen"), 0);
  // Unlike in the course list, the participants counted here are only the filtered persons' rows:
  // if one person matches in a turn of 20, the count is 1. The staff count still covers the whole
  // turn.
  readEvents(
      connection,
      QStringLiteral("Select Ferienturnus.Id, count(Ferienturnus_teilnehmer.Id) as "
                     "count_teilnehmer  from Ferienturnus  inner join "
                     "Ferienturnus_teilnehmer on Ferienturnus_teilnehmer.Ferienturnus_id = "
                     "Ferienturnus.id  inner join Adresse on "
                     "Ferienturnus_teilnehmer.adresse_id = adresse.id ") +
          BuildWhereClause(where, periodOf(QStringLiteral("Ferienturnus.Datum_von"), from, to)) +
          QStringLiteral(" group by Ferienturnus.Id "),
      QStringLiteral("Select Ferienturnus.Id, count(Ferienturnus_betreuer.Id) as "
                     "count_betreuer  from Ferienturnus  inner join Ferienturnus_betreuer "
                     "on Ferienturnus_betreuer.Ferienturnus_id = Ferienturnus.id  group by "
                     "Ferienturnus.Id "),
      stop, *FerienturnusBuffer, *dxDBGridFerienturnus->MemoryModel());
  if (stop.stop_requested()) return false;
  UpdateProgress(QStringLiteral("Die Sportveranstaltungen werden gelesen"), 0);
  // Counts in the same way as for the turns: participants by the filter, trainers for the whole
  // event.
  readEvents(connection,
             QStringLiteral("Select Sport.Id, count(Sport_teilnehmer.Id) as count_teilnehmer  "
                            "from Sport  inner join Sport_teilnehmer on Sport_teilnehmer.Sport_id "
                            "= Sport.id  inner join Adresse on Sport_teilnehmer.adresse_id = "
                            "adresse.id ") +
                 BuildWhereClause(where, periodOf(QStringLiteral("Sport.Datum_von"), from, to)) +
                 QStringLiteral(" group by Sport.Id "),
             QStringLiteral("Select Sport.Id, count(Sport_betreuer.Id) as count_betreuer  from "
                            "Sport  inner join Sport_betreuer on Sport_betreuer.Sport_id = "
                            "Sport.id  group by Sport.Id "),
             stop, *SportBuffer, *dxDBGridSport->MemoryModel());
  // A stop during the last list counts too, since that list may then be incomplete.
  return !stop.stop_requested();
}
