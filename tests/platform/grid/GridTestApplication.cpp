// One QApplication for the whole test program (widgets need it), created before the first test
// and ended after the last, registered as a global test environment; German formats and grid
// texts throughout.
#include "base/uComponentTexts.h"
#include "base/uFormatSettings.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_platform_grid";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) application_ = std::make_unique<QApplication>(argc, argv);
    qdl::setFormatSettings(qdl::germanFormatSettings());  // the cases read German numbers and dates
    SetComponentTextsGerman();                            // and the German grid texts
  }
  // before static destruction, while Qt's own globals still live
  void TearDown() override { application_.reset(); }

 private:
  std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
