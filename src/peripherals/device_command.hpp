#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zantic/uvo/device_params.hpp"

namespace zantic::uvo_impl {

// The three parallel lists that carry a device command: position i describes
// the map's i-th entry in ascending key order, its text being the key followed
// by the value's kind ("targetWidth<double>"); a bool or int goes to the
// integer list, a double (as the float of the wire) to the float list, and the
// other list keeps 0 at that position.
struct DeviceCommandLists {
  std::vector<std::int32_t> ints;
  std::vector<float> floats;
  std::vector<std::string> texts;
};

// The lists of `commands`, or nothing when a value holds none of its
// alternatives. Entry by entry in key order, a key with a zero byte throws
// std::invalid_argument "<tag of scope> Input parameter [commands] contains a
// zero byte" and a double that is no finite float "<tag of scope> Input
// parameter [commands] contains value outside the valid range"; an entry
// without a value is told only after every entry passed these checks.
std::optional<DeviceCommandLists> EncodeDeviceCommand(const std::map<std::string, uvo::DeviceParamValue>& commands,
                                                      std::string_view scope);

}  // namespace zantic::uvo_impl
