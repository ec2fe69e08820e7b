#include "platform/sql/QtSqlIbaseAttach_p.h"

#include <ibase.h>

#include <dlfcn.h>

#include <cstdint>
#include <string>

// Named after the file: unity builds share a batch's file-local names.
namespace qtsqlibaseattach {

thread_local const db::qtsql::IbaseAttachScope* current = nullptr;

using AttachFunction = ISC_STATUS (*)(ISC_STATUS*, short, const ISC_SCHAR*, isc_db_handle*,
                                      short, const ISC_SCHAR*);

// The client library's own, which this program's export hides from the plugin.
AttachFunction clientAttach() {
  static const auto function =
      reinterpret_cast<AttachFunction>(dlsym(RTLD_NEXT, "isc_attach_database"));
  return function;
}

}  // namespace qtsqlibaseattach

namespace db::qtsql {

IbaseAttachScope::IbaseAttachScope(int connectTimeoutSeconds)
    : seconds_(connectTimeoutSeconds), outer_(qtsqlibaseattach::current) {
  qtsqlibaseattach::current = this;
}

IbaseAttachScope::~IbaseAttachScope() { qtsqlibaseattach::current = outer_; }

}  // namespace db::qtsql

// Exported from the program (see platform/sql/CMakeLists.txt), so that the QIBASE plugin calls
// this one rather than the client library's; it goes on to the client library's.
extern "C" [[gnu::visibility("default")]] ISC_STATUS ISC_EXPORT
isc_attach_database(ISC_STATUS* status, short nameLength, const ISC_SCHAR* name,
                    isc_db_handle* database, short parametersLength,
                    const ISC_SCHAR* parameters) {
  const qtsqlibaseattach::AttachFunction attach = qtsqlibaseattach::clientAttach();
  if (!attach) {
    status[0] = isc_arg_gds;
    status[1] = isc_unavailable;
    status[2] = isc_arg_end;
    return status[1];
  }
  const db::qtsql::IbaseAttachScope* scope = qtsqlibaseattach::current;
  if (!scope || scope->connectTimeoutSeconds() <= 0)
    return attach(status, nameLength, name, database, parametersLength, parameters);
  std::string block(parameters ? parameters : "",
                    parameters && parametersLength > 0 ? static_cast<std::size_t>(parametersLength)
                                                       : 0);
  if (block.empty()) block.push_back(static_cast<char>(isc_dpb_version1));
  // The entry below is written as version 1 lays entries out; a block of another version (2
  // gives each entry a longer length) is passed on as it stands.
  if (block.front() != static_cast<char>(isc_dpb_version1))
    return attach(status, nameLength, name, database, parametersLength, parameters);
  // A 4-byte integer, least significant byte first, as the client library reads it.
  const auto seconds = static_cast<std::uint32_t>(scope->connectTimeoutSeconds());
  block.push_back(static_cast<char>(isc_dpb_connect_timeout));
  block.push_back(4);
  for (int shift = 0; shift < 32; shift += 8)
    block.push_back(static_cast<char>((seconds >> shift) & 0xFF));
  return attach(status, nameLength, name, database, static_cast<short>(block.size()),
                block.data());
}
