/*
 * Turns a user-written serial number into its normalised network form and the model it names. It
 * counts separators, strips spaces, unifies the separator and looks up the leading text among the
 * known model names.
 */
#include "robot/serial_number.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "robot/argument_checks.hpp"

namespace zantic::uvo_impl {
namespace {

bool HasExactlyOneSeparator(const std::string& text) {
  const auto underscores = std::ranges::count(text, '_');
  const auto hyphens = std::ranges::count(text, '-');
  return underscores + hyphens == 1;
}

RobotModel ModelNamed(const std::string& name) {
  // Skips index 0, "Unknown", so that name never matches; the offset of the match in the array is
  // the RobotModel value.
  const auto known = kRobotModelNames.begin() + 1;
  const auto found = std::find(known, kRobotModelNames.end(), name);
  if (found == kRobotModelNames.end()) {
    throw std::logic_error("[zantic::uvo::Robot] Robot model [" + name + "] is not supported");
  }
  return static_cast<RobotModel>(found - kRobotModelNames.begin());
}

}  // namespace

SerialNumber ParseSerialNumber(const std::string& text) {
  RequireNoZeroByte(text, "Robot", "serial_number");
  if (!HasExactlyOneSeparator(text)) {
    throw std::invalid_argument("[zantic::uvo::Robot] Format of the provided robot serial number [" + text +
                                "] is invalid");
  }
  std::string normalised = text;
  std::erase(normalised, ' ');
  std::ranges::replace(normalised, '_', '-');
  // For example, "Varno4s _123" becomes "Varno4s-123" with model name "Varno4s"; the lookup is
  // exact, so letter case counts.
  const std::string model_name = normalised.substr(0, normalised.find('-'));
  const RobotModel model = ModelNamed(model_name);
  return {std::move(normalised), model};
}

}  // namespace zantic::uvo_impl
