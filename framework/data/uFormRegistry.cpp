#include "framework/data/uFormInterfaces.h"

#include "framework/data/uBaseTypes.h"

#include <algorithm>

TFormRegistry& TFormRegistry::Instance() {
  static TFormRegistry registry;
  return registry;
}

void TFormRegistry::Register(const QString& formClass, Factory factory) {
  factories_[formClass] = std::move(factory);
}

void TFormRegistry::Unregister(const QString& formClass) { factories_.erase(formClass); }

bool TFormRegistry::IsRegistered(const QString& formClass) const {
  return factories_.count(formClass) != 0;
}

IBaseForm* TFormRegistry::Create(const QString& formClass) const {
  const auto factory = factories_.find(formClass);
  if (factory == factories_.end())
    throw EBaseError(QStringLiteral("Die Formularklasse %1 ist nicht registriert").arg(formClass));
  return factory->second();
}

void TFormRegistry::FormOpened(IBaseForm* form) {
  if (std::find(openForms_.begin(), openForms_.end(), form) == openForms_.end())
    openForms_.push_back(form);
}

void TFormRegistry::FormClosed(IBaseForm* form) {
  openForms_.erase(std::remove(openForms_.begin(), openForms_.end(), form), openForms_.end());
}

IBaseForm* TFormRegistry::FindOpenForm(const QString& formClass) const {
  for (IBaseForm* form : openForms_)
    if (form->FormClassName() == formClass && !form->IsBeingDestroyed()) return form;
  return nullptr;
}
