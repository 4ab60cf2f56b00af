// Every way a test can end, for the check that ctest counts each as it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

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

// Rows GoogleTest can print only as their bytes, a pointer among them, which
// differ at every run: the tests of a table are named by the rows' own names,
// or by their index.
struct Row {
  const char* name;
  int value;
};

class Table : public testing::TestWithParam<Row> {};

TEST_P(Table, Passes) {}

INSTANTIATE_TEST_SUITE_P(Named, Table, testing::Values(Row{"first", 1}, Row{"second", 2}),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Indexed, Table, testing::Values(Row{"first", 1}));

}  // namespace
