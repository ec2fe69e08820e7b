#pragma once
// A framed group of radio buttons with one chosen item: the items are texts laid out in a
// number of columns, the choice is an index (-1: none).

#include <QtCore/QStringList>
#include <QtWidgets/QGroupBox>

class QButtonGroup;
class QGridLayout;

namespace qdl {

class RadioGroup : public QGroupBox {
  Q_OBJECT
  Q_PROPERTY(QStringList items READ items WRITE setItems)
  Q_PROPERTY(int columns READ columns WRITE setColumns)
  Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex)

 public:
  explicit RadioGroup(QWidget* parent = nullptr);

  QStringList items() const { return items_; }
  // Makes one button per text; the choice goes.
  void setItems(const QStringList& items);
  int columns() const { return columns_; }
  void setColumns(int columns);
  int itemIndex() const;
  // An index outside the items clears the choice.
  void setItemIndex(int index);
  QButtonGroup* buttonGroup() const { return group_; }

 signals:
  // The operator chose an item (not emitted by setItemIndex).
  void itemClicked(int index);

 private:
  void arrange();

  QStringList items_;
  int columns_ = 1;
  QButtonGroup* group_;
  QGridLayout* layout_;
};

}  // namespace qdl
