#include "framework/ui/RadioGroup.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QRadioButton>

namespace qdl {

RadioGroup::RadioGroup(QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)), layout_(new QGridLayout(this)) {
  group_->setExclusive(true);
  connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::itemClicked);
}

void RadioGroup::setItems(const QStringList& items) {
  for (QAbstractButton* button : group_->buttons()) {
    group_->removeButton(button);
    delete button;
  }
  items_ = items;
  // Buttons made now would come last in the window's tab order; they take the group's place
  // instead, after the widget before it (the group itself, holding them, cannot lead them).
  QWidget* previous = previousInFocusChain();
  for (int i = 0; i < items_.size(); ++i) {
    auto* button = new QRadioButton(items_[i], this);
    button->setObjectName(objectName() + QString::number(i));
    group_->addButton(button, i);
    QWidget::setTabOrder(previous, button);
    previous = button;
  }
  arrange();
}

void RadioGroup::setColumns(int columns) {
  columns_ = qMax(1, columns);
  arrange();
}

int RadioGroup::itemIndex() const { return group_->checkedId(); }

void RadioGroup::setItemIndex(int index) {
  if (QAbstractButton* button = group_->button(index)) {
    button->setChecked(true);
    return;
  }
  // An exclusive group keeps its checked button; clearing needs the exclusivity lifted.
  if (QAbstractButton* checked = group_->checkedButton()) {
    group_->setExclusive(false);
    checked->setChecked(false);
    group_->setExclusive(true);
  }
}

void RadioGroup::arrange() {
  // Items run down the columns first, each column as long as the longest.
  const int count = static_cast<int>(items_.size());
  const int rows = count == 0 ? 0 : (count + columns_ - 1) / columns_;
  for (int i = 0; i < count; ++i) {
    QAbstractButton* button = group_->button(i);
    layout_->removeWidget(button);
    layout_->addWidget(button, i % rows, i / rows);
  }
}

}  // namespace qdl
