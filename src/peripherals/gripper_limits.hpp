#pragma once

#include <map>
#include <string>

#include "zantic/uvo/device_params.hpp"
#include "zantic/uvo/gripper_params.hpp"

namespace zantic::uvo_impl {

// The distance by which every value sent to a gripper stays inside its range.
inline constexpr double kGripperMargin = 0.0001;

// Whether `value` lies within [lo, hi], limits included, in a range wide
// enough to keep a value kGripperMargin inside both limits (at least two
// margins; the zero limits of a gripper whose parameters were not read are
// not). NaN lies within no range.
bool WithinRange(double value, double lo, double hi);

// `value` kept kGripperMargin inside [lo, hi]: min(hi - margin, max(value,
// lo + margin)), so hi - margin when the range is narrower than two margins.
double InsideRange(double value, double lo, double hi);

// Reads the gripper's limits from its device parameters into `params`, in
// the order maxWidth, minWidth, maxForce, minForce, maxVel, minVel. Each must
// be present as a double; the first that is not stops the reading, keeping
// the limits read before it, and makes the result false.
bool ReadGripperLimits(const std::map<std::string, uvo::DeviceParamData>& device_params, uvo::GripperParams& params);

}  // namespace zantic::uvo_impl
