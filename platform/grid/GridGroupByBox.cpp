/*
 * Shows the view state's group items as a row of buttons and rebuilds that row whenever the state
 * signals a change. The box keeps no list of its own: a click only hands a shortened list to the
 * state, and the buttons follow from its signal.
 */
#include "platform/grid/GridGroupByBox.h"

#include "platform/grid/GridColumn.h"
#include "platform/grid/GridTexts_p.h"
#include "platform/grid/GridViewState.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace grid {

GroupByBox::GroupByBox(ViewState& state, QWidget* parent)
    : QWidget(parent), state_(state), layout_(new QHBoxLayout(this)), hint_(new QLabel(this)) {
  setObjectName(QStringLiteral("GroupByBox"));
  layout_->setContentsMargins(4, 4, 4, 4);
  hint_->setText(texts::groupByBox());
  // The window's text colour: a greyed hint on the box's grey could not be read.
  hint_->setForegroundRole(QPalette::WindowText);
  layout_->addWidget(hint_);
  layout_->addStretch();
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Mid);
  connect(&state_, &ViewState::GroupingChanged, this, &GroupByBox::Rebuild);
  connect(&state_, &ViewState::Changed, this, &GroupByBox::Rebuild);  // captions
  Rebuild();
}

QStringList GroupByBox::Captions() const {
  QStringList captions;
  // Rebuild creates the buttons in grouping order, and child objects are listed in order of
  // creation.
  for (const QToolButton* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    captions << button->text();
  return captions;
}

void GroupByBox::Rebuild() {
  for (QToolButton* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    layout_->removeWidget(button);
    delete button;
  }
  const std::vector<Column*>& grouped = state_.GroupItems();
  hint_->setVisible(grouped.empty());
  int position = 0;
  for (Column* column : grouped) {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("GroupBy") + column->objectName());
    button->setText(column->Caption);
    button->setToolTip(texts::removeFromGrouping());
    // The button holds the bare Column pointer, so a column must outlive its button.
    connect(button, &QToolButton::clicked, this, [this, column] {
      // A copy is edited, because the state takes its grouping as a whole list.
      std::vector<Column*> items = state_.GroupItems();
      items.erase(std::remove(items.begin(), items.end(), column), items.end());
      state_.SetGroupItems(std::move(items));
    });
    // Counting from 0 puts the buttons in order before the hint and the stretch, which stay at the
    // end of the layout.
    layout_->insertWidget(position++, button);
  }
}

}  // namespace grid
