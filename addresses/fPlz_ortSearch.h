#pragma once
// The list of places, the lookup list of the address window's postal code, place and street
// fields: filtered by postal code, place and province, with a second page listing the streets
// of the selected place. Choosing a street there hands it to the record (SelectedStreet).

#include "framework/ui/fBaseSearch.h"

class QAction;
class QTabWidget;
class QTreeWidget;

class TfmPlz_ortSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmPlz_ortSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetDefaultOrder() override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;
  void FormShow() override;
  void acOKExecute() override;
  // The page change: the streets page shows the streets of the selected place.
  void pcDataChange();
  // Opens the postal directory import.
  void AcEinlesen_aus_DateienExecute();

  QLabel* laPlz;
  TEnhEdit* edPlz;
  QLabel* laOrt;
  TEnhEdit* edOrt;
  QLabel* laProvinz;
  TEnhEdit* edProvinz;
  QTabWidget* pcData;
  QWidget* tsPlz_ort;
  QWidget* tsStrasse;
  // Columns: RecordNr (hidden), Plz, Strasse, Art, Zusatz, Ort.
  QTreeWidget* dxStrasse;
  QAction* AcEinlesen_aus_Dateien;
};
