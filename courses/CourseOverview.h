#pragma once
// What the course and sports overviews share beyond the address overview (filters of address
// and period, SMS): the rows read field by field, each column by its kind, and columns shown as
// check boxes.

#include "addresses/AddressesService.h"

#include <QtCore/QVariant>

#include <initializer_list>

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

class CourseOverview : public AddressOverview {
  Q_OBJECT

 public:
  using AddressOverview::AddressOverview;

 protected:
  // The columns of `fields` show check boxes, ticked for 1 (`integer`) or for true.
  void ShowAsCheckBoxes(std::initializer_list<const char*> fields, bool integer);

  // The grid's columns and where each is read from (call in the constructor).
  void SetColumns(const std::vector<CourseOverviewColumn>& columns);

  // Each column found by its name once per run, then the rows read by position.
  void ReadRows(db::Statement& query, grid::MemoryModel& model) override;
  // The value of a column of kind Pick, from its source's value.
  virtual QVariant PickValue(const QString& field, const QVariant& source);
  // Before the rows of a run are read.
  virtual void StartRows() {}

 private:
  std::vector<CourseOverviewColumn> columns_;
};

}  // namespace qdl
