#pragma once
// A search list whose grid, statement and text filters are data: the columns it shows, the
// statement before its WHERE part, and per filter its caption and names, the column it narrows
// with "like" and the preset that fills it. A list names these in a qdl::TableSearchDesign and
// overrides only what it has beyond (computed columns, a statement with a fixed condition).

#include "framework/sql/uServerType.h"
#include "framework/ui/fBaseSearch.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <utility>
#include <vector>

namespace qdl {

// Where a filter's compared column comes from: as given, or, while the list has a record, the
// record's key field (alone or after the record's table); the given one serves without a record.
enum class FilterColumn { AsGiven, RecordKey, TableAndRecordKey };

// The members have initializers so that a design names only what it needs.
struct TextFilterDesign {
  // The caption; the label is "la<name>", the edit "ed<name>".
  QString caption{};
  QString name{};
  QString column{};
  FilterColumn columnSource = FilterColumn::AsGiven;
  bool caseSensitive = false;
  // A preset on `presetField` of `presetTable` (of any table when empty; only a "like" one with
  // `presetLikeOnly`) fills the filter.
  QString presetTable{};
  QString presetField{};
  bool presetLikeOnly = false;
};

struct TableSearchDesign {
  QString objectName{};
  QString caption{};
  // The grid's columns: field and caption; each is named "dxDBGrid<field>".
  std::vector<std::pair<QString, QString>> columns{};
  // The statement up to its WHERE part, which follows as it is.
  QString select{};
  std::vector<TextFilterDesign> filters{};
  // The columns of the statement whose values a changed record gives its grid row, from the
  // record's column list (flags as 0 and 1, as tables store them); key, audit and version
  // columns come from the base.
  QStringList recordColumns{};
};

class TableSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  TableSearch(TableSearchDesign design, QWidget* parent);

  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;

  // The label and the edit of the design's filter at `index`.
  QLabel* FilterLabel(std::size_t index) const { return filters_.at(index).first; }
  TEnhEdit* FilterEdit(std::size_t index) const { return filters_.at(index).second; }

 protected:
  // The server the conditions are written for; the program's own database unless the list's
  // records live on another.
  virtual TServerType ConditionServer() const { return TServerType::stCurrent; }

 private:
  QString FilterColumn(const TextFilterDesign& filter) const;

  TableSearchDesign design_;
  std::vector<std::pair<QLabel*, TEnhEdit*>> filters_;
};

}  // namespace qdl
