/*
 * Maps names to factories for record objects and keeps the live objects that the windows work on.
 * The registry holds keyed and plain classes in two maps, which subsystems must fill before a name
 * is looked up. The collector takes a class descriptor, reuses or creates its object and lets it
 * show its form; the object reports its own end through a callback, which drops the entry.
 */
#include "framework/data/uClassCollector.h"

namespace qdl {

RecordClassRegistry& RecordClassRegistry::Instance() {
  static RecordClassRegistry registry;
  return registry;
}

void RecordClassRegistry::Register(const RecordClass& recordClass) {
  // A second registration under the same name replaces the first.
  classes_[recordClass.name] = recordClass;
}

const RecordClass* RecordClassRegistry::Find(const QString& name) const {
  const auto item = classes_.find(name);
  // The pointer leads into the map and stays valid while other classes are added.
  return item == classes_.end() ? nullptr : &item->second;
}

QStringList RecordClassRegistry::Names() const {
  QStringList names;
  for (const auto& [name, recordClass] : classes_) names << name;
  return names;
}

void RecordClassRegistry::RegisterPlain(const QString& name, PlainRecordFactory factory) {
  plainClasses_[name] = std::move(factory);
}

std::unique_ptr<TBase> RecordClassRegistry::CreateRecord(const QString& name,
                                                         db::Connection* connection) const {
  // Keyed classes go first, so a name present in both maps yields the keyed record.
  if (const RecordClass* keyed = Find(name)) return keyed->create(connection);
  const auto plain = plainClasses_.find(name);
  return plain == plainClasses_.end() ? nullptr : plain->second(connection);
}

}  // namespace qdl

TClassCollector::~TClassCollector() {
  // The objects outlive the collector only until their windows close; they must not call back.
  for (auto& [name, record] : items_) record->SetOnDestroy(nullptr);
}

void TClassCollector::ShowBaseForm(const qdl::RecordClass& recordClass, int showMode,
                                   std::unique_ptr<TBaseParameters> parameters) {
  TBaseVKey* record = nullptr;
  const auto item = items_.find(recordClass.name);
  if (item != items_.end()) {
    record = item->second;
  } else {
    // Ownership leaves the unique_ptr here: the map holds a bare pointer, and the object ends with
    // its windows.
    record = recordClass.create(nullptr).release();
    record->SetFreedByWindows(true);
    // The callback captures this collector, which is why the destructor has to clear it on the
    // objects still live.
    record->SetOnDestroy([this](TCustomBase* sender) { RemoveBase(sender); });
    items_[recordClass.name] = record;
  }
  record->ShowForm(showMode, std::move(parameters));
}

int TClassCollector::ShowForm(const QString& formClass, std::unique_ptr<TBaseParameters> parameters,
                              bool modal) {
  qdl::FormRegistry& forms = qdl::FormRegistry::Instance();
  qdl::BaseForm* probe = nullptr;
  if (!modal) probe = forms.FindOpenForm(formClass);
  if (!probe) {
    qdl::BaseForm* form = forms.Create(formClass);
    if (modal) {
      if (parameters) form->SetStartParameters(std::move(parameters), true);
      if (auto* search = dynamic_cast<qdl::SearchForm*>(form)) search->StartSearch({}, {});
      const int result = form->ShowModal();
      // The result is taken before the form is released.
      form->Release();
      return result;
    }
    if (auto* search = dynamic_cast<qdl::SearchForm*>(form)) search->StartSearch({}, {});
    if (parameters) form->SetStartParameters(std::move(parameters), true);
    form->ShowNonModal();
    return 0;
  }
  if (parameters) probe->SetStartParameters(std::move(parameters), false);
  probe->ShowNonModal();
  return 0;
}

void TClassCollector::RemoveBase(TCustomBase* sender) {
  for (auto item = items_.begin(); item != items_.end(); ++item) {
    if (item->second == sender) {
      items_.erase(item);
      // The erased iterator must not be advanced, so the loop ends here.
      return;
    }
  }
}
