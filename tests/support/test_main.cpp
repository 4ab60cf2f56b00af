// Entry point of the tests that create no DDS participant.
#include <gtest/gtest.h>

#include "run_all_tests.hpp"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return zantic::test::RunAllTests();
}
