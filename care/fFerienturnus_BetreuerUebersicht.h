#pragma once
// The carers of all holiday turns ("Übersicht Ferienturnusbetreuer"), one row per carer row
// with the person's address, identity card and fee per day; filtered also by how often the
// carer served in the matching turns.

#include "care/HolidayOverview.h"

class TfmFerienturnus_BetreuerUebersicht : public qdl::HolidayOverview {
  Q_OBJECT

 public:
  explicit TfmFerienturnus_BetreuerUebersicht(QWidget* parent = nullptr);
  ~TfmFerienturnus_BetreuerUebersicht() override;

  // "alle", "1 mal", "öfter als 1 mal" ... "öfter als 4 mal".
  QComboBox* cbJahr;

 protected:
  void CompleteFilter(qdl::HolidayOverviewFilter& filter) const override;
  QString OverviewSql(const qdl::HolidayOverviewFilter& filter) const override;
  QVariantList RowOf(db::Statement& query) override;
  QString MailMergeKey() const override;
};
