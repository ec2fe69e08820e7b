#pragma once
// Owning pointers for Firebird interfaces that are dropped by release() or dispose().

#include <memory>

namespace db::fb {

struct Releaser {
  template <class T>
  void operator()(T* object) const {
    object->release();
  }
};

struct Disposer {
  template <class T>
  void operator()(T* object) const {
    object->dispose();
  }
};

template <class T>
using Ref = std::unique_ptr<T, Releaser>;

template <class T>
using Owned = std::unique_ptr<T, Disposer>;

}  // namespace db::fb
