#pragma once
// The participants of all holiday turns ("Übersicht Ferienturnusteilnehmer"), one row per
// participant row with the person's address, status, payment and membership mark; filtered
// also by status.

#include "care/HolidayOverview.h"

#include <QtCore/QHash>

class TfmFerienturnus_TeilnehmerUebersicht : public qdl::HolidayOverview {
  Q_OBJECT

 public:
  explicit TfmFerienturnus_TeilnehmerUebersicht(QWidget* parent = nullptr);

  // "alle", then the stored statuses 0 to 3.
  QComboBox* cbStatus;

 protected:
  // The membership mark of the row's address.
  QVariant PickValue(const QString& field, const QVariant& source) override;
  void StartRows() override;

 private:
  // The membership mark per address, asked once per run.
  QHash<int, bool> members_;
};
