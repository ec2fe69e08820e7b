#include "platform/sql/FbTransactionParams_p.h"
#include "platform/sql/QtSqlIbaseScope_p.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <dlfcn.h>
#include <ibase.h>
#include <string>
#include <vector>

// Named after the file: unity builds share a batch's file-local names.
namespace qtsqlibasescope {

thread_local const db::qtsql::IbaseScope* current = nullptr;
std::atomic<bool> checked = false;
std::atomic<bool> unchanged = false;

// One database of a start as isc_start_multiple takes it (the client library's TEB).
struct StartEntry {
  isc_db_handle* database;
  int parametersLength;
  const char* parameters;
};

using AttachFunction = ISC_STATUS (*)(ISC_STATUS*, short, const ISC_SCHAR*, isc_db_handle*, short,
                                      const ISC_SCHAR*);

// The client library's own, which this program's export hides from the plugin.
AttachFunction clientAttach() {
  static const auto function =
      reinterpret_cast<AttachFunction>(dlsym(RTLD_NEXT, "isc_attach_database"));
  return function;
}

}  // namespace qtsqlibasescope

namespace db::qtsql {

IbaseScope::IbaseScope(const TransactionOptions& options, int connectionLockTimeoutSeconds,
                       int connectTimeoutSeconds)
    : startParameters_(fb::transactionParameters(options, connectionLockTimeoutSeconds)),
      connectTimeoutSeconds_(connectTimeoutSeconds),
      outer_(qtsqlibasescope::current) {
  qtsqlibasescope::current = this;
}

IbaseScope::~IbaseScope() { qtsqlibasescope::current = outer_; }

const IbaseScope* IbaseScope::current() { return qtsqlibasescope::current; }

bool ibaseStartsChecked() { return qtsqlibasescope::checked.load(); }

void setIbaseStartsChecked() { qtsqlibasescope::checked.store(true); }

void passIbaseStartsUnchanged(bool unchanged) {
  qtsqlibasescope::unchanged.store(unchanged);
  qtsqlibasescope::checked.store(false);
}

}  // namespace db::qtsql

// Exported from the program (see platform/sql/CMakeLists.txt), so that the QIBASE plugin calls
// this one rather than the client library's; it goes on through isc_start_multiple.
extern "C" [[gnu::visibility("default")]] ISC_STATUS ISC_EXPORT_VARARG
isc_start_transaction(ISC_STATUS* status, isc_tr_handle* transaction, short count, ...) {
  using qtsqlibasescope::StartEntry;
  std::vector<StartEntry> entries(count > 0 ? static_cast<std::size_t>(count) : 0);
  std::va_list arguments;
  va_start(arguments, count);
  for (StartEntry& entry : entries) {
    entry.database = va_arg(arguments, isc_db_handle*);
    entry.parametersLength = va_arg(arguments, int);  // a short, promoted
    entry.parameters = va_arg(arguments, const char*);
  }
  va_end(arguments);
  const db::qtsql::IbaseScope* scope = db::qtsql::IbaseScope::current();
  if (scope && !qtsqlibasescope::unchanged.load()) {
    for (StartEntry& entry : entries) {
      if (entry.parametersLength != 0) continue;
      entry.parameters = scope->startParameters().data();
      entry.parametersLength = static_cast<int>(scope->startParameters().size());
    }
  }
  return isc_start_multiple(status, transaction, count, entries.data());
}

// Exported from the program (see platform/sql/CMakeLists.txt), so that the QIBASE plugin calls
// this one rather than the client library's; it goes on to the client library's.
extern "C" [[gnu::visibility("default")]] ISC_STATUS ISC_EXPORT
isc_attach_database(ISC_STATUS* status, short nameLength, const ISC_SCHAR* name,
                    isc_db_handle* database, short parametersLength, const ISC_SCHAR* parameters) {
  const qtsqlibasescope::AttachFunction attach = qtsqlibasescope::clientAttach();
  if (!attach) {
    status[0] = isc_arg_gds;
    status[1] = isc_unavailable;
    status[2] = isc_arg_end;
    return status[1];
  }
  const db::qtsql::IbaseScope* scope = db::qtsql::IbaseScope::current();
  if (!scope || scope->connectTimeoutSeconds() <= 0)
    return attach(status, nameLength, name, database, parametersLength, parameters);
  std::string block(parameters ? parameters : "", parameters && parametersLength > 0
                                                      ? static_cast<std::size_t>(parametersLength)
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
  return attach(status, nameLength, name, database, static_cast<short>(block.size()), block.data());
}
