#pragma once
// A catalogue: a keyed record with a description in each of the five data languages
// (BESCHREIBUNG_1 to BESCHREIBUNG_5). A catalogue class names its table, its form classes and
// the columns it has beyond the descriptions; lists, windows and snapshots take the
// descriptions from here.

#include "framework/data/uBaseVKey.h"
#include "framework/data/uColumns.h"

#include <initializer_list>

namespace qdl {

class CatalogueRecord : public TBaseVKey {
 public:
  using TBaseVKey::TBaseVKey;

  static constexpr int kDescriptionCount = 5;

  QString BESCHREIBUNG_1;
  QString BESCHREIBUNG_2;
  QString BESCHREIBUNG_3;
  QString BESCHREIBUNG_4;
  QString BESCHREIBUNG_5;

  // Index 1 to 5; any other index gives the first.
  QString& Beschreibung(int index);
  const QString& Beschreibung(int index) const;

  // The descriptions alone.
  const ColumnList& Columns() const override;

 protected:
  // The five descriptions, named "BESCHREIBUNG[1]" to "BESCHREIBUNG[5]" in XML snapshots,
  // followed by the class's own columns.
  static ColumnList DescriptionColumnsAnd(std::initializer_list<Column> own = {});
};

}  // namespace qdl
