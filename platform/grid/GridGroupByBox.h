#pragma once
// The group-by box above an in-memory grid: it names the columns the rows are grouped by, one
// button each in grouping order (a click takes the column out of the grouping), or says how to
// group while there is none. Columns come into the grouping through the header's menu.

#include <QtWidgets/QWidget>

class QHBoxLayout;
class QLabel;

namespace grid {

class ViewState;

class GroupByBox : public QWidget {
  Q_OBJECT
 public:
  GroupByBox(ViewState& state, QWidget* parent);

  // The captions of the buttons, in grouping order.
  QStringList Captions() const;

 private:
  void Rebuild();

  ViewState& state_;
  QHBoxLayout* layout_;
  QLabel* hint_;
};

}  // namespace grid
