#pragma once
// A cache that reads the rows a report's build will ask for in a few statements (an ID list in
// chunks the server takes) instead of one statement per miss.

#include "framework/data/uBaseBuffer.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uServerType.h"

#include <QtCore/QList>
#include <QtCore/QSet>

namespace qdl {

template <class Buffer>
class PrefetchBuffer : public Buffer {
 public:
  using Buffer::Buffer;

  // The cached row of `id`, without reading it; none when it is not cached.
  const TBaseStore* Cached(int id) const { return this->CachedByID(id); }

  // Caches the rows of `ids` not cached yet; IDs without a row stay misses.
  void Prefetch(const QList<int>& ids) {
    QList<int> missing;
    QSet<int> seen;
    for (int id : ids)
      if (id != 0 && !this->CachedByID(id) && !seen.contains(id)) {
        seen.insert(id);
        missing << id;
      }
    if (missing.isEmpty()) return;
    TBase& base = *this->Base();
    const TServerType type = GetServerType(*base.Connection());
    const int chunk = maxInListValues(type);
    const QString field = base.GetTableName() + u'.' + base.IDField;
    for (qsizetype start = 0; start < missing.size(); start += chunk) {
      for (bool found = base.Open(buildIdListCondition(field, missing.mid(start, chunk), type));
           found; found = base.Next())
        this->AddCurrent(true);
      base.Close();
    }
  }
};

}  // namespace qdl
