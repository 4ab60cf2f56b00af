#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/operations_rpc.hpp"

namespace zantic::uvo_impl {

// A list of names that the robot keeps (its tools, its work coordinates),
// read with one request each time it is needed: what the queries list()
// and exist() and the existence checks of the commands share. The
// OperationsRPC must outlive it.
class RobotNameList {
 public:
  // `list_cmd` reads the list; `kind` names an entry in messages ("tool");
  // `exist_scope` ("Tool::exist") tags a failed request of the checks.
  RobotNameList(OperationsRPC& rpc, std::uint16_t list_cmd, std::string_view kind, std::string_view exist_scope)
      : rpc_(&rpc), list_cmd_(list_cmd), kind_(kind), exist_scope_(exist_scope) {}

  // The names in the robot's order. Throws std::runtime_error "<tag of
  // scope> No reply from the robot" when the request fails.
  std::vector<std::string> Fetch(std::string_view scope) const;
  // Whether an entry equals `name` in full, case-sensitively.
  bool Contains(const std::string& name) const;
  // Throws std::invalid_argument "<tag of scope> Input parameter [name]
  // contains a zero byte" before any request when `name` holds one (it
  // would reach the robot cut short), then "<tag of scope> The specified
  // <kind> [<name>] does not exist" unless the list holds `name`.
  void RequireExisting(const std::string& name, std::string_view scope) const;
  // Throws the zero-byte error of RequireExisting, then std::invalid_argument
  // "<tag of scope> The specified <kind> [<name>] already exists" when the
  // list holds `name`.
  void RequireAbsent(const std::string& name, std::string_view scope) const;

 private:
  OperationsRPC* rpc_;
  std::uint16_t list_cmd_;
  std::string_view kind_;
  std::string_view exist_scope_;
};

}  // namespace zantic::uvo_impl
