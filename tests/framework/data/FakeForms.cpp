/*
 * Logs what is asked of the fake windows as text lines and answers modal runs from a script.
 * RegisterFakes puts factories for the search and edit windows into the form registry and resets
 * log and script. These are function-local statics, shared by all the fakes and kept between tests
 * until reset. Search and edit windows sign off from the registry and from their record when
 * destroyed.
 */
#include "tests/framework/data/FakeForms.h"

namespace fakeforms {

QStringList& Calls() {
  static QStringList calls;
  return calls;
}

int& FakeSearchForm::NextChoice() {
  static int choice = 0;
  return choice;
}

QStringList& FakeSearchForm::NextSelection() {
  static QStringList selection;
  return selection;
}

FakeSearchForm::~FakeSearchForm() {
  qdl::FormRegistry::Instance().FormClosed(this);
  if (record_) record_->ReleaseSearchForm(selectMode_);
}

void FakeSearchForm::SetStartParameters(std::unique_ptr<TBaseParameters>, bool createdNow) {
  Calls() << QStringLiteral("search:SetStartParameters(%1)").arg(createdNow);
}

void FakeSearchForm::ShowNonModal() { Calls() << QStringLiteral("search:ShowNonModal"); }

int FakeSearchForm::ShowModal() {
  Calls() << QStringLiteral("search:ShowModal");
  // The script is read but not used up, so a second modal run gets the same answer until a test or
  // RegisterFakes changes it.
  const int choice = NextChoice();
  selectedIDs_ = NextSelection();
  // A modal list goes when it closes; its record stays (selection mode keeps it).
  auto* record = record_;
  // The destructor still needs record_ to release the form, and no member may be touched
  // afterwards; hence the local copies of the record and the choice.
  delete this;
  if (choice == 0) return qdl::mrCancel;
  record->FindByID(choice);
  return qdl::mrOk;
}

void FakeSearchForm::StartSearch(const QString& filter, const QString& fixedCondition) {
  Calls() << QStringLiteral("search:StartSearch(%1|%2)")
                 .arg(filter.trimmed(), fixedCondition.trimmed());
}

void FakeSearchForm::RefreshEditedRow(bool existingRow) {
  Calls() << QStringLiteral("search:RefreshEditedRow(%1)").arg(existingRow);
}

FakeEditForm::~FakeEditForm() {
  qdl::FormRegistry::Instance().FormClosed(this);
  if (record_) record_->ReleaseEditForm(modal_);
}

void FakeEditForm::SetStartParameters(std::unique_ptr<TBaseParameters>, bool createdNow) {
  Calls() << QStringLiteral("edit:SetStartParameters(%1)").arg(createdNow);
}

void FakeEditForm::ShowNonModal() { Calls() << QStringLiteral("edit:ShowNonModal"); }

int FakeEditForm::ShowModal() {
  Calls() << QStringLiteral("edit:ShowModal");
  return qdl::mrOk;
}

void FakeEditForm::InitForm() {
  Calls() << QStringLiteral("edit:InitForm(%1)").arg(static_cast<int>(mode_));
}

void FakeOverview::SetStartParameters(std::unique_ptr<TBaseParameters>, bool createdNow) {
  Calls() << QStringLiteral("%1:SetStartParameters(%2)").arg(className_).arg(createdNow);
}

void FakeOverview::ShowNonModal() { Calls() << QStringLiteral("%1:ShowNonModal").arg(className_); }

void RegisterFakes(const QString& searchClass, const QString& editClass) {
  qdl::FormRegistry::Instance().Register(searchClass,
                                         [searchClass] { return new FakeSearchForm(searchClass); });
  qdl::FormRegistry::Instance().Register(editClass,
                                         [editClass] { return new FakeEditForm(editClass); });
  // The registry factories run later, so clearing here leaves the log empty for the first window
  // opened.
  Calls().clear();
  FakeSearchForm::NextChoice() = 0;
  FakeSearchForm::NextSelection().clear();
}

}  // namespace fakeforms
