#pragma once
// What the course and sports overviews share: a filter row with the address key's search, the
// grid of the result in memory, the rows read field by field, the from-date at 1 January of the
// business year unless the operator's standard preset gives one, and the SMS to every listed
// person with a mobile number (Telefon2, named by Name1 and Vorname).

#include "framework/ui/OverviewWindow.h"

#include <QtCore/QVariant>

#include <functional>
#include <initializer_list>
#include <memory>

class TAdresse;
class TfmSendSMS;

namespace qdl {

// How a column of the result becomes a grid value.
enum class OverviewValue {
  Int,       // 0 for NULL
  Text,
  Double,
  Date,      // a date, or nothing
  Minutes,   // minutes ("duration" columns show "hh:mm"), nothing when not above 0
  Pick,      // the window's own reading (PickValue)
};

// One field of the result in grid column order, and the column it is read from.
struct CourseOverviewColumn {
  OverviewField Field;
  const char* Source;
  OverviewValue Kind = OverviewValue::Text;
};

class CourseOverview : public OverviewWindow {
  Q_OBJECT

 public:
  CourseOverview(const QString& formClass, const QString& caption, QWidget* parent);
  ~CourseOverview() override;

  void FormCreate() override;

  void edAdresseButtonClick();
  void SendSms();
  // The keys (first field) of every row of the result, also the rows a grid filter hides.
  QStringList AllRowIDs() const;

  // How the SMS window is shown: modally, unless a test looks at it instead.
  static std::function<void(TfmSendSMS&)> RunSmsWindow;

  TEnhEdit* edAdresse = nullptr;
  TEnhEdit* edDatum_von = nullptr;
  TEnhEdit* edDatum_bis = nullptr;
  std::unique_ptr<TAdresse> Adresse;

 protected:
  // The address key's edit with its search button, labelled "Adresse - Kürzel".
  TEnhEdit* AddAddressFilter();
  // The two date edits of the period, the first labelled `caption`.
  void AddPeriodFilter(const char* caption);
  TEnhEdit* AddEdit(const char* name, const char* caption, CheckEdit::tCheckMode mode,
                    bool button);
  QAction* AddAction(const char* name, const char* caption, std::function<void()> handler);
  // Footers count the rows in `field`.
  void CountIn(const char* field);
  // The columns of `fields` show check boxes, ticked for 1 (`integer`) or for true.
  void ShowAsCheckBoxes(std::initializer_list<const char*> fields, bool integer);

  // The grid's columns and where each is read from (call in the constructor).
  void SetColumns(const std::vector<CourseOverviewColumn>& columns);

  db::Connection& RowsConnection() override;
  // Each column found by its name once per run, then the rows read by position.
  void ReadRows(db::Statement& query, grid::MemoryModel& model) override;
  // The value of a column of kind Pick, from its source's value.
  virtual QVariant PickValue(const QString& field, const QVariant& source);
  // Before the rows of a run are read.
  virtual void StartRows() {}

 private:
  std::vector<CourseOverviewColumn> columns_;
};

// A date of the result only when it is one.
QVariant courseOverviewDate(const QVariant& value);

}  // namespace qdl
