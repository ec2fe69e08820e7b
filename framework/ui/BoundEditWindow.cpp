/*
 * Turns bound lists into an edit window's behaviour: loading, storing, comparing, looking up and
 * checking its controls. The Bind functions fill the lists, and the overrides then search them by
 * edit, by detail list or by position. A key travels from the record through a field's Load into
 * ShowLookupKey, and back through the edit's LookupID when the field is stored. A check asks the
 * base first, then the required fields, the lookup rule and the window's own checks, and stops at
 * the first refusal. Fields refer into the record, so another record object needs its fields bound
 * again before loading.
 */
#include "framework/ui/BoundEditWindow.h"

#include "framework/data/uBaseBuffer.h"
#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseVKey.h"
#include "framework/ui/FieldCaptions.h"
#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeWidget>

#include <algorithm>

namespace qdl {

void BoundEditWindow::BindLookup(TEnhEdit* edit, TBaseVKey* record, QLabel* label,
                                 std::function<QString()> name, const QString& fixedWhere) {
  // The rows read ahead start out empty, so binding an edit again also drops what BindLookupRows
  // gave it; that call has to follow again.
  Lookup lookup{edit, record, label, std::move(name), fixedWhere, nullptr, {}, {}};
  // A window that makes its lookup records per record object binds them again.
  const auto bound = std::find_if(lookups_.begin(), lookups_.end(),
                                  [edit](const Lookup& other) { return other.Edit == edit; });
  if (bound == lookups_.end())
    lookups_.push_back(std::move(lookup));
  else
    *bound = std::move(lookup);
}

// The former list is replaced as a whole, and with it go its references into the former record.
void BoundEditWindow::BindFields(BoundFields fields, std::function<void()> whenChanged) {
  fields_ = std::move(fields);
  whenChanged_ = std::move(whenChanged);
}

void BoundEditWindow::BindDetail(const DetailPage& page, QWidget* firstControl,
                                 BoundFields fields) {
  BindDetailPage(page);
  // The tree's parent widget is taken as the holder of the row's controls. IsDetailControl relies
  // on this: a row's edit placed outside that parent would be checked with the master.
  Detail bound{page.Tree, page.Detail, firstControl, std::move(fields),
               page.Tree->parentWidget()};
  // A window given another record binds its pages again, each to the new record's list.
  const auto again = std::find_if(details_.begin(), details_.end(),
                                  [&page](const Detail& other) { return other.Tree == page.Tree; });
  // Replacing in place keeps the page's index, by which offeredRows_ is matched to details_.
  if (again == details_.end())
    details_.push_back(std::move(bound));
  else
    *again = std::move(bound);
}

// Entries are appended, not replaced. CheckRequired takes the first one that fits both edit and
// pass, so one edit may have a master entry and a detail entry with different messages.
void BoundEditWindow::BindRequired(TEnhEdit* edit, const QString& message, qdl::CheckKind pass) {
  required_.push_back({edit, message, pass});
}

void BoundEditWindow::BindLookupRows(TEnhEdit* edit, TBaseBuffer& rows,
                                     std::function<const TBaseStore*(int)> cached,
                                     std::function<QString(int)> name) {
  const auto bound = std::find_if(lookups_.begin(), lookups_.end(),
                                  [edit](const Lookup& other) { return other.Edit == edit; });
  // Without an earlier BindLookup for this edit the call has no effect. The rows are kept by
  // pointer and must outlive the binding.
  if (bound == lookups_.end()) return;
  bound->Rows = &rows;
  bound->Cached = std::move(cached);
  bound->RowName = std::move(name);
}

bool BoundEditWindow::CheckRequired(QWidget* control, Interaction interaction,
                                    qdl::CheckKind pass) {
  // An entry for Both answers in either pass; one for Detail is passed over while the master is
  // checked, so the control counts as having no requirement there.
  const auto required = std::find_if(required_.begin(), required_.end(), [&](const Required& r) {
    return r.Edit == control && (r.Pass == qdl::CheckKind::Both || r.Pass == pass);
  });
  if (required == required_.end()) return true;
  TEnhEdit* edit = required->Edit;
  // Named when checked: a window may caption its field after binding it.
  const QString message =
      required->Message.isEmpty() ? emptyFieldMessage(edit, MsgCheckInput) : required->Message;
  // For a lookup edit text alone is not enough: it must stand for a record.
  if (LookupOf(edit)) return CheckRequiredLookup(edit, interaction, message);
  // In date mode the value read from the edit decides, not whether it holds text.
  const bool filled = edit->CheckMode() == CheckEdit::cDate ? edit->GetDateValue().isValid()
                                                            : !edit->text().isEmpty();
  return CheckCondition(filled, control, message);
}

// The required fields are tested here for detail controls too, limited by their pass, while the
// lookup rule and the bound checks are left to CheckDetailControl for controls on a bound page.
bool BoundEditWindow::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  // The master's checks walk the detail pages too, whose rows have checks of their own.
  return TfmBaseEditMaster::CheckMasterControl(control, interaction) &&
         CheckRequired(control, interaction, qdl::CheckKind::Master) &&
         (IsDetailControl(control) || CheckBound(control, interaction));
}

bool BoundEditWindow::CheckDetailControl(QWidget* control, qdl::Interaction interaction) {
  return TfmBaseEditMaster::CheckDetailControl(control, interaction) &&
         CheckRequired(control, interaction, qdl::CheckKind::Detail) &&
         (!IsDetailControl(control) || CheckBound(control, interaction));
}

// Pages bound without a parent widget are skipped. isAncestorOf does not count the holder itself
// as one of its controls.
bool BoundEditWindow::IsDetailControl(const QWidget* control) const {
  return std::any_of(details_.begin(), details_.end(), [control](const Detail& detail) {
    return detail.Controls && detail.Controls->isAncestorOf(control);
  });
}

// The rule comes first, so a window's own check runs only after the lookup rule has accepted the
// control.
bool BoundEditWindow::CheckBound(QWidget* control, Interaction interaction) {
  return CheckLookupRule(control, interaction) && RunBoundChecks(control, interaction);
}

// The binding is searched when the key is shown, not here, so BindLookupRows may still follow. The
// field keeps a reference to `key`, which must outlive it.
BoundField BoundEditWindow::LookupKey(TEnhEdit* edit, int& key, KeyUse use) {
  return bindKey(edit, key, use, [this, edit](int stored) { ShowLookupKey(edit, stored); });
}

// Shows a key by one of two routes: through the lookup record, which is searched by ID, or from
// the rows read ahead. Key 0 means no record and is never searched for. An edit without a binding
// is left as it is.
void BoundEditWindow::ShowLookupKey(TEnhEdit* edit, int key) {
  const Lookup* lookup = LookupOf(edit);
  if (!lookup) return;
  if (!lookup->Rows) {
    SetLookupValues(edit, lookup->Record, key != 0 && lookup->Record->FindByID(key), true);
    return;
  }
  // A key missing from the rows read ahead is shown as not found; the lookup record is not asked
  // as a second try.
  if (key == 0 || !lookup->Rows->FindByID(key)) {
    SetLookupValues(edit, lookup->Record, false, false);
    return;
  }
  // Shown as a lookup would show it, without reading the row again.
  const bool modified = edit->isModified();
  // setText resets the modified flag, so the flag is saved before and put back after; showing a
  // stored key must not look like typing.
  edit->setText(lookup->Rows->Current()->VKey);
  edit->LookupID = key;
  // An alpha key left from an earlier record must not stand beside the new integer key.
  edit->LookupIDAlpha.clear();
  edit->setModified(modified);
  // RowName is called without a test, so an edit with a label needs a callable `name` in
  // BindLookupRows.
  if (lookup->Label) lookup->Label->setText(lookup->RowName(key));
}

// Both the ID and the text must fit. If ID 7 belongs to row "A1" and the user types "A2", LookupID
// may still be 7, but the texts differ and the answer is false, so a real lookup follows.
bool BoundEditWindow::ShowsRowKey(const TEnhEdit* edit) const {
  const Lookup* lookup = LookupOf(edit);
  if (!lookup || !lookup->Cached || edit->LookupID == 0) return false;
  const TBaseStore* row = lookup->Cached(edit->LookupID);
  return row && row->VKey == edit->text();
}

// Builds the three actions on two helpers: `current` tells which key the edit stands for, `show`
// displays the stored one. Both search the binding at each call.
BoundField BoundEditWindow::AlphaLookupKey(TEnhEdit* edit, QString& key) {
  const auto current = [this, edit, &key] {
    const Lookup* lookup = LookupOf(edit);
    // Without a record the stored key is its own current value: storing writes it back unchanged
    // and the comparison finds no difference.
    if (!lookup || !lookup->Record) return key;
    // An emptied edit means no key, even if LookupIDAlpha still holds the last one found.
    return edit->text().isEmpty() ? QString() : edit->LookupIDAlpha;
  };
  const auto show = [this, edit, &key] {
    const Lookup* lookup = LookupOf(edit);
    if (lookup && lookup->Record) {
      // The cast is unchecked: an edit used here must be bound to a TBaseVKeyAlpha.
      auto* record = static_cast<TBaseVKeyAlpha*>(lookup->Record);
      SetLookupValues(edit, record, !key.isEmpty() && record->FindByIDAlpha(key), false);
      return;
    }
    edit->setText(key);
    edit->LookupIDAlpha = key;
    if (lookup && lookup->Label) lookup->Label->clear();
  };
  return {show, [current, &key] { key = current(); }, [current, &key] { return current() != key; }};
}

// The pointer leads into the vector, so it must not be kept across a BindLookup, which may move
// the entries.
const BoundEditWindow::Lookup* BoundEditWindow::LookupOf(const QWidget* edit) const {
  const auto found = std::find_if(lookups_.begin(), lookups_.end(),
                                  [edit](const Lookup& lookup) { return lookup.Edit == edit; });
  return found == lookups_.end() ? nullptr : &*found;
}

// Matches by list, not by tree: after a page is bound again, its former list is no longer found
// and falls to the base's handling.
const BoundEditWindow::Detail* BoundEditWindow::DetailOf(const TBaseDetail* list) const {
  const auto found = std::find_if(details_.begin(), details_.end(),
                                  [list](const Detail& detail) { return detail.List == list; });
  return found == details_.end() ? nullptr : &*found;
}

void BoundEditWindow::GetLookupInfo(QWidget* control, LookupUse use, TBaseVKey*& lookupObject,
                                    QString& presetWhere, QString& fixedWhere) {
  TfmBaseEditMaster::GetLookupInfo(control, use, lookupObject, presetWhere, fixedWhere);
  // Applied after the base, so the binding wins. An empty FixedWhere also overwrites what the base
  // set, while presetWhere stays as the base left it.
  if (const Lookup* lookup = LookupOf(control)) {
    lookupObject = lookup->Record;
    fixedWhere = lookup->FixedWhere;
  }
}

// The label follows the base's work, and Name is asked only when a record was found; otherwise the
// label is emptied, so no earlier name stays beside another key.
void BoundEditWindow::SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found,
                                      bool changed) {
  TfmBaseEditMaster::SetLookupValues(edit, lookupObject, found, changed);
  const Lookup* lookup = LookupOf(edit);
  if (lookup && lookup->Label)
    lookup->Label->setText(found && lookup->Name ? lookup->Name() : QString());
}

void BoundEditWindow::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  loadFields(fields_);
}

// The reverse order of LoadControls: the record's fields are written before the base stores.
void BoundEditWindow::StoreControls() {
  storeFields(fields_);
  TfmBaseEditMaster::StoreControls();
}

// Viewing never compares the fields. whenChanged_ runs at each call that finds a difference, so it
// must bear being repeated.
bool BoundEditWindow::IsMasterModified() const {
  const bool changed = EditMode != TEditMode::emView && fieldsDiffer(fields_);
  if (changed && whenChanged_) whenChanged_();
  return changed || TfmBaseEditMaster::IsMasterModified();
}

// Compares the controls with the current rows only; changes already stored in the lists are found
// by AreDetailsModified.
bool BoundEditWindow::IsDetailModified() const {
  if (TfmBaseEditMaster::IsDetailModified()) return true;
  if (EditMode == TEditMode::emView) return false;
  return std::any_of(details_.begin(), details_.end(),
                     [](const Detail& detail) { return fieldsDiffer(detail.Fields); });
}

namespace {
// What a detail list holds: each row's place, parent and values, and the rows it deletes.
QVariantList rowsOf(const TBaseDetail& list) {
  // The number of deleted rows leads the list, then come six values per row and its columns. Two
  // rows of three columns give 1 + 2 * 9 = 19 entries.
  QVariantList rows{static_cast<qlonglong>(list.DeletedRows().size())};
  for (const auto& row : list.Rows()) {
    rows << row->RecordNr() << row->ReferenzRecordNr() << row->SortKey << row->VKey
         << row->ReferenceID << row->ReferenceIDALPHA;
    // A row without column descriptions adds just its six fixed values.
    const std::size_t columns = row->Columns() ? row->Columns()->size() : 0;
    for (std::size_t column = 0; column < columns; ++column)
      rows << row->ValueAt(static_cast<int>(column));
  }
  return rows;
}
}  // namespace

void BoundEditWindow::InitForm() {
  // Emptied before anything else, so rows noted for a previous record cannot excuse changes in
  // this one.
  offeredRows_.clear();
  TfmBaseEditMaster::InitForm();
  if (EditMode != TEditMode::emNew && EditMode != TEditMode::emNewSeries) return;
  // Taken after the base's InitForm and in the order of details_, since AreDetailsModified pairs
  // both by index.
  for (const Detail& detail : details_) offeredRows_.push_back(rowsOf(*detail.List));
}

bool BoundEditWindow::AreDetailsModified() const {
  if (TfmBaseEditMaster::AreDetailsModified()) return true;
  for (std::size_t index = 0; index < details_.size(); ++index) {
    const TBaseDetail& list = *details_[index].List;
    if (!list.IsModified()) continue;
    // A list without noted rows counts as changed once it says so itself. For a new record, a list
    // marked modified whose rows still equal the noted ones does not.
    if (index >= offeredRows_.size() || rowsOf(list) != offeredRows_[index]) return true;
  }
  return false;
}

QWidget* BoundEditWindow::GetFirstDetailControl(TBaseDetail* detail) {
  const Detail* bound = DetailOf(detail);
  return bound ? bound->FirstControl : TfmBaseEditMaster::GetFirstDetailControl(detail);
}

// A bound page is loaded from its fields alone; the base is asked only for a list that is not
// bound, unlike LoadControls, which runs both.
void BoundEditWindow::LoadDetailControls(TBaseDetail* detail) {
  if (const Detail* bound = DetailOf(detail))
    loadFields(bound->Fields);
  else
    TfmBaseEditMaster::LoadDetailControls(detail);
}

void BoundEditWindow::StoreDetailControls(TBaseDetail* detail) {
  if (const Detail* bound = DetailOf(detail))
    storeFields(bound->Fields);
  else
    TfmBaseEditMaster::StoreDetailControls(detail);
}

// The lookup runs before LookupID is read, because it is what brings the ID up to date with the
// text.
bool BoundEditWindow::CheckRequiredLookup(TEnhEdit* edit, Interaction interaction,
                                          const QString& message) {
  // A key shown from the rows read ahead stands for its row: its key is unique. A typed key that
  // names nothing is not empty: it is told as unknown, as the lookup marks it.
  return CheckCondition(
      ShowsRowKey(edit) || (CheckLookup(edit, interaction) && edit->LookupID != 0), edit,
      edit->text().isEmpty() ? message : MsgKeyNotFound);
}

// Rules are appended, and CheckLookupRule uses the first one for an edit; a later rule for the
// same edit has no effect.
void BoundEditWindow::BindLookupRule(TEnhEdit* edit, LookupRule rule, const QString& message) {
  lookupRules_.push_back({edit, rule, message});
}

bool BoundEditWindow::CheckLookupRule(QWidget* control, Interaction interaction) {
  const auto ruled = std::find_if(lookupRules_.begin(), lookupRules_.end(),
                                  [control](const RuledLookup& r) { return r.Edit == control; });
  if (ruled == lookupRules_.end()) return true;
  TEnhEdit* edit = ruled->Edit;
  const Lookup* lookup = LookupOf(edit);
  const bool canLookUp = lookup && lookup->Record;
  switch (ruled->Rule) {
    case LookupRule::Required:
      // With no record to look up, a required edit is refused whatever its text.
      return canLookUp ? CheckRequiredLookup(edit, interaction, ruled->Message)
                       : CheckCondition(false, edit, ruled->Message);
    case LookupRule::Optional: {
      if (!canLookUp) return true;
      // An empty edit passes; looking it up first empties its label and key.
      const bool found = CheckLookup(edit, interaction);
      return CheckCondition(found || edit->text().isEmpty(), edit, MsgKeyNotFound);
    }
    // Never refuses: the unknown text is removed instead, and the control passes.
    case LookupRule::Dropped:
      if (!CheckLookup(edit, interaction)) edit->Clear();
      return true;
  }
  return true;
}

// One control may have several checks; they run in the order they were bound.
void BoundEditWindow::BindCheck(QWidget* control, std::function<bool(Interaction)> check) {
  checks_.emplace_back(control, std::move(check));
}

bool BoundEditWindow::RunBoundChecks(QWidget* control, Interaction interaction) {
  // The first refusal ends the loop, so later checks of the control do not run.
  for (const auto& [checked, check] : checks_)
    if (checked == control && !check(interaction)) return false;
  return true;
}

}  // namespace qdl
