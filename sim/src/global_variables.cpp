#include "zantic/sim/global_variables.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

namespace zantic::sim {
namespace {

constexpr std::string_view kEntrySeparator = ", ";
constexpr std::string_view kAssignment = " = ";

// A Cartesian coordinate in a reply: position and orientation (6 numbers),
// two frame names, then 7 reference arm joints and 6 reference external axes.
constexpr std::size_t kCoordWords = 21;
constexpr std::size_t kFrameNamesAt = 6;
// The shorter forms in which a request may give a Coord: without reference
// joints, and without reference external axes.
constexpr std::size_t kCoordWithoutReferenceWords = 8;
constexpr std::size_t kCoordWithoutExternalAxesWords = 15;

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = text.find_first_not_of(' ');
  while (start != std::string_view::npos) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    words.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(' ', end);
  }
  return words;
}

bool IsNumber(std::string_view word) {
  double value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size();
}

// Whether `words` are a Coord as a request writes it: numbers everywhere
// except the two frame names.
bool IsShortCoord(const std::vector<std::string_view>& words) {
  if (words.size() != kCoordWithoutReferenceWords && words.size() != kCoordWithoutExternalAxesWords) {
    return false;
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    const bool frame_name = i == kFrameNamesAt || i == kFrameNamesAt + 1;
    if (IsNumber(words[i]) == frame_name) {
      return false;
    }
  }
  return true;
}

// The value as the robot answers it: a Coord always with all 21 words, the
// missing reference joints as 0; any other value as it was given.
std::string StoredForm(const std::string& value) {
  const std::vector<std::string_view> words = Words(value);
  if (!IsShortCoord(words)) {
    return value;
  }
  std::string stored = value;
  for (std::size_t i = words.size(); i < kCoordWords; ++i) {
    stored.append(" 0");
  }
  return stored;
}

}  // namespace

GlobalVariables::GlobalVariables()
    : GlobalVariables(
          {{"cycle_count", "0"}, {"approach_speed", "0.25"}, {"station", "inbound"}, {"offsets", "1 2 3"}}) {}

GlobalVariables::GlobalVariables(std::vector<std::pair<std::string, std::string>> variables)
    : variables_(std::move(variables)) {}

std::vector<std::string> GlobalVariables::Entries() const {
  std::vector<std::string> entries;
  for (const auto& [name, value] : variables_) {
    entries.push_back(name + std::string(kAssignment) + value);
  }
  return entries;
}

bool GlobalVariables::Assign(const std::string& assignments) {
  auto updated = variables_;
  std::size_t start = 0;
  while (start <= assignments.size()) {
    std::size_t end = assignments.find(kEntrySeparator, start);
    if (end == std::string::npos) {
      end = assignments.size();
    }
    const std::string entry = assignments.substr(start, end - start);
    const std::size_t equals = entry.find(kAssignment);
    if (equals == std::string::npos) {
      return false;
    }
    const std::string name = entry.substr(0, equals);
    const auto found = std::find_if(updated.begin(), updated.end(), [&](const auto& v) { return v.first == name; });
    if (found == updated.end()) {
      return false;
    }
    found->second = StoredForm(entry.substr(equals + kAssignment.size()));
    start = end + kEntrySeparator.size();
  }
  variables_ = std::move(updated);
  return true;
}

}  // namespace zantic::sim
