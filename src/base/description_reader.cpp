/*
 * Reads a robot description in two passes. A linear scan first refuses text that would make the
 * XML reader slow, and only then is the text parsed and its top-level "robot" element looked up.
 * ReadRobotElement reports a fault as a value, while RequireRobotElement turns each fault into an
 * exception worded by the caller's DescriptionRefusals.
 */
#include "base/description_reader.hpp"

#include <tinyxml2.h>

#include <stdexcept>

#include "base/description_limits.hpp"
#include "base/printable_text.hpp"
#include "base/xml_scan.hpp"

namespace zantic::base {

RobotElementRead ReadRobotElement(tinyxml2::XMLDocument& document, std::string_view text) {
  // Cut at the first zero byte so that the scan sees exactly the bytes the XML reader parses; with
  // no zero byte, find gives npos and the whole text is kept.
  const std::string_view read = text.substr(0, text.find('\0'));
  const XmlScan scan = ScanXml(read);
  // Both bounds are checked before Parse, so over-long input never reaches the slow reader.
  if (scan.most_attributes > kMaxAttributesPerElement) {
    return {nullptr, DescriptionFault::kTooManyAttributes};
  }
  if (scan.longest_character_reference > kMaxCharacterReferenceBytes) {
    return {nullptr, DescriptionFault::kLongCharacterReference};
  }
  if (document.Parse(read.data(), read.size()) != tinyxml2::XML_SUCCESS) {
    return {nullptr, DescriptionFault::kNotXml};
  }
  // Looks only at the document's top level, so a "robot" element nested deeper counts as missing.
  const tinyxml2::XMLElement* robot = document.FirstChildElement("robot");
  return {robot, robot == nullptr ? DescriptionFault::kNoRobot : DescriptionFault::kNone};
}

const tinyxml2::XMLElement& RequireRobotElement(tinyxml2::XMLDocument& document, std::string_view text,
                                                const DescriptionRefusals& refusals) {
  const RobotElementRead read = ReadRobotElement(document, text);
  switch (read.fault) {
    case DescriptionFault::kNone:
      return *read.robot;
    case DescriptionFault::kTooManyAttributes:
      throw std::runtime_error(refusals.tag + "The URDF obtained from server has an element with more than [" +
                               std::to_string(kMaxAttributesPerElement) + "] attributes");
    case DescriptionFault::kLongCharacterReference:
      throw std::runtime_error(refusals.tag + "The URDF obtained from server has a character reference of more than [" +
                               std::to_string(kMaxCharacterReferenceBytes) + "] bytes");
    case DescriptionFault::kNotXml:
      // ErrorStr is read from the same document that Parse just failed on, and Bracketed makes it
      // printable.
      throw std::runtime_error(refusals.names_xml_error ? refusals.not_xml + Bracketed(document.ErrorStr())
                                                        : refusals.not_xml);
    case DescriptionFault::kNoRobot:
      // Leaves the switch, so the throw below handles the missing robot element.
      break;
  }
  throw std::runtime_error(refusals.no_robot);
}

}  // namespace zantic::base
