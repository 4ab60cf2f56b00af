/*
 * Carries the joint origins of a downloaded robot description into a template URDF or a template
 * kinematics YAML. CopyJointOrigins copies the "rpy" and "xyz" texts unchanged. WriteJointOrigins
 * reads each text through ReadThreeNumbers and writes the numbers as YamlReal texts through
 * WriteTriple. Both walk the description's joints in document order and skip any joint that lacks
 * a name, an origin or a counterpart.
 */
#include "model/description_sync.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "base/logger.hpp"
#include "base/printable_text.hpp"
#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {
namespace {

using tinyxml2::XMLElement;

// The first template joint named `name`, or null.
XMLElement* FirstJointNamed(XMLElement& template_robot, const char* name) {
  // A linear scan that returns on the first match, so later template joints of the same name are
  // never reached.
  for (XMLElement* joint = template_robot.FirstChildElement("joint"); joint != nullptr;
       joint = joint->NextSiblingElement("joint")) {
    const char* candidate = joint->Attribute("name");
    if (candidate != nullptr && std::strcmp(candidate, name) == 0) {
      return joint;
    }
  }
  return nullptr;
}

// These are the six characters that isspace accepts in the "C" locale, spelled out so that reading
// never depends on the current locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Writes one attribute's three numbers under `keys` of `entry`.
void WriteTriple(const XMLElement& origin, const char* attribute, const std::array<const char*, 3>& keys,
                 const std::string& joint, YAML::Node& entry, std::string_view scope) {
  const char* text = origin.Attribute(attribute);
  // A missing attribute is no error: the entry's keys keep whatever they held.
  if (text == nullptr) {
    return;
  }
  // For example, "0 0 0.333" gives {0, 0, 0.333}, so "z" receives "0.33300000000000002".
  const std::optional<std::array<double, 3>> numbers = ReadThreeNumbers(text);
  if (!numbers) {
    throw std::runtime_error(Tagged(scope, "The origin of joint " + base::Bracketed(joint) +
                                               " does not hold three numbers in <" + attribute + ">"));
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    entry[keys[i]] = YamlReal((*numbers)[i]);
  }
}

}  // namespace

void CopyJointOrigins(const XMLElement& robot, XMLElement& template_robot) {
  for (const XMLElement* joint = robot.FirstChildElement("joint"); joint != nullptr;
       joint = joint->NextSiblingElement("joint")) {
    const char* name = joint->Attribute("name");
    // A joint without a name has nothing to match in the template.
    if (name == nullptr) {
      continue;
    }
    XMLElement* match = FirstJointNamed(template_robot, name);
    if (match == nullptr) {
      continue;
    }
    const XMLElement* origin = joint->FirstChildElement("origin");
    // The template joint must already have an origin; none is created.
    XMLElement* target = match->FirstChildElement("origin");
    // Both attributes are required, so a template origin never receives only half of a pose.
    if (origin == nullptr || target == nullptr || origin->Attribute("rpy") == nullptr ||
        origin->Attribute("xyz") == nullptr) {
      continue;
    }
    target->SetAttribute("rpy", origin->Attribute("rpy"));
    target->SetAttribute("xyz", origin->Attribute("xyz"));
  }
}

std::uint64_t WriteJointOrigins(const XMLElement& robot, YAML::Node& kinematics, std::string_view scope) {
  // Lookups go through this const reference, so asking about a joint that has no entry never
  // changes `kinematics`.
  const YAML::Node& listed = kinematics;
  std::uint64_t count = 0;
  for (const XMLElement* joint = robot.FirstChildElement("joint"); joint != nullptr;
       joint = joint->NextSiblingElement("joint")) {
    const char* name = joint->Attribute("name");
    const XMLElement* origin = joint->FirstChildElement("origin");
    if (name == nullptr || origin == nullptr || !listed[name].IsDefined()) {
      continue;
    }
    // The node shares its data with `kinematics`, so writes to `entry` land in the caller's
    // document.
    YAML::Node entry = kinematics[name];
    // A key with no value (for example "joint1:") is null and is accepted; writing keys into it
    // turns it into a map.
    if (!entry.IsMap() && !entry.IsNull()) {
      throw std::runtime_error(Tagged(scope, "The entry of joint " + base::Bracketed(name) + " is not a map"));
    }
    // "xyz" is written before "rpy", so a bad "rpy" leaves x, y and z already overwritten.
    WriteTriple(*origin, "xyz", {"x", "y", "z"}, name, entry, scope);
    WriteTriple(*origin, "rpy", {"roll", "pitch", "yaw"}, name, entry, scope);
    // Joints are counted, not keys: a listed joint whose origin has neither attribute still adds
    // one.
    ++count;
    base::Logger::instance().Debug("[zantic::uvo::Model::SyncKinematicsYAML] Synced [{}]", std::string_view(name));
  }
  return count;
}

std::optional<std::array<double, 3>> ReadThreeNumbers(std::string_view text) {
  std::array<double, 3> numbers{};
  const char* next = text.data();
  const char* const end = text.data() + text.size();
  for (double& number : numbers) {
    while (next != end && IsBlank(*next)) {
      ++next;
    }
    // from_chars refuses a leading '+', so one is stepped over here: "+1 -2 3" reads as {1, -2,
    // 3}.
    if (next != end && *next == '+') {
      ++next;
    }
    const std::from_chars_result read = std::from_chars(next, end, number);
    // Empty input, text that is no number and an out-of-range value such as "1e999" all fail here.
    // For example, "1 2" fails on the third read.
    if (read.ec != std::errc{}) {
      return std::nullopt;
    }
    next = read.ptr;
  }
  return numbers;
}

std::string YamlReal(double value) {
  // YAML's own spellings are used here, because to_chars would write "nan" and "inf".
  if (std::isnan(value)) {
    return ".nan";
  }
  if (std::isinf(value)) {
    return value > 0 ? ".inf" : "-.inf";
  }
  char text[32];
  const std::to_chars_result written =
      std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, 17);
  return std::string(text, written.ptr);
}

}  // namespace zantic::uvo_impl
