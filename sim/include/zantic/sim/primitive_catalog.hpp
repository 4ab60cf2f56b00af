#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zantic::sim {

/// A primitive call as the robot receives it, "MoveJ(target = 0 0 ...)":
/// the primitive's name and the value text of each parameter by name.
struct PrimitiveCall {
  std::string name;
  std::map<std::string, std::string> params;
};

/// The call written as `text`: a name, then in parentheses the parameters
/// as "name = value" separated by commas. Nothing when the text is not of
/// that form, or names a parameter twice.
std::optional<PrimitiveCall> ParsePrimitiveCall(const std::string& text);

/// The numbers of a value text (separated by white space, read in the C
/// locale), or nothing when a word of it is not a number.
std::optional<std::vector<double>> NumbersOf(const std::string& value);

/// What a parameter of a primitive holds.
enum class ParamKind {
  /// One number.
  kNumber,
  /// A joint position: the 7 arm joints, then the 6 external axes, in degrees.
  kJointPosition,
};

/// One parameter of a primitive; every call must give it.
struct PrimitiveParam {
  std::string name;
  ParamKind kind = ParamKind::kNumber;
};

/// One primitive the robot knows.
struct KnownPrimitive {
  std::string name;
  std::vector<PrimitiveParam> params;
  /// Whether it moves the arm to a target, and reports "reachedTarget".
  bool moves = false;
};

/// Name of the primitive that takes the arm to its home posture.
inline constexpr const char* kHomePrimitive = "Home";

/// The primitives the robot knows: "MoveJ" with a joint position `target`,
/// "Home" without parameters, and "caliJointStaticTorqueChannelOffset" with
/// the number `waitTime` (seconds).
const std::vector<KnownPrimitive>& KnownPrimitives();

/// The known primitive called `name`, or null.
const KnownPrimitive* FindPrimitive(const std::string& name);

/// Why the robot refuses the call `text`: not a call, an unknown primitive,
/// a parameter it does not have, a required one missing, or a value of the
/// wrong kind. Empty when the robot accepts it.
std::string CheckPrimitiveCall(const std::string& text);

}  // namespace zantic::sim
