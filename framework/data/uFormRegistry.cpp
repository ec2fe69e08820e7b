/*
 * Maps form class names to factories and keeps a list of the open windows, so that a caller can
 * find an open window or create a new one. The list holds plain pointers and frees nothing: a
 * window must call FormClosed before it is gone, or FindOpenForm would read a dead object.
 */
#include "framework/data/uBaseTypes.h"
#include "framework/data/uFormInterfaces.h"

#include <algorithm>

namespace qdl {

FormRegistry& FormRegistry::Instance() {
  static FormRegistry registry;
  return registry;
}

void FormRegistry::Register(const QString& formClass, Factory factory) {
  // A second registration of a name replaces the first.
  factories_[formClass] = std::move(factory);
}

void FormRegistry::Unregister(const QString& formClass) { factories_.erase(formClass); }

bool FormRegistry::IsRegistered(const QString& formClass) const {
  return factories_.count(formClass) != 0;
}

QStringList FormRegistry::RegisteredClasses() const {
  QStringList classes;
  for (const auto& entry : factories_) classes << entry.first;
  return classes;
}

BaseForm* FormRegistry::Create(const QString& formClass) const {
  const auto factory = factories_.find(formClass);
  if (factory == factories_.end())
    throw BaseError(QStringLiteral("Die Formularklasse %1 ist nicht registriert").arg(formClass));
  return factory->second();
}

void FormRegistry::FormOpened(BaseForm* form) {
  if (std::find(openForms_.begin(), openForms_.end(), form) == openForms_.end())
    openForms_.push_back(form);
}

void FormRegistry::FormClosed(BaseForm* form) {
  openForms_.erase(std::remove(openForms_.begin(), openForms_.end(), form), openForms_.end());
}

BaseForm* FormRegistry::FindOpenForm(const QString& formClass) const {
  // A window already being destroyed is passed over, although it is still listed.
  for (BaseForm* form : openForms_)
    if (form->FormClassName() == formClass && !form->IsBeingDestroyed()) return form;
  return nullptr;
}

}  // namespace qdl
