#pragma once
// Stand-ins for the framework's windows: they record what the record classes ask of them and
// answer modal runs from a script, so that window logic is tested without a screen.

#include "framework/data/uBaseVKey.h"

#include <QtCore/QStringList>

#include <functional>

namespace fakeforms {

// Everything the fakes were asked, in order, e.g. "search:StartSearch(filter|fixed)".
QStringList& Calls();

class FakeSearchForm : public qdl::SearchForm {
 public:
  explicit FakeSearchForm(QString className) : className_(std::move(className)) {
    qdl::FormRegistry::Instance().FormOpened(this);
  }
  ~FakeSearchForm() override;

  QString FormClassName() const override { return className_; }
  void SetDataObject(TBaseVKey* record) override { record_ = record; }
  void SetStartParameters(std::unique_ptr<TBaseParameters>, bool createdNow) override;
  void ShowNonModal() override;
  int ShowModal() override;
  void Release() override { delete this; }
  void SetSelectMode(bool select) override { selectMode_ = select; }
  void StartSearch(const QString& filter, const QString& fixedCondition) override;
  void SetMultiSelect(bool multi) override { multiSelect_ = multi; }
  QStringList GetSelectedIDs() const override { return selectedIDs_; }
  void RefreshEditedRow(bool existingRow) override;

  // What the next modal run does: the ID to position on with OK, or 0 for Cancel.
  static int& NextChoice();
  static QStringList& NextSelection();

 private:
  QString className_;
  TBaseVKey* record_ = nullptr;
  bool selectMode_ = false;
  bool multiSelect_ = false;
  QStringList selectedIDs_;
};

class FakeEditForm : public qdl::EditForm {
 public:
  explicit FakeEditForm(QString className) : className_(std::move(className)) {
    qdl::FormRegistry::Instance().FormOpened(this);
  }
  ~FakeEditForm() override;

  QString FormClassName() const override { return className_; }
  void SetDataObject(TBaseVKey* record) override { record_ = record; }
  void SetStartParameters(std::unique_ptr<TBaseParameters>, bool createdNow) override;
  void ShowNonModal() override;
  int ShowModal() override;
  void Release() override { delete this; }
  void SetEditMode(TEditMode mode) override { mode_ = mode; }
  TEditMode CurrentEditMode() const override { return mode_; }
  void SetIsModal(bool modal) override { modal_ = modal; }
  void InitForm() override;
  bool IsMasterModified() const override { return modified; }
  bool IsDetailModified() const override { return false; }

  bool modified = false;

 private:
  QString className_;
  TBaseVKey* record_ = nullptr;
  TEditMode mode_ = TEditMode::emView;
  bool modal_ = false;
};

// A plain window (an overview) for the class collector.
class FakeOverview : public qdl::BaseForm {
 public:
  explicit FakeOverview(QString className) : className_(std::move(className)) {
    qdl::FormRegistry::Instance().FormOpened(this);
  }
  ~FakeOverview() override { qdl::FormRegistry::Instance().FormClosed(this); }
  QString FormClassName() const override { return className_; }
  void SetStartParameters(std::unique_ptr<TBaseParameters>, bool createdNow) override;
  void ShowNonModal() override;
  int ShowModal() override { return qdl::mrOk; }
  void Release() override { delete this; }

 private:
  QString className_;
};

// Registers the fakes under the given search and edit form class names.
void RegisterFakes(const QString& searchClass, const QString& editClass);

}  // namespace fakeforms
