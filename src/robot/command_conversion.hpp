#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// Conversion of the interface's doubles into the 32-bit reals of the wire,
// and the value tests of the command arguments. Each test is written so that
// NaN fails it.
namespace zantic::uvo_impl {

// Gives `out` the values of `in` as floats, reusing its storage.
void AssignFloats(std::vector<float>& out, const std::vector<double>& in);

// Copies the values of `in` into `out` as floats.
template <std::size_t N>
void AssignFloats(std::array<float, N>& out, const std::array<double, N>& in) {
  for (std::size_t i = 0; i < N; ++i) {
    out[i] = static_cast<float>(in[i]);
  }
}

// Whether `value` counts as greater than 0: at least the double epsilon.
constexpr bool ExceedsZero(double value) { return value >= std::numeric_limits<double>::epsilon(); }

// Whether every value exceeds 0 (see ExceedsZero).
bool AllExceedZero(const std::vector<double>& values);

// Whether `value` lies within [low, high].
constexpr bool Within(double value, double low, double high) { return value >= low && value <= high; }

// Whether `value`, sent as a 32-bit float, arrives as a positive finite
// number: not beyond the float range, and not so small that it rounds to 0.
bool PositiveAsFloat(double value);

// Whether `value` keeps its value as the signed 32-bit integer of the wire.
constexpr bool FitsInt32(std::uint64_t value) { return value <= std::numeric_limits<std::int32_t>::max(); }

}  // namespace zantic::uvo_impl
