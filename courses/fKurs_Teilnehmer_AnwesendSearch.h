#pragma once
// The list of participant attendances with participant, course and venue, filtered by the
// information text, the period and the participant; from this month on when opened from the
// menu. Attendances are changed and deleted here; new ones come only from the entry dialog.

#include "framework/ui/fBaseSearch.h"

#include <QtCore/QDate>

#include <memory>

class TAdresse;

class TfmKurs_Teilnehmer_AnwesendSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmKurs_Teilnehmer_AnwesendSearch(QWidget* parent = nullptr);
  ~TfmKurs_Teilnehmer_AnwesendSearch() override;

  void EnableActions(int selectedCount) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  QString GetDefaultOrder() override;
  QString GetDefaultFilter() override;
  QString GetColumnOrder(const grid::Column& column, bool descending) override;
  QString GetFilterCondition(QWidget* control) override;
  void UpdateGridRow(QVariantMap& row) override;

  void edTeilnehmerButtonClick();

  TEnhEdit* edVKey;
  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_bis;
  TEnhEdit* edTeilnehmer;

  std::unique_ptr<TAdresse> Adresse;
};

namespace qdl {
// The first day of the current month: the attendance lists open from there.
QDate firstOfThisMonth();
// The date of a preset date condition's value ("'d.M.yyyy'" as the condition builders write
// it); today when it is none.
QDate presetDate(const QString& value);
}  // namespace qdl
