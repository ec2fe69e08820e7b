#pragma once
// The care billing reports' caches read ahead as every report's do (framework/data/uPrefetchBuffer.h).

#include "framework/data/uPrefetchBuffer.h"

namespace qdl {

template <class Buffer>
class CarePrefetchBuffer : public PrefetchBuffer<Buffer> {
 public:
  using PrefetchBuffer<Buffer>::PrefetchBuffer;
};

}  // namespace qdl
