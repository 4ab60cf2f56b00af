// The argument checks that many operations share.
#include "robot/argument_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace zantic::uvo_impl {
namespace {

using namespace std::string_literals;

TEST(RequireNoZeroByteTest, ATextWithAZeroByteAnywhereIsRefusedWithItsParametersName) {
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
      EXPECT_NO_THROW(RequireNoZeroByte(c.text, "Robot::ExecutePlan", "plan_name")) << c.text.size();
      continue;
    }
    try {
      RequireNoZeroByte(c.text, "Robot::ExecutePlan", "plan_name");
      ADD_FAILURE() << "accepted a text of " << c.text.size() << " bytes";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "[zantic::uvo::Robot::ExecutePlan] Input parameter [plan_name] contains a zero byte");
    }
  }
}

TEST(RequireFiniteAsFloatTest, AValueBeyondTheFloatRangeNaNOrAnInfinityIsRefused) {
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    bool refused;
  } cases[] = {
      {0.0, false},
      {-0.0, false},
      {1e-300, false},
      {kFloatMax, false},
      {-kFloatMax, false},
      {std::nextafter(kFloatMax, kInf), true},
      {-1e39, true},
      {1e300, true},
      {kInf, true},
      {-kInf, true},
      {std::numeric_limits<double>::quiet_NaN(), true},
  };
  for (const auto& c : cases) {
    const std::vector<double> values{1.0, c.value, 2.0};
    if (!c.refused) {
      EXPECT_NO_THROW(RequireFiniteAsFloat(values, "Robot::SetJointImpedance", "K_q")) << c.value;
      EXPECT_NO_THROW(RequireFiniteAsFloat(c.value, "Robot::SetJointImpedance", "K_q")) << c.value;
      continue;
    }
    for (const auto& call :
         {std::function<void()>([&] { RequireFiniteAsFloat(values, "Robot::SetJointImpedance", "K_q"); }),
          std::function<void()>([&] { RequireFiniteAsFloat(c.value, "Robot::SetJointImpedance", "K_q"); })}) {
      try {
        call();
        ADD_FAILURE() << "accepted " << c.value;
      } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "[zantic::uvo::Robot::SetJointImpedance] Input parameter [K_q] contains value outside the valid "
                     "range");
      }
    }
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
