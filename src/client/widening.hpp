#pragma once

#include <array>
#include <cstddef>
#include <vector>

// Widening of the 32-bit floats of the wire into the doubles of the public
// records. What goes to the robot is converted by the robot interface's
// checked conversion, never here.
namespace zantic::uvo_impl {

/// Each float widened to double, in order.
inline std::vector<double> Widen(const std::vector<float>& values) { return {values.begin(), values.end()}; }

/// Each float widened to double, in order.
template <std::size_t N>
std::array<double, N> Widen(const std::array<float, N>& values) {
  std::array<double, N> widened{};
  for (std::size_t i = 0; i < N; ++i) {
    widened[i] = values[i];
  }
  return widened;
}

}  // namespace zantic::uvo_impl
