#include "framework/data/uUserCan.h"

qdl::UserCanMap* UserCanList = nullptr;

namespace qdl {

const TUserCan* UserCanMap::Find(const QString& className) const {
  const auto item = items_.find(className.toUpper());
  return item == items_.end() ? nullptr : &item->second;
}

void UserCanMap::Set(const QString& className, const TUserCan& rights) {
  items_[className.toUpper()] = rights;
}

}  // namespace qdl

void CreateUserCanList() {
  if (!UserCanList) UserCanList = new qdl::UserCanMap;
}

void FreeUserCanList() {
  delete UserCanList;
  UserCanList = nullptr;
}
