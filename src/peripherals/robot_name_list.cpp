/*
 * Each query fetches the whole list from the robot again, so results match the robot's state at
 * call time but cost one request each.
 */
#include "peripherals/robot_name_list.hpp"

#include <algorithm>
#include <stdexcept>

#include "peripherals/robot_access.hpp"
#include "base/printable_text.hpp"
#include "robot/argument_checks.hpp"
#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {

std::vector<std::string> RobotNameList::Fetch(std::string_view scope) const {
  std::vector<std::string> names;
  RequireReply(rpc_->RequestStringList(list_cmd_, names), scope);
  return names;
}

bool RobotNameList::Contains(const std::string& name) const {
  // A failed request is tagged with exist_scope_, not with a caller's scope, so a request failure
  // during RequireAbsent or RequireExisting carries that tag too.
  const std::vector<std::string> names = Fetch(exist_scope_);
  return std::find(names.begin(), names.end(), name) != names.end();
}

void RobotNameList::RequireExisting(const std::string& name, std::string_view scope) const {
  // The zero-byte check runs first, so a bad name costs no request.
  RequireNoZeroByte(name, scope, "name");
  RequireListed(Fetch(exist_scope_), name, kind_, scope);
}

void RobotNameList::RequireAbsent(const std::string& name, std::string_view scope) const {
  RequireNoZeroByte(name, scope, "name");
  if (Contains(name)) {
    throw std::invalid_argument(
        Tagged(scope, "The specified " + std::string(kind_) + " " + base::Bracketed(name) + " already exists"));
  }
}

}  // namespace zantic::uvo_impl
