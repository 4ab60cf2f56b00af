#pragma once

#include <string>
#include <variant>
#include <vector>

namespace zantic::uvo {

/// Value of one key of a device command; a command is a
/// `std::map<std::string, DeviceParamValue>`, sent in ascending key order.
using DeviceParamValue = std::variant<bool, int, double>;

/// Value of one parameter of a device, as the robot reports it; the
/// parameters of a device are a `std::map<std::string, DeviceParamData>`.
using DeviceParamData =
    std::variant<int, double, std::string, std::vector<double>, std::vector<std::string>>;

}  // namespace zantic::uvo
