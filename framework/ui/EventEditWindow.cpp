#include "framework/ui/EventEditWindow.h"

#include "framework/data/uBaseVKey.h"
#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <type_traits>

namespace qdl {

void EventEditWindow::AdoptPersonPages() {
  const auto adopt = [this](auto*& control, const char* name) {
    using Control = std::remove_pointer_t<std::remove_reference_t<decltype(control)>>;
    control = findChild<Control*>(QString::fromLatin1(name));
  };
  adopt(tsTeilnehmer, "tsTeilnehmer");
  adopt(dxTeilnehmer, "dxTeilnehmer");
  adopt(sbTeilnehmer_New, "sbTeilnehmer_New");
  adopt(sbTeilnehmer_Delete, "sbTeilnehmer_Delete");
  adopt(btTeilnehmer_Save, "btTeilnehmer_Save");
  adopt(btTeilnehmer_Cancel, "btTeilnehmer_Cancel");
  adopt(edTeilnehmer_Adresse_id, "edTeilnehmer_Adresse_id");
  adopt(laTeilnehmer_Adresse_id, "laTeilnehmer_Adresse_id");
  adopt(tsBetreuer, "tsBetreuer");
  adopt(dxBetreuer, "dxBetreuer");
  adopt(sbBetreuer_New, "sbBetreuer_New");
  adopt(sbBetreuer_Delete, "sbBetreuer_Delete");
  adopt(btBetreuer_Save, "btBetreuer_Save");
  adopt(btBetreuer_Cancel, "btBetreuer_Cancel");
  adopt(edBetreuer_Adresse_id, "edBetreuer_Adresse_id");
  adopt(laBetreuer_Adresse_id, "laBetreuer_Adresse_id");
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
