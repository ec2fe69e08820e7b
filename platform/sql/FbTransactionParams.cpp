/*
 * Encodes isolation, lock waiting and access mode as the tag bytes of a Firebird transaction
 * parameter block, with the version byte first.
 */
#include "platform/sql/FbTransactionParams_p.h"

#include <ibase.h>

namespace db::fb {

std::string transactionParameters(const TransactionOptions& options,
                                  int connectionLockTimeoutSeconds) {
  std::string block(1, static_cast<char>(isc_tpb_version3));
  const auto tag = [&block](int value) { block += static_cast<char>(value); };
  switch (options.isolation) {
    case TransactionOptions::Isolation::ReadCommitted:
      tag(isc_tpb_read_committed);
      tag(options.recordVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
      break;
    case TransactionOptions::Isolation::Snapshot:
      tag(isc_tpb_concurrency);
      break;
    case TransactionOptions::Isolation::Consistency:
      tag(isc_tpb_consistency);
      break;
  }
  // Only a negative option falls back to the connection's value: -1 with a connection value of 10
  // waits 10 seconds, while an option of 0 stays 0 and ends in nowait.
  const int timeout =
      options.lockTimeoutSeconds < 0 ? connectionLockTimeoutSeconds : options.lockTimeoutSeconds;
  if (options.wait && timeout > 0) {
    tag(isc_tpb_wait);
    // A length, then the value's four bytes, lowest first.
    tag(isc_tpb_lock_timeout);
    tag(4);
    // A time-out of 300 gives the bytes 44, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) tag((timeout >> shift) & 0xff);
  } else {
    tag(isc_tpb_nowait);
  }
  tag(options.readOnly ? isc_tpb_read : isc_tpb_write);
  return block;
}

}  // namespace db::fb
