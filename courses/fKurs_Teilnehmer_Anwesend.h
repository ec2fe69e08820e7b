#pragma once
// The attendance entry: the office chooses a course, sees its participants with the attendances
// recorded so far and the course's helpers, ticks the participants present and records one
// attendance for each on a date and time span, with one helper row per chosen helper. An
// attendance already recorded for the participant, date and start is not recorded twice.

#include "courses/AttendanceEntryRows.h"
#include "framework/ui/fBaseChecks.h"

#include <QtCore/QHash>
#include <QtCore/QVariant>

#include <memory>
#include <optional>
#include <stop_token>

class QCheckBox;
class QLabel;
class QToolButton;
class TAdresse;
class TCustomDataAccess;
class TEnhEdit;
class TFunktion;
class TKurs;
class TKurs_Teilnehmer_Anwesend;
class TKursart;

namespace db {
class Connection;
class Statement;
}  // namespace db

namespace grid {
class DetailLevel;
class MemoryModel;
class View;
}  // namespace grid

namespace Ui {
class TfmKurs_Teilnehmer_Anwesend;
}

class TfmKurs_Teilnehmer_Anwesend : public TfmBaseChecks {
  Q_OBJECT

 public:
  explicit TfmKurs_Teilnehmer_Anwesend(QWidget* parent = nullptr);
  ~TfmKurs_Teilnehmer_Anwesend() override;

  void FormCreate() override;
  void FormDestroy() override;
  void FormClose(QCloseEvent* event) override;
  void ControlExit(QWidget* control) override;

  void edKurs_IdButtonClick();
  void edKurs_IdExit();
  void cbNurOffeneClick();
  void sbStartFilterClick();
  void sbSet_AnwesendClick();
  void sbAbortClick();

  TEnhEdit* edKurs_Id;
  QLabel* laKurs_Kursart;
  QLabel* laKurs_Datum_Zeit;
  QToolButton* sbStartFilter;
  QCheckBox* cbNurOffene;
  grid::View* cxGrid;
  TEnhEdit* edDatum;
  TEnhEdit* edUhrzeit_Von;
  TEnhEdit* edUhrzeit_bis;
  TEnhEdit* edVKEY;
  grid::View* cxGridBetreuer;
  QToolButton* sbSet_Anwesend;

  // The grids' tables: participants (ID, Name, Eintragen), their attendances below them, and the
  // course's helpers with their choice and distance.
  grid::MemoryModel* cdsTeilnehmer = nullptr;
  grid::DetailLevel* cdsAnwesend = nullptr;
  grid::MemoryModel* cdsBetreuer = nullptr;

  std::unique_ptr<TKurs> Kurs;
  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TKurs_Teilnehmer_Anwesend> Anwesend;
  std::unique_ptr<TKursart> Kursart;
  std::unique_ptr<TFunktion> Funktion;
  std::unique_ptr<TCustomDataAccess> DataAccess;

 private:
  std::unique_ptr<Ui::TfmKurs_Teilnehmer_Anwesend> ui;
  // Shows the course in Kurs with its rows; a load stopped or failed leaves the entry showing
  // the course and rows it showed before.
  void RefreshGrids();
  // Reads the course's rows into the grids, in the progress window, whose "Abbrechen" stops it
  // at any moment; the fields wait, greyed, meanwhile. False when stopped, the grids untouched.
  bool LoadGrids();
  // The rows, read through the entry's own attachment so that the window stays live while a
  // statement computes; nothing when `stop` came first.
  std::optional<qdl::AttendanceEntryRows> ReadRows(const std::stop_token& stop);
  void FillGrids(const qdl::AttendanceEntryRows& rows);
  // The course the grids show, in the key field, the lines above and the times offered.
  void ShowCourse();
  // Back to the course the grids show (none: an empty key field), after a load that did not
  // end.
  void ShowCourseOfGrids();
  void DropReader();
  // The search list of the courses; the chosen course's number goes into edKurs_Id.
  void ChooseCourse();
  void AppendAttendanceRow(const TKurs_Teilnehmer_Anwesend& row, const QString& helpers);
  // The attendance just recorded (Anwesend, with its helper rows) as a row of cdsAnwesend.
  void AppendRecordedRow();
  // One line per helper row of the current attendance: role and name.
  QString HelperLines();
  // The German text of a failed write.
  QString FailureText(int code) const;
  // The chosen course's daily times in "Uhrzeit von" and "bis", where a field is empty or still
  // holds what the course before offered: the line above names them, the meetings keep them.
  void OfferCourseTimes();

  bool choosingCourse_ = false;
  // What the grids show: the course's ID (0: none) and whether its open attendances only.
  int shownKurs_ = 0;
  bool shownOpenOnly_ = false;
  // The attachment the loads read through, kept from the first; dropped after a stop, whose
  // cancel may still meet its next call, and after a failure.
  std::unique_ptr<db::Connection> reader_;
  QVariant readerAttachment_;
  QString offeredVon_;
  QString offeredBis_;
  // A course helper's line, read once per refresh: every attendance recorded names the same few.
  QHash<int, QString> helperLines_;
};
