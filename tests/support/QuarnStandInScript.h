#pragma once
// The statements of QuarnStandIn.sql, the accounting system's stand-in, in order (the tests'
// QuarnStandIn and the benchmarks build their databases from them).

#include <QtCore/QStringList>

namespace testsupport {

QStringList quarnStandInStatements();

// The kinds of journal register a Quarn may have within what its package promises (a number
// reserved with a handle, taken, the reservation ended).
enum class QuarnRegister {
  RowLocked,     // the stand-in's own: the register's row locked until the transaction ends
  ByHandle,      // reservations and numbers in autonomous transactions, nothing locked
                 // (QuarnHandleRegister.sql)
  Exclusive,     // a second reservation of a register refused, also the caller's own
                 // (QuarnExclusiveRegister.sql)
  AsRows,        // reservations as rows, which a session lost before its unlock leaves for good
                 // (QuarnReservationRows.sql)
  NumberOnLock,  // the number taken when it is reserved (QuarnNumberOnReserve.sql)
};
// The name of the kind, for test names.
const char* quarnRegisterName(QuarnRegister kind);
// Run after the stand-in's statements: those that make its registers of the kind (none for
// RowLocked).
QStringList quarnRegisterStatements(QuarnRegister kind);

}  // namespace testsupport
