#include "robot/command_conversion.hpp"

#include <algorithm>

namespace zantic::uvo_impl {

void AssignFloats(std::vector<float>& out, const std::vector<double>& in) {
  out.resize(in.size());
  std::transform(in.begin(), in.end(), out.begin(), [](double value) { return static_cast<float>(value); });
}

bool AllExceedZero(const std::vector<double>& values) { return std::all_of(values.begin(), values.end(), ExceedsZero); }

bool PositiveAsFloat(double value) {
  return value > 0.0 && value <= std::numeric_limits<float>::max() && static_cast<float>(value) > 0.0F;
}

}  // namespace zantic::uvo_impl
