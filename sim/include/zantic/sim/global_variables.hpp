#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zantic::sim {

/// The robot's global variables: names with their values in the robot's text
/// form, kept in the order they were defined. Not thread-safe.
class GlobalVariables {
 public:
  /// A few variables of different kinds (integer, real, text, list).
  GlobalVariables();
  /// The variables `variables` (name, value text), in this order; a name may
  /// repeat, as on a robot whose variable list is corrupted.
  explicit GlobalVariables(std::vector<std::pair<std::string, std::string>> variables);

  /// One "name = value" text per variable.
  std::vector<std::string> Entries() const;
  /// Applies an assignment list "a = 1, b = 2"; every name must exist
  /// already. Nothing changes and false is returned when an entry is
  /// malformed or names an unknown variable. A Coord given in 8 or 15 words
  /// (without reference joints, or without reference external axes) is kept
  /// in the 21 words of a reply, the missing values 0.
  bool Assign(const std::string& assignments);

 private:
  std::vector<std::pair<std::string, std::string>> variables_;
};

}  // namespace zantic::sim
