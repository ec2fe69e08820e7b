#include "framework/ui/BoundEditWindow.h"

#include "framework/data/uBaseBuffer.h"
#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseVKey.h"
#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QLabel>

#include <algorithm>

namespace qdl {

void BoundEditWindow::BindLookup(TEnhEdit* edit, TBaseVKey* record, QLabel* label,
                                 std::function<QString()> name, const QString& fixedWhere) {
  Lookup lookup{edit, record, label, std::move(name), fixedWhere, nullptr, {}, {}};
  // A window that makes its lookup records per record object binds them again.
  const auto bound = std::find_if(lookups_.begin(), lookups_.end(),
                                  [edit](const Lookup& other) { return other.Edit == edit; });
  if (bound == lookups_.end())
    lookups_.push_back(std::move(lookup));
  else
    *bound = std::move(lookup);
}

void BoundEditWindow::BindFields(BoundFields fields, std::function<void()> whenChanged) {
  fields_ = std::move(fields);
  whenChanged_ = std::move(whenChanged);
}

void BoundEditWindow::BindDetail(const DetailPage& page, QWidget* firstControl,
                                 BoundFields fields) {
  BindDetailPage(page);
  details_.push_back({page.Detail, firstControl, std::move(fields)});
}

void BoundEditWindow::BindRequired(TEnhEdit* edit, const QString& message,
                                   qdl::CheckKind pass) {
  required_.push_back({edit, message, pass});
}

void BoundEditWindow::BindLookupRows(TEnhEdit* edit, TBaseBuffer& rows,
                                     std::function<const TBaseStore*(int)> cached,
                                     std::function<QString(int)> name) {
  const auto bound = std::find_if(lookups_.begin(), lookups_.end(),
                                  [edit](const Lookup& other) { return other.Edit == edit; });
  if (bound == lookups_.end()) return;
  bound->Rows = &rows;
  bound->Cached = std::move(cached);
  bound->RowName = std::move(name);
}

bool BoundEditWindow::CheckRequired(QWidget* control, Interaction interaction,
                                    qdl::CheckKind pass) {
  const auto required = std::find_if(required_.begin(), required_.end(), [&](const Required& r) {
    return r.Edit == control && (r.Pass == qdl::CheckKind::Both || r.Pass == pass);
  });
  if (required == required_.end()) return true;
  TEnhEdit* edit = required->Edit;
  if (LookupOf(edit)) return CheckRequiredLookup(edit, interaction, required->Message);
  const bool filled = edit->CheckMode() == CheckEdit::cDate ? edit->GetDateValue().isValid()
                                                            : !edit->text().isEmpty();
  return CheckCondition(filled, control, required->Message);
}

bool BoundEditWindow::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  return TfmBaseEditMaster::CheckMasterControl(control, interaction) &&
         CheckRequired(control, interaction, qdl::CheckKind::Master);
}

bool BoundEditWindow::CheckDetailControl(QWidget* control, qdl::Interaction interaction) {
  return TfmBaseEditMaster::CheckDetailControl(control, interaction) &&
         CheckRequired(control, interaction, qdl::CheckKind::Detail);
}

BoundField BoundEditWindow::LookupKey(TEnhEdit* edit, int& key, KeyUse use) {
  return bindKey(edit, key, use, [this, edit](int stored) { ShowLookupKey(edit, stored); });
}

void BoundEditWindow::ShowLookupKey(TEnhEdit* edit, int key) {
  const Lookup* lookup = LookupOf(edit);
  if (!lookup) return;
  if (!lookup->Rows) {
    SetLookupValues(edit, lookup->Record, key != 0 && lookup->Record->FindByID(key), true);
    return;
  }
  if (key == 0 || !lookup->Rows->FindByID(key)) {
    SetLookupValues(edit, lookup->Record, false, false);
    return;
  }
  // Shown as a lookup would show it, without reading the row again.
  const bool modified = edit->isModified();
  edit->setText(lookup->Rows->Current()->VKey);
  edit->LookupID = key;
  edit->LookupIDAlpha.clear();
  edit->setModified(modified);
  if (lookup->Label) lookup->Label->setText(lookup->RowName(key));
}

bool BoundEditWindow::ShowsRowKey(const TEnhEdit* edit) const {
  const Lookup* lookup = LookupOf(edit);
  if (!lookup || !lookup->Cached || edit->LookupID == 0) return false;
  const TBaseStore* row = lookup->Cached(edit->LookupID);
  return row && row->VKey == edit->text();
}

BoundField BoundEditWindow::AlphaLookupKey(TEnhEdit* edit, QString& key) {
  const auto current = [this, edit, &key] {
    const Lookup* lookup = LookupOf(edit);
    if (!lookup || !lookup->Record) return key;
    return edit->text().isEmpty() ? QString() : edit->LookupIDAlpha;
  };
  const auto show = [this, edit, &key] {
    const Lookup* lookup = LookupOf(edit);
    if (lookup && lookup->Record) {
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

const BoundEditWindow::Lookup* BoundEditWindow::LookupOf(const QWidget* edit) const {
  const auto found = std::find_if(lookups_.begin(), lookups_.end(),
                                  [edit](const Lookup& lookup) { return lookup.Edit == edit; });
  return found == lookups_.end() ? nullptr : &*found;
}

const BoundEditWindow::Detail* BoundEditWindow::DetailOf(const TBaseDetail* list) const {
  const auto found = std::find_if(details_.begin(), details_.end(),
                                  [list](const Detail& detail) { return detail.List == list; });
  return found == details_.end() ? nullptr : &*found;
}

void BoundEditWindow::GetLookupInfo(QWidget* control, LookupUse use, TBaseVKey*& lookupObject,
                                    QString& presetWhere, QString& fixedWhere) {
  TfmBaseEditMaster::GetLookupInfo(control, use, lookupObject, presetWhere, fixedWhere);
  if (const Lookup* lookup = LookupOf(control)) {
    lookupObject = lookup->Record;
    fixedWhere = lookup->FixedWhere;
  }
}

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

void BoundEditWindow::StoreControls() {
  storeFields(fields_);
  TfmBaseEditMaster::StoreControls();
}

bool BoundEditWindow::IsMasterModified() const {
  const bool changed = EditMode != TEditMode::emView && fieldsDiffer(fields_);
  if (changed && whenChanged_) whenChanged_();
  return changed || TfmBaseEditMaster::IsMasterModified();
}

bool BoundEditWindow::IsDetailModified() const {
  if (TfmBaseEditMaster::IsDetailModified()) return true;
  if (EditMode == TEditMode::emView) return false;
  return std::any_of(details_.begin(), details_.end(),
                     [](const Detail& detail) { return fieldsDiffer(detail.Fields); });
}

bool BoundEditWindow::AreDetailsModified() const {
  return TfmBaseEditMaster::AreDetailsModified() ||
         std::any_of(details_.begin(), details_.end(),
                     [](const Detail& detail) { return detail.List->IsModified(); });
}

QWidget* BoundEditWindow::GetFirstDetailControl(TBaseDetail* detail) {
  const Detail* bound = DetailOf(detail);
  return bound ? bound->FirstControl : TfmBaseEditMaster::GetFirstDetailControl(detail);
}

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

bool BoundEditWindow::CheckRequiredLookup(TEnhEdit* edit, Interaction interaction,
                                          const QString& message) {
  // A key shown from the rows read ahead stands for its row: its key is unique.
  return CheckCondition(
      ShowsRowKey(edit) || (CheckLookup(edit, interaction) && edit->LookupID != 0), edit, message);
}

}  // namespace qdl
