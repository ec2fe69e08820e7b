#pragma once
// The data rights of the logged-in operator per record class. A class without an entry has
// every right; the list stays empty (or is not created) when rights are not used.

#include <QtCore/QString>

#include <map>

struct TUserCan {
  bool CanNew = true;
  bool CanChange = true;
  bool CanDelete = true;
  bool CanView = true;
  bool CanPrint = true;
};

namespace qdl {

class UserCanMap {
 public:
  // Keyed by class name without regard to case.
  const TUserCan* Find(const QString& className) const;
  void Set(const QString& className, const TUserCan& rights);
  void Clear() { items_.clear(); }
  bool IsEmpty() const { return items_.empty(); }

 private:
  std::map<QString, TUserCan> items_;
};

}  // namespace qdl

// Created once at start-up before the login (a second call does nothing), filled at login.
extern qdl::UserCanMap* UserCanList;
void CreateUserCanList();
void FreeUserCanList();
