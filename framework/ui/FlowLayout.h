#pragma once
// A row of controls that goes on in a further line where its room ends, as words do: every
// control stays in sight and in reach on a narrow screen (a tool bar hid the last ones behind
// "»"), and the row never sets its window's least width beyond its widest control.

#include <QtCore/QList>
#include <QtWidgets/QLayout>

namespace qdl {

class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent = nullptr);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  // Both as high as the lines the last width laid out take.
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Lays the items out in `rect` (placing them where `place`); the height the lines take.
  int arrange(const QRect& rect, bool place) const;
  int gap() const;

  QList<QLayoutItem*> items_;
  int height_ = -1;  // of the lines at the last width; until then of one line
  int width_ = -1;
  QSize before_{-1, -1};  // the width and height before
};

}  // namespace qdl
