#pragma once
// The look-up of the Quarn customers with their current address, by number, address fields and
// zone (a classification of the definition in setting BHQuarn ZoneKlassifizierungDefID). It only
// chooses; blocked and inactive customers are drawn red. Without a preset it opens empty.

#include "framework/ui/fBaseSearch.h"

#include <memory>

class TKlassifizierungen;

class TfmKundenSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmKundenSearch(QWidget* parent = nullptr);
  ~TfmKundenSearch() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void EnableActions(int selectedCount) override;
  QString GetDefaultFilter() override;
  QString GetColumnOrder(const grid::Column& column, bool descending) override;

  // The zone field's lookup: a classification of the zone definition in German.
  void edFilter_Zone_idButtonClick();
  // A blocked (a date in KUNGESPERRT) or inactive customer's row is red; invalid: the grid's.
  QColor dxDBGridStylesGetContentStyle(int row) const;

  QLabel* laKunnummer;
  TEnhEdit* edKunnummer;
  QLabel* laSuchbegriff;
  TEnhEdit* edSuchbegriff;
  QLabel* laName;
  TEnhEdit* edName;
  QLabel* laPlz;
  TEnhEdit* edPlz;
  QLabel* laOrt;
  TEnhEdit* edOrt;
  QLabel* laFilter_Zone_id;
  TEnhEdit* edFilter_Zone_id;

 private:
  std::unique_ptr<TKlassifizierungen> zones_;
};
