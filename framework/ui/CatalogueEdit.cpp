/*
 * Carries a catalogue record's descriptions between the record and its edit window, around what
 * the master edit base does for the other fields. AdoptCatalogueDesign has to run before loading,
 * storing or comparing, because these work on the description field it finds in the design.
 * SetDataObject supplies the typed record that the other methods read and write.
 */
#include "framework/ui/CatalogueEdit.h"

#include "framework/data/CatalogueRecord.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uMultiLangEdit.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>

namespace qdl {

CatalogueEdit::CatalogueEdit(QWidget* parent) : KeyEditWindow(parent) {}

void CatalogueEdit::AdoptCatalogueDesign(QTabWidget* designed, const QString& keyCaption,
                                         int keyLength) {
  laBeschreibung = designed->findChild<QLabel*>(QStringLiteral("laBeschreibung"));
  mlBeschreibung = designed->findChild<tMultiLangEdit*>(QStringLiteral("mlBeschreibung"));
  Q_ASSERT(laBeschreibung && mlBeschreibung);
  AdoptPages(designed);
  laBez->setText(keyCaption);
  edvKey->setMaxLength(keyLength);
  BindControlExit(mlBeschreibung);
}

void CatalogueEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  // Null when the object is of another class; IsMasterModified then compares no descriptions.
  Catalogue = dynamic_cast<CatalogueRecord*>(dataObject);
}

void CatalogueEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  for (int n = 1; n <= CatalogueRecord::kDescriptionCount; ++n)
    mlBeschreibung->SetLanguageText(n, Catalogue->Beschreibung(n));
}

void CatalogueEdit::StoreControls() {
  for (int n = 1; n <= CatalogueRecord::kDescriptionCount; ++n)
    Catalogue->Beschreibung(n) = mlBeschreibung->GetLanguageText(n);
  // The base stores last, so the record already holds the new descriptions by then.
  TfmBaseEditMaster::StoreControls();
}

bool CatalogueEdit::IsMasterModified() const {
  if (TfmBaseEditMaster::IsMasterModified()) return true;
  // In view mode a difference in the descriptions does not count as a change.
  if (EditMode == TEditMode::emView || !Catalogue) return false;
  for (int n = 1; n <= CatalogueRecord::kDescriptionCount; ++n)
    if (mlBeschreibung->GetLanguageText(n) != Catalogue->Beschreibung(n)) return true;
  return false;
}

}  // namespace qdl
