#include "zantic/sim/global_variables.hpp"

#include <algorithm>
#include <string_view>

namespace zantic::sim {
namespace {

constexpr std::string_view kEntrySeparator = ", ";
constexpr std::string_view kAssignment = " = ";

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
    found->second = entry.substr(equals + kAssignment.size());
    start = end + kEntrySeparator.size();
  }
  variables_ = std::move(updated);
  return true;
}

}  // namespace zantic::sim
