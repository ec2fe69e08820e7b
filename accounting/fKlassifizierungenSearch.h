#pragma once
// The look-up of the Quarn classifications with their description in the Quarn text language
// (setting BHQuarn TextSpracheID); it only chooses.

#include "accounting/QuarnLookup.h"

class TfmKlassifizierungenSearch : public qdl::QuarnLookup {
  Q_OBJECT

 public:
  explicit TfmKlassifizierungenSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetColumnOrder(const grid::Column& column, bool descending) override;

  QLabel* laKlassifizierung = FilterLabel(0);
  TEnhEdit* edKlassifizierung = FilterEdit(0);
};
