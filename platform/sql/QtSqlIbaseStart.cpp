#include "platform/sql/FbTransactionParams_p.h"
#include "platform/sql/QtSqlIbaseStart_p.h"

#include <ibase.h>

#include <atomic>
#include <cstdarg>
#include <vector>

// Named after the file: unity builds share a batch's file-local names.
namespace qtsqlibasestart {

thread_local const db::qtsql::IbaseStartScope* current = nullptr;
std::atomic<bool> checked = false;
std::atomic<bool> unchanged = false;

// One database of a start as isc_start_multiple takes it (the client library's TEB).
struct StartEntry {
  isc_db_handle* database;
  int parametersLength;
  const char* parameters;
};

}  // namespace qtsqlibasestart

namespace db::qtsql {

IbaseStartScope::IbaseStartScope(const TransactionOptions& options,
                                 int connectionLockTimeoutSeconds)
    : parameters_(fb::transactionParameters(options, connectionLockTimeoutSeconds)),
      outer_(qtsqlibasestart::current) {
  qtsqlibasestart::current = this;
}

IbaseStartScope::~IbaseStartScope() { qtsqlibasestart::current = outer_; }

bool ibaseStartsChecked() { return qtsqlibasestart::checked.load(); }

void setIbaseStartsChecked() { qtsqlibasestart::checked.store(true); }

void passIbaseStartsUnchanged(bool unchanged) {
  qtsqlibasestart::unchanged.store(unchanged);
  qtsqlibasestart::checked.store(false);
}

}  // namespace db::qtsql

// Exported from the program (see platform/sql/CMakeLists.txt), so that the QIBASE plugin calls
// this one rather than the client library's; it goes on through isc_start_multiple.
extern "C" [[gnu::visibility("default")]] ISC_STATUS ISC_EXPORT_VARARG
isc_start_transaction(ISC_STATUS* status, isc_tr_handle* transaction, short count, ...) {
  using qtsqlibasestart::StartEntry;
  std::vector<StartEntry> entries(count > 0 ? static_cast<std::size_t>(count) : 0);
  std::va_list arguments;
  va_start(arguments, count);
  for (StartEntry& entry : entries) {
    entry.database = va_arg(arguments, isc_db_handle*);
    entry.parametersLength = va_arg(arguments, int);  // a short, promoted
    entry.parameters = va_arg(arguments, const char*);
  }
  va_end(arguments);
  const db::qtsql::IbaseStartScope* scope = qtsqlibasestart::current;
  if (scope && !qtsqlibasestart::unchanged.load()) {
    for (StartEntry& entry : entries) {
      if (entry.parametersLength != 0) continue;
      entry.parameters = scope->parameters().data();
      entry.parametersLength = static_cast<int>(scope->parameters().size());
    }
  }
  return isc_start_multiple(status, transaction, count, entries.data());
}
