/*
 * Parses URDF attribute text into finite doubles and triples with std::from_chars, which ignores
 * the locale. Also converts roll, pitch and yaw angles into a rotation matrix.
 */
#include "model/rbd/urdf_values.hpp"

#include <Eigen/Geometry>
#include <charconv>
#include <cmath>

namespace zantic::uvo_impl::rbd::parsers {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads the number that starts at `begin` (after blanks) and moves `begin`
// past it; nothing when no finite number stands there, or when it runs into
// anything but a blank or the end.
std::optional<double> readNumber(const char*& begin, const char* end) {
  while (begin != end && isBlank(*begin)) {
    ++begin;
  }
  // std::from_chars rejects a leading '+', so it is skipped here. "+-1" is refused explicitly,
  // since from_chars would otherwise read it as -1.
  if (begin != end && *begin == '+') {
    ++begin;
    if (begin != end && *begin == '-') {
      return std::nullopt;
    }
  }
  double value = 0.0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // Refuses out-of-range text such as 1e400 (an error), no digits (stop == begin), a number glued
  // to other text such as "1,2", and the "inf" or "nan" that from_chars accepts.
  if (error != std::errc() || stop == begin || (stop != end && !isBlank(*stop)) ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  begin = stop;
  return value;
}

bool onlyBlanksLeft(const char* begin, const char* end) {
  while (begin != end && isBlank(*begin)) {
    ++begin;
  }
  return begin == end;
}

}  // namespace

std::optional<double> parseReal(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  const std::optional<double> value = readNumber(begin, end);
  if (!value || !onlyBlanksLeft(begin, end)) {
    return std::nullopt;
  }
  return value;
}

std::optional<Eigen::Vector3d> parseVector3(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  Eigen::Vector3d result;
  // Each number must end at a blank or the end. A fourth number is left over and fails
  // onlyBlanksLeft.
  for (int i = 0; i < 3; ++i) {
    const std::optional<double> value = readNumber(begin, end);
    if (!value) {
      return std::nullopt;
    }
    result[i] = *value;
  }
  if (!onlyBlanksLeft(begin, end)) {
    return std::nullopt;
  }
  return result;
}

Eigen::Matrix3d rpyToRotation(const Eigen::Vector3d& rpy) {
  // The rightmost factor acts first: roll about x, then pitch about y, then yaw about z, all about
  // the fixed axes.
  return (Eigen::AngleAxisd(rpy.z(), Eigen::Vector3d::UnitZ()) *
          Eigen::AngleAxisd(rpy.y(), Eigen::Vector3d::UnitY()) *
          Eigen::AngleAxisd(rpy.x(), Eigen::Vector3d::UnitX()))
      .toRotationMatrix();
}

}  // namespace zantic::uvo_impl::rbd::parsers
