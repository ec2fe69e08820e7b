#pragma once
// What the course reports' start dialogs share beyond TfmBaseReportStart: the course-type choice
// (the grid "Kursarten" with its "Filtern" boxes), the lookups of a person, a course and a centre
// in the filter, the filter as the computations take it, and the company's current year.

#include "base/uProgress.h"
#include "courses/CourseReportFilter.h"
#include "framework/data/StoppableReading.h"
#include "framework/ui/PeriodReportStart.h"

#include <functional>
#include <memory>
#include <vector>

class QFormLayout;
class QTableWidget;
class TAdresse;
class TAdresseBuffer;
class TKursartBuffer;
class TKurs;
class TKursart;
class TZentrum;

namespace qdl {

template <class Buffer>
class PrefetchBuffer;

class CourseReportStart : public PeriodReportStart {
  Q_OBJECT

 public:
  explicit CourseReportStart(QWidget* parent = nullptr);
  ~CourseReportStart() override;

  // Null where the dialog has no such control.
  TEnhEdit* edAdresse_Id = nullptr;
  TEnhEdit* edKurs_Id = nullptr;
  TEnhEdit* edZentrum_Id = nullptr;
  QTableWidget* cxGridKursart = nullptr;

  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TKurs> Kurs;
  std::unique_ptr<TZentrum> Zentrum;
  std::unique_ptr<TKursart> Kursart;

  // The course types ordered by key, each ticked; only the active ones unless `inactiveToo`.
  void FillCourseTypes(bool inactiveToo);
  // The IDs of the ticked course types, in grid order.
  QList<int> CheckedCourseTypes() const;
  // The keys of the ticked course types, in grid order.
  QStringList CheckedCourseTypeKeys() const;
  CourseReportFilter Filter() const;

  void edAdresse_IdButtonClick();
  void edAdresse_IdExit();
  void edKurs_IdButtonClick();
  void edKurs_IdExit();
  void edZentrum_IdButtonClick();
  void edZentrum_IdExit();

 protected:
  // Takes the designed panel's controls by name, wires the lookups, adds the company label to
  // `layout` and places the panel in the filter group.
  void UseFilterPanel(QWidget* panel, QFormLayout* layout);
  // LFDJAHR of the current company (TFirma, by class name); empty without one.
  QString CompanyYear() const;
  // What the bill and the fee note set up alike: the designed panel (UseFilterPanel), the
  // choices stored with the parameters (what to print, only sums) and the buffers below.
  void UsePrintFilterPanel(QWidget* panel, QFormLayout* layout);
  // At each opening of the bill and the fee note: the open rows to print, the company's name,
  // the active course types.
  void StartPrintChoice();
  // Reads the rows of the bill or the fee note with `read` through the connection it is given
  // (an attachment of the reading's own, StoppableReading) and the run's stop token, then
  // reads their addresses (AdresseID) and course types (KursartID) ahead in slices that the
  // progress counts. False when a statement failed (ErrorText says so) or "Abbrechen" stopped it
  // (ErrorText empty), also while the statement computed its first row.
  template <class Row, class Read>
  bool ReadRowsAhead(ProgressScope& progress, std::vector<Row>& rows, Read read) {
    bool complete = false;
    if (!ReadForReport([&] {
          {
            // The statement's wait for its first row takes "Abbrechen" as well.
            const std::stop_token stop = progressStopToken();
            StoppableReading reading(*Adresse->Connection(), stop);
            rows = read(reading.Connection(), stop);
          }
          complete = progress.EachSlice(static_cast<int>(rows.size()), kReadAheadRows,
                                        [&](int first, int end) {
                                          QList<int> adressen, kursarten;
                                          for (int i = first; i < end; ++i) {
                                            adressen << rows[size_t(i)].AdresseID;
                                            kursarten << rows[size_t(i)].KursartID;
                                          }
                                          ReadAhead(adressen, kursarten);
                                        });
        })) {
      // A statement cancelled on "Abbrechen" is no failure to report.
      if (progress.Cancelled()) ErrorText.clear();
      return false;
    }
    if (!complete) ErrorText.clear();
    return complete;
  }

  // Computes the report from the rows read with `compute` (whose lookups ask progress.Poll(),
  // so that the window stays live), the window showing work that is not counted. False when a
  // statement failed (ErrorText says so) or "Abbrechen" stopped it (ErrorText empty).
  bool ComputeFromRows(ProgressScope& progress, const std::function<void()>& compute);

  // The rows read ahead at a time.
  static constexpr int kReadAheadRows = 500;
  void ReadAhead(const QList<int>& adressen, const QList<int>& kursarten);

  // Addresses and course types read ahead in chunks as the rows name them.
  std::unique_ptr<PrefetchBuffer<TAdresseBuffer>> adressen_;
  std::unique_ptr<PrefetchBuffer<TKursartBuffer>> kursarten_;
};

}  // namespace qdl
