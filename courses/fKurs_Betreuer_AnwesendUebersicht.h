#pragma once
// The overview of the helper attendances, read into the grid's memory from the view of the
// helper attendances: one row per helper present, with the participant attendance, course,
// participant and helper, filtered by period and helper key. A row is changed or deleted in the
// helper attendance dialog.

#include "framework/ui/fBaseSearch.h"

#include <memory>

class TAdresse;
class TKurs_betreuer_anwesendView;

class TfmKurs_Betreuer_AnwesendUebersicht : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmKurs_Betreuer_AnwesendUebersicht(QWidget* parent = nullptr);
  ~TfmKurs_Betreuer_AnwesendUebersicht() override;

  void StartSearch(const QString& presetWhere, const QString& fixedWhere) override;
  QString GetDefaultOrder() override;
  QString GetDefaultFilter() override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  QString GetFilterCondition(QWidget* control) override;
  void OpenQuery(const QString& where, const QString& order) override;

  void edBetreuerButtonClick();
  void AcAnwesenheitChangeExecute();
  void AcAnwesenheitDeleteExecute();

  static QStringList RowFields();

  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_bis;
  TEnhEdit* edBetreuer;
  QAction* AcAnwesenheitChange;
  QAction* AcAnwesenheitDelete;

  std::unique_ptr<TKurs_betreuer_anwesendView> View;
  std::unique_ptr<TAdresse> Adresse;

 private:
  // Makes the row of `id` current, when it is listed.
  void LocateRow(int id);
};
