// The text form in which parameter values travel to the robot.
#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>
#include <string_view>

#include "zantic/uvo/param_value.hpp"

namespace zantic::uvo {
namespace {

constexpr std::string_view kItemSeparator = " ";
constexpr std::string_view kRecordSeparator = " : ";

// The robot reads numbers as a default-formatted stream writes them: %g with
// 6 significant digits, independent of the locale.
void AppendItem(std::string& out, double value) {
  std::array<char, 32> digits{};
  const auto written =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general, 6);
  out.append(digits.data(), written.ptr);
}

void AppendItem(std::string& out, int value) { out.append(std::to_string(value)); }
void AppendItem(std::string& out, const std::string& text) { out.append(text); }
void AppendItem(std::string& out, const JPos& jpos) { out.append(JPosToString(jpos)); }
void AppendItem(std::string& out, const Coord& coord) { out.append(CoordToString(coord)); }

// Appends the items of a record, each after a separator unless it is the
// record's first (a record begins with a number, never with the empty text).
template <typename Range>
void AppendRecordItems(std::string& out, const Range& items) {
  for (const auto& item : items) {
    if (!out.empty()) {
      out.append(kItemSeparator);
    }
    AppendItem(out, item);
  }
}

template <typename T>
std::string JoinList(const std::vector<T>& items, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      out.append(separator);
    }
    AppendItem(out, items[i]);
  }
  return out;
}

template <std::size_t N>
bool AnySet(const std::array<double, N>& values) {
  // NaN differs from 0 and counts as set; -0.0 equals 0 and does not.
  return std::any_of(values.begin(), values.end(), [](double value) { return value != 0.0; });
}

}  // namespace

std::string JPosToString(const JPos& jpos) {
  std::string out;
  AppendRecordItems(out, jpos.q_m);
  AppendRecordItems(out, jpos.q_e);
  return out;
}

std::string CoordToString(const Coord& coord) {
  const bool ref_q_m_set = AnySet(coord.ref_q_m);
  const bool ref_q_e_set = AnySet(coord.ref_q_e);
  if (ref_q_e_set && !ref_q_m_set) {
    throw std::invalid_argument("[zantic::uvo::Coord] Struct member [ref_q_m] cannot be empty if [ref_q_e] has values");
  }
  std::string out;
  AppendRecordItems(out, coord.position);
  AppendRecordItems(out, coord.orientation);
  AppendRecordItems(out, coord.ref_frame);
  if (ref_q_m_set) {
    AppendRecordItems(out, coord.ref_q_m);
  }
  if (ref_q_e_set) {
    AppendRecordItems(out, coord.ref_q_e);
  }
  return out;
}

std::string ParamToString(const ParamValue& value) {
  return std::visit(
      [](const auto& alternative) -> std::string {
        using T = std::decay_t<decltype(alternative)>;
        if constexpr (std::is_same_v<T, std::vector<JPos>> || std::is_same_v<T, std::vector<Coord>>) {
          return JoinList(alternative, kRecordSeparator);
        } else if constexpr (requires { alternative.begin(); } && !std::is_same_v<T, std::string>) {
          return JoinList(alternative, kItemSeparator);
        } else {
          std::string out;
          AppendItem(out, alternative);
          return out;
        }
      },
      value);
}

}  // namespace zantic::uvo
