#pragma once

#include <utility>

namespace zantic::uvo_impl {

// The two scores in [0, 100] of the robot's configuration measures `first`
// and `second`: piecewise linear, 0 for a negative or not-a-number measure,
// 20 at 0.08, 40 at the upper threshold (0.15 for the first, 0.3 for the
// second) and 100 from 0.22 (first) and 0.75 (second) upward.
std::pair<double, double> ConfigurationScore(double first, double second);

}  // namespace zantic::uvo_impl
