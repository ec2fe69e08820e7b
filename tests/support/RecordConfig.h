#pragma once
// Points the record classes at a test connection, with keys from the one generator and a
// fixed operator name, as the program's start-up does.

#include "framework/data/uBaseConfig.h"

namespace testsupport {

inline void UseForRecords(db::Connection* connection) {
  BaseConfig = TBaseConfig{};
  BaseConfig.Connection = connection;
  BaseConfig.NewIDSource = QStringLiteral("G_COMMON_ID");
  BaseConfig.NewIDMode = TNewIDMode::niGenerator;
  BaseConfig.OperatorName = QStringLiteral("TESTER");
  LastErrorText.clear();
}

}  // namespace testsupport
