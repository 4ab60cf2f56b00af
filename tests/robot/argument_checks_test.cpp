// The argument checks that many operations share.
#include "robot/argument_checks.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zantic::uvo_impl {
namespace {

using namespace std::string_literals;

TEST(RequireNoZeroByteTest, ATextWithAZeroByteAnywhereIsRefusedWithItsParametersName) {
  // The cases with zero bytes need the s suffix: a plain literal would make a std::string that
  // ends at the first zero, so "\0" would become an empty text and be accepted.
  const struct {
    std::string text;
    bool refused;
  } cases[] = {
      {"", false},
      {"PLAN-Inspect", false},
      {"two words, \x01\xff", false},
      {"\0"s, true},
      {"PLAN\0Inspect"s, true},
      {"PLAN-Inspect\0"s, true},
      {"\0PLAN-Inspect"s, true},
  };
  for (const auto& c : cases) {
    if (!c.refused) {
      // The failure message gives the text's size, not the text, since the text may hold zero or
      // unprintable bytes.
      EXPECT_NO_THROW(RequireNoZeroByte(c.text, "Robot::ExecutePlan", "plan_name")) << c.text.size();
      continue;
    }
    try {
      RequireNoZeroByte(c.text, "Robot::ExecutePlan", "plan_name");
      // Reached only when no exception was thrown.
      ADD_FAILURE() << "accepted a text of " << c.text.size() << " bytes";
    } catch (const std::invalid_argument& e) {
      // The message names the operation and the parameter passed in, never the text itself; any
      // other exception type escapes this catch and fails the test.
      EXPECT_STREQ(e.what(), "[zantic::uvo::Robot::ExecutePlan] Input parameter [plan_name] contains a zero byte");
    }
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
