#pragma once
// What the window tests of the membership area share (see tests/support/FormTestSupport.h).

#include "tests/support/FormTestSupport.h"

namespace memberstest {

inline QApplication& membersApplication() { return testsupport::formsApplication("test_members"); }

using testsupport::listValues;
using testsupport::processDeletes;
using testsupport::RecordingMessages;
using testsupport::typeText;

}  // namespace memberstest
