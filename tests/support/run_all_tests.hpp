#pragma once

namespace zantic::test {

/// Runs the tests selected on the command line and returns the program's exit
/// status: ZANTIC_TEST_SKIP_EXIT_CODE when every test that ran was skipped and
/// none failed, which is how ctest learns of a skip; otherwise what GoogleTest
/// returns (1 when a test or a suite's set-up or tear-down failed).
int RunAllTests();

}  // namespace zantic::test
