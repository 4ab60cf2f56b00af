#pragma once

#include <string>
#include <string_view>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace zantic::base {

// Why ReadRobotElement refused a robot description.
enum class DescriptionFault {
  kNone,
  // A tag carries more than kMaxAttributesPerElement attributes.
  kTooManyAttributes,
  // A numeric character reference runs over kMaxCharacterReferenceBytes
  // (a "&#" without its ';' included).
  kLongCharacterReference,
  // The XML reader refuses the text (elements nested deeper than its limit
  // of 100 included).
  kNotXml,
  // The document has no top-level element "robot".
  kNoRobot,
};

// What ReadRobotElement found: the element "robot", or null and the fault.
struct RobotElementRead {
  const tinyxml2::XMLElement* robot = nullptr;
  DescriptionFault fault = DescriptionFault::kNone;
};

// The one reader of a robot's description (URDF), which every reader of it
// goes through: `text` up to its first zero byte, as the XML reader sees it,
// is scanned in linear time for what would make the XML reader slow (ScanXml:
// a tag of more than kMaxAttributesPerElement attributes, a character
// reference of more than kMaxCharacterReferenceBytes), then parsed into
// `document` (entities processed, white space preserved) and its top-level
// element "robot" looked up. A bound added here bounds every reader at once.
RobotElementRead ReadRobotElement(tinyxml2::XMLDocument& document, std::string_view text);

// How one reader of the description words its refusals.
struct DescriptionRefusals {
  // The tag, with its trailing blank ("[zantic::uvo::Model] "), that begins
  // the refusal of a description over a bound; the bound's text follows.
  std::string tag;
  // The whole refusal of a text that the XML reader refuses.
  std::string not_xml;
  // Whether the XML reader's own error, bracketed (Bracketed), follows
  // `not_xml`.
  bool names_xml_error = false;
  // The whole refusal of a document without element "robot".
  std::string no_robot;
};

// ReadRobotElement's element "robot". Throws std::runtime_error worded by
// `refusals` on a fault: `tag` + "The URDF obtained from server has an
// element with more than [64] attributes", `tag` + "The URDF obtained from
// server has a character reference of more than [32] bytes", `not_xml` (and
// the XML reader's error when `names_xml_error`), or `no_robot`.
const tinyxml2::XMLElement& RequireRobotElement(tinyxml2::XMLDocument& document, std::string_view text,
                                                const DescriptionRefusals& refusals);

}  // namespace zantic::base
