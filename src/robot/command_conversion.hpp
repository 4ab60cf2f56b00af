#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

// The one conversion of the interface's doubles into the 32-bit reals of the
// wire, and the value tests of the command arguments. Every real that goes to
// the robot passes through the conversion, which refuses what a float cannot
// carry; each test is written so that NaN fails it.
namespace zantic::uvo_impl {

// Whether `value` travels as a finite float: NaN, the infinities and
// magnitudes above the largest float (1e39 and 1e300 would arrive as
// infinity) do not.
constexpr bool FiniteAsFloat(double value) {
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  return value >= -kFloatMax && value <= kFloatMax;
}

// Whether every value of `values` travels as a finite float (FiniteAsFloat).
bool AllFiniteAsFloat(std::span<const double> values);

// `value` as the float of the wire. A value that is not finite as a float
// throws std::invalid_argument "<tag of scope> Input parameter [<name>]
// contains value outside the valid range".
float ToWireFloat(double value, std::string_view scope, std::string_view name);

// `value`, a constant of the library, as the float of the wire, converted
// when the library is compiled: a constant that is not finite as a float does
// not compile.
consteval float WireFloatConstant(double value) {
  if (!FiniteAsFloat(value)) {
    throw "a constant that a float of the wire cannot carry";
  }
  return static_cast<float>(value);
}

// Writes the values of `values` into `out`, which holds as many, as floats of
// the wire, or throws what ToWireFloat throws (`out` then holds some of them).
void WriteWireFloats(std::span<float> out, std::span<const double> values, std::string_view scope,
                     std::string_view name);

// Gives `out` the values of `values` as floats of the wire, reusing its
// storage, or throws what ToWireFloat throws (`out` then holds some of them).
void AssignWireFloats(std::vector<float>& out, std::span<const double> values, std::string_view scope,
                      std::string_view name);

// AssignWireFloats into a fixed-size field of a message.
template <std::size_t N>
void AssignWireFloats(std::array<float, N>& out, const std::array<double, N>& values, std::string_view scope,
                      std::string_view name) {
  WriteWireFloats(out, values, scope, name);
}

// Appends the values of `values` to `out` as floats of the wire, or throws
// what ToWireFloat throws (`out` then holds some of them).
void AppendWireFloats(std::vector<float>& out, std::span<const double> values, std::string_view scope,
                      std::string_view name);

// The values of `values` as a new list of floats of the wire, or what
// ToWireFloat throws.
std::vector<float> WireFloatList(std::span<const double> values, std::string_view scope, std::string_view name);

// Whether `value` counts as greater than 0: at least the double epsilon.
constexpr bool ExceedsZero(double value) { return value >= std::numeric_limits<double>::epsilon(); }

// Whether every value exceeds 0 (see ExceedsZero).
bool AllExceedZero(const std::vector<double>& values);

// Whether `value` lies within [low, high].
constexpr bool Within(double value, double low, double high) { return value >= low && value <= high; }

// Whether `value`, sent as a 32-bit float, arrives as a positive finite
// number: finite as a float, and not so small that it rounds to 0.
bool PositiveAsFloat(double value);

// Whether `value` keeps its value as the signed 32-bit integer of the wire.
constexpr bool FitsInt32(std::uint64_t value) { return value <= std::numeric_limits<std::int32_t>::max(); }

}  // namespace zantic::uvo_impl
