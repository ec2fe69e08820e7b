// The care area as the program's start registers it: its tables build beside the other areas'.

#include "care/CareService.h"
#include "tests/care/CareTestDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_care_area {

TEST(CareArea, TablesBuildBesideTheOtherAreasTables) {
  caretest::CareDatabase db;
  EXPECT_EQ(db.value("select count(*) from Version").toInt(), 1);
}

}  // namespace test_care_area
