#include "peripherals/device_command.hpp"

#include <type_traits>
#include <variant>

namespace zantic::uvo_impl {

std::optional<DeviceCommandLists> EncodeDeviceCommand(const std::map<std::string, uvo::DeviceParamValue>& commands) {
  DeviceCommandLists lists{std::vector<std::int32_t>(commands.size(), 0), std::vector<float>(commands.size(), 0.0F),
                           std::vector<std::string>(commands.size())};
  std::size_t i = 0;
  for (const auto& [key, value] : commands) {
    if (value.valueless_by_exception()) {
      return std::nullopt;
    }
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
            lists.floats[i] = static_cast<float>(v);
            lists.texts[i] = key + "<double>";
          }
        },
        value);
    ++i;
  }
  return lists;
}

}  // namespace zantic::uvo_impl
