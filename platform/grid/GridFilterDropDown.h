#pragma once
// The filter drop-down of a grid column: "(All)" clears the column's filter, "(Custom...)"
// asks for an operator and a value, "(Blanks)" and "(NonBlanks)" keep the empty or the filled
// cells, and the column's distinct values, ticked, keep the rows holding one of them.

#include "platform/grid/GridColumn.h"
#include "platform/grid/GridFilter.h"

#include <QtWidgets/QFrame>

#include <functional>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace grid {

class FilterDropDown : public QFrame {
  Q_OBJECT
 public:
  enum class Entry { eAll, eCustom, eBlanks, eNonBlanks, eValue };

  // `values`: the column's distinct values in order; `current`: its filter now (ticks the
  // values it keeps).
  FilterDropDown(const Column& column, std::vector<QVariant> values,
                 const std::vector<FilterCondition>& current, QWidget* parent = nullptr);

  QListWidget* List() const { return list_; }
  static Entry EntryOf(const QListWidgetItem* item);

  // The column's new filter (empty: none), on every choice.
  std::function<void(std::vector<FilterCondition>)> FilterChosen;
  // "(Custom...)" was chosen; the drop-down has closed.
  std::function<void()> CustomChosen;

 private:
  void AddEntry(Entry entry, const QString& text);
  void Clicked(QListWidgetItem* item);
  void TicksChanged();

  QListWidget* list_;
  std::vector<QVariant> values_;
};

}  // namespace grid
