/*
 * Provides the participant and supervisor pages that edit windows of events have in common.
 * AdoptPersonPages comes first, since the bindings pass on the controls it adopts.
 * BindPersonLookups follows and keeps the address object and the name function, which the lookups
 * of both pages and PersonName then share. BindPersonPage ties one page's controls to its detail
 * records, and SortByPersonName orders such records by the names PersonName returns.
 */
#include "framework/ui/EventEditWindow.h"

#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"
#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <iterator>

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

void EventEditWindow::BindPersonLookups(TBaseVKey* addresses, std::function<QString()> name,
                                        const QString& teilnehmerMissing,
                                        const QString& betreuerMissing) {
  // Only the pointer is kept, so the address object must stay alive as long as names are looked
  // up.
  addresses_ = addresses;
  name_ = std::move(name);
  // From here on name_ has to be used: the parameter was moved from and no longer holds the
  // function.
  BindLookup(edTeilnehmer_Adresse_id, addresses_, laTeilnehmer_Adresse_id, name_);
  BindLookup(edBetreuer_Adresse_id, addresses_, laBetreuer_Adresse_id, name_);
  BindLookupRule(edTeilnehmer_Adresse_id, LookupRule::Required, teilnehmerMissing);
  BindLookupRule(edBetreuer_Adresse_id, LookupRule::Required, betreuerMissing);
}

void EventEditWindow::BindPersonPage(Person person, TBaseDetail* detail, int recordNrColumn,
                                     int& addressID, BoundFields fields) {
  const bool participant = person == Person::Teilnehmer;
  TEnhEdit* address = participant ? edTeilnehmer_Adresse_id : edBetreuer_Adresse_id;
  // The address key comes first and the caller's own fields follow, so callers must not pass the
  // address field again.
  BoundFields bound{LookupKey(address, addressID)};
  std::move(fields.begin(), fields.end(), std::back_inserter(bound));
  const DetailPage page =
      participant
          ? DetailPage{detail,
                       dxTeilnehmer,
                       recordNrColumn,
                       sbTeilnehmer_New,
                       btTeilnehmer_Save,
                       btTeilnehmer_Cancel,
                       sbTeilnehmer_Delete,
                       nullptr}
          : DetailPage{detail,          dxBetreuer,        recordNrColumn,    sbBetreuer_New,
                       btBetreuer_Save, btBetreuer_Cancel, sbBetreuer_Delete, nullptr};
  BindDetail(page, address, std::move(bound));
}

QString EventEditWindow::PersonName(int addressID) {
  // An ID of 0 means no person and gives an empty name without a search.
  if (addressID == 0) return {};
  return names_.Get(addressID, [this, addressID] {
    // The name function takes no argument and relies on the address object standing on the record
    // just found, so FindByID must come first. An ID that is not found gives an empty name.
    return addresses_->FindByID(addressID) ? name_() : QString();
  });
}

void EventEditWindow::SortByPersonName(TBaseDetail* detail, QTreeWidget* tree) {
  const QString addressField = QStringLiteral("ADRESSE_ID");
  // The comparison holds addressField by reference and is therefore usable only while this call
  // runs. Names are compared by the rules of the user's locale, so in German "Ä" sorts beside "A"
  // and not after "Z". Records without a person have an empty name and come first.
  SortDetail(detail, tree, [this, &addressField](const TBaseStore& a, const TBaseStore& b) {
    return PersonName(a.Value(addressField).toInt())
               .localeAwareCompare(PersonName(b.Value(addressField).toInt())) < 0;
  });
}

void EventEditWindow::SetCheckColumn(QTreeWidgetItem* node, int column, bool on) {
  // Setting a state, even the unchecked one, is what makes the tree draw a check box in this
  // column.
  node->setCheckState(column, on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace qdl
