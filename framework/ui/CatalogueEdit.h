#pragma once
// The edit window of a catalogue (qdl::CatalogueRecord): the key line and the description in
// the five data languages. A catalogue's window holds its `.ui` (a page with the field
// "mlBeschreibung" and its label "laBeschreibung"), runs setupUi and AdoptCatalogueDesign, and
// adds only the fields it has beyond: it loads, stores, compares and checks them after this base.

#include "framework/ui/KeyEditWindow.h"

class QLabel;
class QTabWidget;
class tMultiLangEdit;

namespace qdl {

class CatalogueRecord;

class CatalogueEdit : public KeyEditWindow {
  Q_OBJECT

 public:
  explicit CatalogueEdit(QWidget* parent = nullptr);

  void SetDataObject(TBaseVKey* dataObject) override;
  void LoadControls() override;
  void StoreControls() override;
  bool IsMasterModified() const override;

  QLabel* laBeschreibung = nullptr;
  tMultiLangEdit* mlBeschreibung = nullptr;

  CatalogueRecord* Catalogue = nullptr;

 protected:
  // After setupUi: takes the description field of the design and its pages, captions the key
  // and limits it to its column's width.
  void AdoptCatalogueDesign(QTabWidget* designed, const QString& keyCaption, int keyLength);
};

}  // namespace qdl
