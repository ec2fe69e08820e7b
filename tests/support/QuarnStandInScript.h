#pragma once
// The statements of QuarnStandIn.sql, the accounting system's stand-in, in order (the tests'
// QuarnStandIn and the benchmarks build their databases from them).

#include <QtCore/QStringList>

namespace testsupport {

QStringList quarnStandInStatements();
// Run after them: the variant whose number registers reserve by handle only, locking nothing
// until the caller's transaction ends (QuarnHandleRegister.sql).
QStringList quarnHandleRegisterStatements();

}  // namespace testsupport
