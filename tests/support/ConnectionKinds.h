#pragma once
// The two ways the program reaches a Firebird database in tests: its own backend on the OO API,
// and Qt SQL's QIBASE plugin, which goes through the same adaptor (binding, output parameters,
// transactions, errors) as a site's Oracle link through QOCI. Suites over both take the kind as
// their parameter: `INSTANTIATE_TEST_SUITE_P(, Suite, testsupport::ownBackend(), ...)` and
// `INSTANTIATE_TEST_SUITE_P(QtSql, Suite, testsupport::throughQtSql(), ...)`, so that the Qt SQL
// cases start with "QtSql/" for their feature label.

#include "platform/sql/SqlConnection.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

enum class ConnectionKind { OwnBackend, QtSql };

// The same database through the kind's way.
inline db::ConnectionParams throughKind(db::ConnectionParams params, ConnectionKind kind) {
  if (kind == ConnectionKind::QtSql) params.qtDriver = QStringLiteral("QIBASE");
  return params;
}

inline auto ownBackend() { return ::testing::Values(ConnectionKind::OwnBackend); }
inline auto throughQtSql() { return ::testing::Values(ConnectionKind::QtSql); }

inline std::string connectionKindName(const ::testing::TestParamInfo<ConnectionKind>& info) {
  return info.param == ConnectionKind::QtSql ? "QIBASE" : "Firebird";
}

// The fixture's kind: its parameter in a TEST_P case, the own backend in a plain TEST_F one.
template <class Fixture>
ConnectionKind connectionKindOf(const Fixture& fixture) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info && info->value_param() ? fixture.GetParam() : ConnectionKind::OwnBackend;
}

}  // namespace testsupport
