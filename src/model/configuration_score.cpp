#include "model/configuration_score.hpp"

#include <algorithm>

namespace zantic::uvo_impl {
namespace {

constexpr double kLowerThreshold = 0.08;

// One score: `upper` is the measure that scores 40, `full_span` the rise of
// the measure above `upper` that adds the last 60.
double Score(double measure, double upper, double full_span) {
  if (measure >= upper) {
    return std::min(40.0 + 60.0 * (measure - upper) / full_span, 100.0);
  }
  if (measure >= kLowerThreshold) {
    return 20.0 + 20.0 * (measure - kLowerThreshold) / (upper - kLowerThreshold);
  }
  if (measure >= 0.0) {
    return measure / kLowerThreshold * 20.0;
  }
  return 0.0;
}

}  // namespace

std::pair<double, double> ConfigurationScore(double first, double second) {
  return {Score(first, 0.15, 0.07), Score(second, 0.3, 0.45)};
}

}  // namespace zantic::uvo_impl
