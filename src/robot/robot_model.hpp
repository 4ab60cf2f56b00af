#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zantic::uvo_impl {

// The robot model that a serial number names; the value indexes kRobotModelNames
// and the per-model tables of the library.
enum class RobotModel : std::int32_t {
  UNKNOWN = 0,
  VARNO4 = 1,
  VARNO4S = 2,
  VARNO4R = 3,
  VARNO4SR = 4,
  VARNO4M = 5,
  VARNO10 = 6,
  VARNO10S = 7,
  VARNO10R = 8,
  DAWNREACH = 9,
  BRISORA_L = 10,
  BRISORA_H = 11,
};

inline constexpr std::size_t kRobotModelCount = 12;

// The exact model names with which serial numbers begin, indexed by RobotModel.
// "Unknown" is never accepted as the model of a serial number.
inline constexpr std::array<std::string_view, kRobotModelCount> kRobotModelNames{
    "Unknown", "Varno4",    "Varno4s",  "Varno4R",  "Varno4sR", "Varno4M",
    "Varno10", "Varno10s", "Varno10R", "Dawnreach", "BrisoraL", "BrisoraH",
};

constexpr std::string_view RobotModelName(RobotModel model) {
  return kRobotModelNames[static_cast<std::size_t>(model)];
}

// The families of models, which share most per-model tables.
enum class ModelFamily { NONE, VARNO4, VARNO10, DAWNREACH, BRISORA };

constexpr ModelFamily FamilyOf(RobotModel model) {
  switch (model) {
    case RobotModel::VARNO4:
    case RobotModel::VARNO4S:
    case RobotModel::VARNO4R:
    case RobotModel::VARNO4SR:
    case RobotModel::VARNO4M:
      return ModelFamily::VARNO4;
    case RobotModel::VARNO10:
    case RobotModel::VARNO10S:
    case RobotModel::VARNO10R:
      return ModelFamily::VARNO10;
    case RobotModel::DAWNREACH:
      return ModelFamily::DAWNREACH;
    case RobotModel::BRISORA_L:
    case RobotModel::BRISORA_H:
      return ModelFamily::BRISORA;
    case RobotModel::UNKNOWN:
      break;
  }
  return ModelFamily::NONE;
}

}  // namespace zantic::uvo_impl
