// The examples' verdict on whether the robot followed their motion.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common.hpp"

namespace {

TEST(ExampleTracking, JudgesByTheMedianGapAndSaysWhenNothingWasMeasured) {
  struct Case {
    const char* what;
    std::vector<double> gaps;
    bool followed;
    std::string verdict;
  };
  const std::vector<Case> cases{
      {"a robot that followed but once", {0.001, 0.002, 0.1, 0.001}, true,
       "The robot followed: half of the gaps or more within 25 % of the motion."},
      {"a robot that kept still", {0.0, 0.05, 0.1, 0.05, 0.0}, false,
       "The robot did not follow: more than half of the gaps above 25 % of the motion."},
      {"a robot refused within the first commands", {}, false,
       "Nothing was measured: no set-point was checked against the joints."},
  };
  for (const Case& c : cases) {
    // Taking 0.1 as the motion, the limit is 0.025: in the first case three of four gaps lie
    // within it, and in the second three of five (0.05, 0.1, 0.05) lie above it.
    const examples::Tracking tracking = examples::TrackingOf(c.gaps, 0.1);
    // The empty case must still give a Tracking, with a count of zero.
    EXPECT_EQ(tracking.measured, c.gaps.size()) << c.what;
    EXPECT_EQ(examples::Followed(tracking), c.followed) << c.what;
    EXPECT_EQ(examples::VerdictOf(tracking), c.verdict) << c.what;
    // The figures come before the verdict, and only of what was measured.
    std::ostringstream printed;
    examples::WriteTracking(printed, tracking, [](std::ostream& out) { out << "figures\n"; });
    // With nothing measured, WriteTracking skips the figures callback and prints only the verdict
    // line.
    EXPECT_EQ(printed.str(), (c.gaps.empty() ? "" : "figures\n") + c.verdict + "\n") << c.what;
  }
}

}  // namespace
