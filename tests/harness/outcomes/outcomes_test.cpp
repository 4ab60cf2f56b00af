// Every way a test can end, for the check that ctest counts each as it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

class FailingSuiteSetUp : public testing::Test {
 protected:
  static void SetUpTestSuite() { throw std::runtime_error("no robot answers"); }
};

TEST_F(FailingSuiteSetUp, NeverRuns) {}

TEST(Outcome, Passes) {}

TEST(Outcome, SkipsWithAReason) { GTEST_SKIP() << "this machine lacks what the test needs"; }

TEST(Outcome, SkipsWithoutAReason) { GTEST_SKIP(); }

// A sanitizer's report at exit fails a program in the same way.
TEST(Outcome, SkipsThenFailsAtExit) {
  std::atexit([] { std::_Exit(66); });
  GTEST_SKIP() << "skipped before the program failed";
}

}  // namespace
