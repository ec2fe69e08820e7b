#pragma once
// A strip beside a grid's column header (band captions above it, footer summaries below the
// rows) whose cells keep to the header's sections: widths, moves, hidden columns and
// horizontal scrolling.

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QWidget>

#include <vector>

namespace grid {

class SectionStrip : public QWidget {
  Q_OBJECT
 public:
  explicit SectionStrip(QWidget* parent = nullptr);

  // Follows the column header of the view shown (table or tree); null follows none. The owner
  // lets go (null) before the header goes: the strip watches the header's events.
  void Follow(QHeaderView* header);
  QHeaderView* Header() const { return header_; }

  // The strip's area over the header's sections of the given logical indexes (hidden ones
  // left out); empty when none of them is shown.
  QRect SectionsRect(const std::vector<int>& logicalIndexes) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Where the header's viewport begins, in the strip's coordinates.
  int HeaderOffset() const;

  QPointer<QHeaderView> header_;
  // the header as its events name it: compared without a cast, which a header in the middle of
  // its destruction no longer takes
  const QObject* watched_ = nullptr;
  QList<QMetaObject::Connection> connections_;
};

}  // namespace grid
