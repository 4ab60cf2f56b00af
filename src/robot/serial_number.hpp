#pragma once

#include <string>

#include "robot/robot_model.hpp"

namespace zantic::uvo_impl {

// A serial number as the robot is known on the network ("Varno4s-123") and
// the model it names.
struct SerialNumber {
  std::string normalised;
  RobotModel model = RobotModel::UNKNOWN;
};

// Parses a serial number as a user writes it: exactly one separator, '_' or
// '-', spaces anywhere. The normalised form has the spaces removed and '-' as
// its separator; the model is the text before the separator.
// Throws std::invalid_argument "[zantic::uvo::Robot] Input parameter
// [serial_number] contains a zero byte" first, then std::invalid_argument
// when the separators are wrong and std::logic_error when the model is not
// one of the known models.
SerialNumber ParseSerialNumber(const std::string& text);

}  // namespace zantic::uvo_impl
