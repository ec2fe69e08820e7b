#pragma once
// What the window tests of the care area share (see tests/support/FormTestSupport.h).

#include "tests/support/FormTestSupport.h"

namespace caretest {

inline QApplication& careApplication() { return testsupport::formsApplication("test_care"); }

using testsupport::listValues;
using testsupport::processDeletes;
using testsupport::RecordingMessages;
using testsupport::typeText;

}  // namespace caretest
