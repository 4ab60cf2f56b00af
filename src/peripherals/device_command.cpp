/*
 * Flattens a device command map into the three parallel lists that the robot's command request
 * carries, one position per entry.
 */
#include "peripherals/device_command.hpp"

#include <type_traits>
#include <variant>

#include "robot/argument_checks.hpp"
#include "robot/command_conversion.hpp"

namespace zantic::uvo_impl {

std::optional<DeviceCommandLists> EncodeDeviceCommand(const std::map<std::string, uvo::DeviceParamValue>& commands,
                                                      std::string_view scope) {
  constexpr std::string_view kName = "commands";
  // Each list is sized to the entry count up front, so at a position where a value is not stored
  // the list keeps 0 or an empty text.
  DeviceCommandLists lists{std::vector<std::int32_t>(commands.size(), 0), std::vector<float>(commands.size(), 0.0F),
                           std::vector<std::string>(commands.size())};
  bool every_value_held = true;
  std::size_t i = 0;
  for (const auto& [key, value] : commands) {
    RequireNoZeroByte(key, scope, kName);
    if (value.valueless_by_exception()) {
      every_value_held = false;
    } else {
      std::visit(
          [&, &key = key](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
              lists.ints[i] = v ? 1 : 0;
              lists.texts[i] = key + "<bool>";
            } else if constexpr (std::is_same_v<T, int>) {
              lists.ints[i] = v;
              lists.texts[i] = key + "<int>";
            } else {
              lists.floats[i] = ToWireFloat(v, scope, kName);
              lists.texts[i] = key + "<double>";
            }
          },
          value);
    }
    // The index also advances for a valueless entry, keeping positions aligned with key order. For
    // {"force": 2.5, "on": true} the lists are ints [0, 1], floats [2.5, 0] and texts
    // ["force<double>", "on<bool>"].
    ++i;
  }
  if (!every_value_held) {
    return std::nullopt;
  }
  return lists;
}

}  // namespace zantic::uvo_impl
