#pragma once
// The statements of QuarnStandIn.sql, the accounting system's stand-in, in order (the tests'
// QuarnStandIn and the benchmarks build their databases from them).

#include <QtCore/QStringList>

namespace testsupport {

QStringList quarnStandInStatements();

}  // namespace testsupport
