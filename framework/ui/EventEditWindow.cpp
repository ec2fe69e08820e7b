#include "framework/ui/EventEditWindow.h"

#include "framework/data/uBaseVKey.h"
#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

namespace qdl {

void EventEditWindow::AdoptPersonPages() {
  Adopt(tsTeilnehmer, "tsTeilnehmer");
  Adopt(dxTeilnehmer, "dxTeilnehmer");
  Adopt(sbTeilnehmer_New, "sbTeilnehmer_New");
  Adopt(sbTeilnehmer_Delete, "sbTeilnehmer_Delete");
  Adopt(btTeilnehmer_Save, "btTeilnehmer_Save");
  Adopt(btTeilnehmer_Cancel, "btTeilnehmer_Cancel");
  Adopt(edTeilnehmer_Adresse_id, "edTeilnehmer_Adresse_id");
  Adopt(laTeilnehmer_Adresse_id, "laTeilnehmer_Adresse_id");
  Adopt(tsBetreuer, "tsBetreuer");
  Adopt(dxBetreuer, "dxBetreuer");
  Adopt(sbBetreuer_New, "sbBetreuer_New");
  Adopt(sbBetreuer_Delete, "sbBetreuer_Delete");
  Adopt(btBetreuer_Save, "btBetreuer_Save");
  Adopt(btBetreuer_Cancel, "btBetreuer_Cancel");
  Adopt(edBetreuer_Adresse_id, "edBetreuer_Adresse_id");
  Adopt(laBetreuer_Adresse_id, "laBetreuer_Adresse_id");
}

void EventEditWindow::BindPersonLookups(TBaseVKey* addresses, std::function<QString()> name) {
  addresses_ = addresses;
  name_ = std::move(name);
  BindLookup(edTeilnehmer_Adresse_id, addresses_, laTeilnehmer_Adresse_id, name_);
  BindLookup(edBetreuer_Adresse_id, addresses_, laBetreuer_Adresse_id, name_);
}

DetailPage EventEditWindow::TeilnehmerPage(TBaseDetail* detail, int recordNrColumn) const {
  return {detail,
          dxTeilnehmer,
          recordNrColumn,
          sbTeilnehmer_New,
          btTeilnehmer_Save,
          btTeilnehmer_Cancel,
          sbTeilnehmer_Delete,
          nullptr};
}

DetailPage EventEditWindow::BetreuerPage(TBaseDetail* detail, int recordNrColumn) const {
  return {detail,          dxBetreuer,        recordNrColumn,    sbBetreuer_New,
          btBetreuer_Save, btBetreuer_Cancel, sbBetreuer_Delete, nullptr};
}

QString EventEditWindow::PersonName(int addressID) {
  if (addressID == 0) return {};
  return names_.Get(addressID, [this, addressID] {
    return addresses_->FindByID(addressID) ? name_() : QString();
  });
}

}  // namespace qdl
