#pragma once

#include <tinyxml2.h>
#include <yaml-cpp/yaml.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zantic::uvo_impl {

// Copies the joint origins of the description element `robot` into the
// template's element `template_robot`: for each named joint of `robot`, in
// document order, the first template joint of that name receives the texts
// of "rpy" and "xyz" when both joints have an "origin" and the robot's has
// both attributes. Later template joints of the same name are never touched.
void CopyJointOrigins(const tinyxml2::XMLElement& robot, tinyxml2::XMLElement& template_robot);

// Writes the origins of the description element `robot` into the map
// `kinematics`: for each named joint with an "origin" whose name has an entry,
// its "xyz" into x, y, z and its "rpy" into roll, pitch, yaw (as YamlReal
// texts; keys created when absent). Returns the number of entries written.
// Throws std::runtime_error (tag of `scope`) naming the joint when an
// attribute holds fewer than three numbers or its entry is neither a map nor
// empty; `kinematics` may then be partly written.
std::uint64_t WriteJointOrigins(const tinyxml2::XMLElement& robot, YAML::Node& kinematics, std::string_view scope);

// The first three numbers of a text separated by white space (C notation,
// "nan" and "inf" included), read the same in every locale; text after them
// is ignored. Nothing when there are fewer than three.
std::optional<std::array<double, 3>> ReadThreeNumbers(std::string_view text);

// A number as a YAML scalar: 17 significant digits in general notation, ".nan",
// ".inf" and "-.inf"; the same in every locale.
std::string YamlReal(double value);

}  // namespace zantic::uvo_impl
