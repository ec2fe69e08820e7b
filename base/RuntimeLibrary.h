#pragma once
// A C library opened on its first use instead of at program start. Libraries that only a few
// features need (printing through CUPS, Excel files, zip archives) would otherwise be loaded and
// relocated, with all they pull in, at every start of every process.
//
// A library's functions are gathered in a table whose pointers take their types from the
// library's own header:
//
//   #define QDL_CUPS_FUNCTIONS(F) F(cupsPrintFile) F(cupsFreeOptions)
//   struct CupsApi {
//     QDL_CUPS_FUNCTIONS(QDL_RUNTIME_FUNCTION)
//     explicit CupsApi(qdl::RuntimeLibrary& library) { QDL_CUPS_FUNCTIONS(QDL_RESOLVE_FUNCTION) }
//   };

#include <QtCore/QLibrary>
#include <QtCore/QString>

#include <type_traits>

namespace qdl {

class RuntimeLibrary {
 public:
  // `name` as QLibrary takes it ("cups" for libcups.so.2), `version` the number after ".so.".
  RuntimeLibrary(const QString& name, int version);
  RuntimeLibrary(const RuntimeLibrary&) = delete;
  RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;

  // The named function; throws std::runtime_error naming the library and the function when
  // either cannot be found.
  template <typename Function>
  Function* resolve(const char* symbol) {
    return reinterpret_cast<Function*>(address(symbol));
  }

 private:
  QFunctionPointer address(const char* symbol);

  QLibrary library_;
};

}  // namespace qdl

// A member of a function table: a pointer typed like the function the library's header declares.
#define QDL_RUNTIME_FUNCTION(name) decltype(&::name) name = nullptr;
// Fills that member from a RuntimeLibrary called `library`.
#define QDL_RESOLVE_FUNCTION(name) \
  name = library.resolve<std::remove_pointer_t<decltype(name)>>(#name);
