#pragma once
// The edit window of a place: postal code, place name, province and country, and on a second
// page the place's streets. The key of a place is its postal code followed by its name.

#include "framework/ui/BoundEditWindow.h"

#include <memory>

class QTreeWidget;
class TPlz_ort;

namespace Ui {
class TfmPlz_ortEdit;
}

class TfmPlz_ortEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmPlz_ortEdit(QWidget* parent = nullptr);
  ~TfmPlz_ortEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void LoadControls() override;
  void StoreControls() override;
  void FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) override;
  void SetDetailDefaults(TBaseDetail* detail) override;

  TEnhEdit* edOrt;
  TEnhEdit* edPlz;
  TEnhEdit* edProvinz;
  TEnhEdit* edLand_id;
  QTreeWidget* dxStrasse;
  TEnhEdit* edStrasse_Plz;
  TEnhEdit* edStrasse_Strasse;
  TEnhEdit* edStrasse_Art;
  TEnhEdit* edStrasse_Zusatz;
  TEnhEdit* edStrasse_Ort;
  QToolButton* sbNeueStrasse;
  QToolButton* sbLoeschenStrasse;
  QToolButton* sbSpeichernStrasse;
  QToolButton* sbAbbruchStrasse;

  TPlz_ort* Plz_ort = nullptr;
  // The country lookup (the shell's TLand, made by its class name); none when it is not known.
  std::unique_ptr<TBaseVKey> Land;

 private:
  std::unique_ptr<Ui::TfmPlz_ortEdit> ui;
};
