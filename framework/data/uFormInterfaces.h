#pragma once
// What the record classes ask of their windows. The form framework implements these
// interfaces with real windows and registers a factory per form class name; the data framework
// itself links no widgets.

#include "base/uMessageDialogs.h"
#include "framework/data/uBaseParameters.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TBaseVKey;

enum class TEditMode : std::uint8_t {
  emNew = 0,
  emNewSeries = 1,
  emChange = 2,
  emView = 3,
  emCopy = 4
};

namespace qdl {

// Any framework window. Windows free themselves when closed; their record object learns of it
// through ReleaseSearchForm / ReleaseEditForm.
class BaseForm {
 public:
  virtual ~BaseForm() = default;
  virtual QString FormClassName() const = 0;
  virtual bool IsSearchForm() const { return false; }
  // Takes ownership of the parameters; `createdNow` tells a fresh window from one brought back.
  virtual void SetStartParameters(std::unique_ptr<TBaseParameters> parameters, bool createdNow) = 0;
  // Shows the window non-modally; a minimised window is restored.
  virtual void ShowNonModal() = 0;
  // Runs the window modally and returns its modal result.
  virtual int ShowModal() = 0;
  // Frees the window (it is gone when the call returns or at the next turn of the event loop).
  virtual void Release() = 0;
  virtual bool IsBeingDestroyed() const { return false; }
};

// A window that shows one record object's data.
class DataForm : public BaseForm {
 public:
  virtual void SetDataObject(TBaseVKey* record) = 0;
};

class EditForm : public DataForm {
 public:
  virtual void SetEditMode(TEditMode mode) = 0;
  virtual TEditMode CurrentEditMode() const = 0;
  virtual void SetIsModal(bool modal) = 0;
  virtual void InitForm() = 0;
  virtual bool IsMasterModified() const = 0;
  virtual bool IsDetailModified() const = 0;
};

class SearchForm : public DataForm {
 public:
  bool IsSearchForm() const override { return true; }
  virtual void SetSelectMode(bool select) = 0;
  virtual void StartSearch(const QString& filter, const QString& fixedCondition) = 0;
  virtual void SetMultiSelect(bool multiSelect) = 0;
  virtual QStringList GetSelectedIDs() const = 0;
  // After a save of the record: update its row (existing) or append it.
  virtual void RefreshEditedRow(bool existingRow) = 0;
};

// Creates windows by form class name ("TfmAdresseSearch", "TfmBaseEdit", ...) and knows which
// are open. The form framework registers its classes at start-up; tests register fakes.
class FormRegistry {
 public:
  using Factory = std::function<BaseForm*()>;

  static FormRegistry& Instance();

  void Register(const QString& formClass, Factory factory);
  void Unregister(const QString& formClass);
  bool IsRegistered(const QString& formClass) const;
  // The registered form class names, sorted.
  QStringList RegisteredClasses() const;
  // A new window of the class; raises when the class is unknown.
  BaseForm* Create(const QString& formClass) const;

  // Open windows announce themselves and leave when destroyed.
  void FormOpened(BaseForm* form);
  void FormClosed(BaseForm* form);
  // The first open window of the class, or none.
  BaseForm* FindOpenForm(const QString& formClass) const;

 private:
  std::map<QString, Factory> factories_;
  std::vector<BaseForm*> openForms_;
};

}  // namespace qdl
