/*
 * Carries out the conversions declared beside it. Every path to a float of the wire ends in
 * ToWireFloat, which throws for a value outside the float range before any cast is made.
 * WriteWireFloats is the one loop. AssignWireFloats and AppendWireFloats size a vector and hand it
 * a span, and WireFloatList appends to an empty vector.
 */
#include "robot/command_conversion.hpp"

#include <algorithm>

#include "robot/argument_checks.hpp"

namespace zantic::uvo_impl {

bool AllFiniteAsFloat(std::span<const double> values) {
  return std::all_of(values.begin(), values.end(), FiniteAsFloat);
}

float ToWireFloat(double value, std::string_view scope, std::string_view name) {
  if (!FiniteAsFloat(value)) {
    ThrowValueOutsideRange(scope, name);
  }
  return static_cast<float>(value);
}

void WriteWireFloats(std::span<float> out, std::span<const double> values, std::string_view scope,
                     std::string_view name) {
  // std::transform writes values.size() floats from out.begin() with no bound check, so callers
  // must size out first. A throw stops the loop with the earlier floats already written.
  std::transform(values.begin(), values.end(), out.begin(),
                 [&](double value) { return ToWireFloat(value, scope, name); });
}

void AssignWireFloats(std::vector<float>& out, std::span<const double> values, std::string_view scope,
                      std::string_view name) {
  out.resize(values.size());
  WriteWireFloats(out, values, scope, name);
}

void AppendWireFloats(std::vector<float>& out, std::span<const double> values, std::string_view scope,
                      std::string_view name) {
  const std::size_t first = out.size();
  // Growing first keeps the old elements, and the subspan starts at the first new slot. For
  // example, 3 floats plus 2 values write slots 3 and 4.
  out.resize(first + values.size());
  WriteWireFloats(std::span<float>(out).subspan(first), values, scope, name);
}

std::vector<float> WireFloatList(std::span<const double> values, std::string_view scope, std::string_view name) {
  std::vector<float> floats;
  AppendWireFloats(floats, values, scope, name);
  return floats;
}

bool AllExceedZero(const std::vector<double>& values) { return std::all_of(values.begin(), values.end(), ExceedsZero); }

// 1e-50 is finite but casts to 0.0F, so it fails; negatives and NaN fail as well.
bool PositiveAsFloat(double value) { return FiniteAsFloat(value) && static_cast<float>(value) > 0.0F; }

}  // namespace zantic::uvo_impl
