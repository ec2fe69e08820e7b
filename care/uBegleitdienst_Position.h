#pragma once
// The positions of an escort record: the escort person's dated duties with their duration in
// minutes, price per hour and settlement status, which the overview and the fee note advance.

#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TBegleitdienst_Position : public TBaseDetail {
  QDL_RECORD_CLASS(TBegleitdienst_Position)
 public:
  using TBaseDetail::TBaseDetail;

  // Status values of a position.
  static constexpr int kErfasst = 0;
  static constexpr int kHonorarnoteAusgestellt = 1;
  static constexpr int kBezahlt = 2;

  int BEGLEITDIENST_ID = 0;
  QDate DATUM;
  // Minutes.
  int DAUER = 0;
  // Per hour.
  double PREIS = 0;
  int STATUS = kErfasst;
  QString INFO;
  // The day the fee note set the position to "Honorarnote ausgestellt".
  QDate ABRECHNUNG_DATUM;

  // Takes the key of an escort record.
  void SetMaster(TCustomBase* master) override;
  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
};

namespace qdl {
// The value of a position: its minutes / 60 × its price per hour, not rounded.
double escortPositionValue(int minutes, double pricePerHour);
// The status text of a position; empty for a value outside 0 to 2.
QString escortStatusText(int status);
}  // namespace qdl
