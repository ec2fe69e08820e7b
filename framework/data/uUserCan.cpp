#include "framework/data/uUserCan.h"

TUserCanList* UserCanList = nullptr;

const TUserCan* TUserCanList::Find(const QString& className) const {
  const auto item = items_.find(className.toUpper());
  return item == items_.end() ? nullptr : &item->second;
}

void TUserCanList::Set(const QString& className, const TUserCan& rights) {
  items_[className.toUpper()] = rights;
}

void CreateUserCanList() {
  if (!UserCanList) UserCanList = new TUserCanList;
}

void FreeUserCanList() {
  delete UserCanList;
  UserCanList = nullptr;
}
