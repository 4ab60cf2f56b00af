#pragma once

#include <array>
#include <cstddef>
#include <vector>

// Conversions between the 32-bit floats of the wire and the doubles of the
// public records.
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

/// Each double converted to float, in order.
template <std::size_t N>
std::array<float, N> Narrow(const std::array<double, N>& values) {
  std::array<float, N> narrowed{};
  for (std::size_t i = 0; i < N; ++i) {
    narrowed[i] = static_cast<float>(values[i]);
  }
  return narrowed;
}

}  // namespace zantic::uvo_impl
