#pragma once
// The edit window of the test person: the pattern every edit window follows. Its .ui designs the
// pages (the record's fields, then one page per detail list with a tree, the row's fields and the
// row's buttons); the class adopts them and copies between controls and record.

#include "framework/ui/fBaseEditMaster.h"
#include "tests/framework/ui/EditTestRecords.h"

#include <memory>

namespace Ui {
class TfmTestPersonEdit;
}

class TfmTestPersonEdit : public TfmBaseEditMaster {
  Q_OBJECT

 public:
  explicit TfmTestPersonEdit(QWidget* parent = nullptr);
  ~TfmTestPersonEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void GetLookupInfo(QWidget* control, qdl::LookupUse use, TBaseVKey*& lookupObject,
                     QString& presetWhere, QString& fixedWhere) override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;
  bool CheckDetailControl(QWidget* control, qdl::Interaction interaction) override;
  void LoadControls() override;
  void StoreControls() override;
  void SetNewDefaults() override;
  bool IsMasterModified() const override;
  bool IsDetailModified() const override;
  bool AreDetailsModified() const override;
  QWidget* GetFirstDetailControl(TBaseDetail* detail) override;
  void LoadDetailControls(TBaseDetail* detail) override;
  void StoreDetailControls(TBaseDetail* detail) override;
  void FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) override;

  TEnhEdit* edName;
  TEnhEdit* edBeruf;
  QTreeWidget* tvTelefon;
  TEnhEdit* edNummer;
  QToolButton* sbTelefonNew;
  QToolButton* sbTelefonSave;
  QToolButton* sbTelefonCancel;
  QToolButton* sbTelefonDelete;
  QToolButton* sbTelefonCopy;
  QTreeWidget* tvNotiz;
  TEnhEdit* edNotiz;
  QToolButton* sbNotizNew;
  QToolButton* sbNotizSave;
  QToolButton* sbNotizCancel;
  QToolButton* sbNotizDelete;

  edittest::TEPerson* Person = nullptr;
  std::unique_ptr<edittest::TEBeruf> Beruf;

 private:
  std::unique_ptr<Ui::TfmTestPersonEdit> ui;
};
