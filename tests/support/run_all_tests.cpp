#include "run_all_tests.hpp"

#include <gtest/gtest.h>

namespace zantic::test {

int RunAllTests() {
  const int status = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  // For example, 3 skipped and 0 passed gives the skip code, while 1 passed and 2 skipped gives
  // status.
  const bool only_skips = run.skipped_test_count() > 0 && run.successful_test_count() == 0;
  return status == 0 && only_skips ? ZANTIC_TEST_SKIP_EXIT_CODE : status;
}

}  // namespace zantic::test
