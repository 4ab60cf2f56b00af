#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zantic/uvo/device_params.hpp"

namespace zantic::uvo_impl {

// The three parallel lists that carry a device command: position i describes
// the map's i-th entry in ascending key order, its text being the key followed
// by the value's kind ("targetWidth<double>"); a bool or int goes to the
// integer list, a double (narrowed to float) to the float list, and the other
// list keeps 0 at that position.
struct DeviceCommandLists {
  std::vector<std::int32_t> ints;
  std::vector<float> floats;
  std::vector<std::string> texts;
};

// The lists of `commands`, or nothing when a value holds none of its
// alternatives.
std::optional<DeviceCommandLists> EncodeDeviceCommand(const std::map<std::string, uvo::DeviceParamValue>& commands);

}  // namespace zantic::uvo_impl
