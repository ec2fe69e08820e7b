#pragma once
// The list of courses, filtered by number, course type, venue, the periods of start and end,
// helper, participant and centre; mail merges start over the listed or the marked courses.

#include "framework/ui/fBaseSearch.h"

#include <memory>

class TAdresse;
class TKursart;
class TKursartBuffer;
class TZentrum;
class TZentrumBuffer;

class TfmKursSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmKursSearch(QWidget* parent = nullptr);
  ~TfmKursSearch() override;

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetDefaultFilter() override;
  QString GetColumnOrder(const grid::Column& column, bool descending) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;

  // The filter edits' lookups and their leaving.
  void edKursart_IdButtonClick();
  void edAdresseButtonClick(TEnhEdit* edit);
  void edAdresseExit(TEnhEdit* edit);
  void edZentrum_idButtonClick();
  void edZentrum_idExit();

  TEnhEdit* edVKey;
  TEnhEdit* edKursart_Id;
  TEnhEdit* edSeminarort;
  TEnhEdit* edBeginndatum_von;
  TEnhEdit* edBeginndatum_bis;
  TEnhEdit* edEndedatum_von;
  TEnhEdit* edEndedatum_bis;
  TEnhEdit* edBetreuer;
  TEnhEdit* edTeilnehmer;
  TEnhEdit* edZentrum_id;

  QAction* AcSeriendokument;
  QAction* AcSeriendruckSelected;

  std::unique_ptr<TKursart> Kursart;
  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TZentrum> Zentrum;

 private:
  std::unique_ptr<TKursartBuffer> kursarten_;
  std::unique_ptr<TZentrumBuffer> zentren_;
};
