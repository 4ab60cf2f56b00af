/*
 * Checks bounded reading of a robot description. ReadRobotElement reports a DescriptionFault and a
 * null robot, while RequireRobotElement throws the matching refusal text instead. The cases probe
 * the cap of 64 attributes per tag, the 32-byte cap on character references, text past a zero
 * byte, malformed or deeply nested XML, and a missing robot element.
 */
#include "base/description_reader.hpp"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <stdexcept>
#include <string>

#include "repeated_text.hpp"
#include "xml_attributes.hpp"

namespace zantic::base {
namespace {

// With names_xml_error off, the not-XML text is thrown exactly as given here.
const DescriptionRefusals kRefusals{.tag = "[zantic::uvo::Reader] ",
                                    .not_xml = "[zantic::uvo::Reader] No XML",
                                    .names_xml_error = false,
                                    .no_robot = "[zantic::uvo::Reader] No robot"};

// Expected texts for the two limits, each opened by the refusals' tag.
const std::string kTooMany =
    "[zantic::uvo::Reader] The URDF obtained from server has an element with more than [64] attributes";
const std::string kLongReference =
    "[zantic::uvo::Reader] The URDF obtained from server has a character reference of more than [32] bytes";

using test::Repeated;

// An element "robot" holding elements nested as deep as `bytes` bytes allow.
std::string Nested(std::size_t bytes) {
  // Elements are only ever opened, never closed: 7 bytes of "<robot>" plus 3 per "<a>" reach
  // 1,000,000 bytes at exactly 333,331 nested elements.
  std::string text = "<robot>";
  while (text.size() < bytes) {
    text += "<a>";
  }
  return text;
}

TEST(DescriptionReader, BoundsParsesAndFindsTheRobotOrRefusesWithTheReadersTexts) {
  struct Case {
    const char* name;
    std::string text;
    DescriptionFault fault;
    std::string message;  // empty: read
  };
  // A 32-byte reference is "&#", 27 zeros, "65" and ";" (2 + 27 + 2 + 1); one more zero gives 33
  // and is refused. The zero-byte case passes an explicit length of 31 so the zero and the junk
  // after it stay in the string.
  const Case cases[] = {
      {"a description", "<?xml version='1.0'?><!-- arm --><robot name='arm'><link name='a'/></robot>",
       DescriptionFault::kNone, ""},
      {"64 attributes on a start tag and 64 on its end tag",
       "<robot name='arm'><extra" + test::XmlAttributes(64) + "></extra" + test::XmlAttributes(64) + "></robot>",
       DescriptionFault::kNone, ""},
      {"text after the first zero byte is not read",
       std::string("<robot name='arm'/>\0<<no xml <a", 31) + test::XmlAttributes(1000) + ">", DescriptionFault::kNone,
       ""},
      {"65 attributes on a start tag", "<robot name='arm'><extra" + test::XmlAttributes(65) + "/></robot>",
       DescriptionFault::kTooManyAttributes, kTooMany},
      {"20,000 attributes on an end tag", "<robot name='arm'><link></link" + test::XmlAttributes(20000) + "></robot>",
       DescriptionFault::kTooManyAttributes, kTooMany},
      {"a character reference of 32 bytes", "<robot name='arm' alias='&#" + std::string(27, '0') + "65;'/>",
       DescriptionFault::kNone, ""},
      {"a character reference of 33 bytes", "<robot name='arm' alias='&#" + std::string(28, '0') + "65;'/>",
       DescriptionFault::kLongCharacterReference, kLongReference},
      {"150,000 \"&#\" without ';'", "<robot name='" + Repeated("&#", 150000) + "'/>",
       DescriptionFault::kLongCharacterReference, kLongReference},
      {"an empty text", "", DescriptionFault::kNotXml, kRefusals.not_xml},
      {"an open element", "<robot name='arm'><link>", DescriptionFault::kNotXml, kRefusals.not_xml},
      // The XML reader's depth limit keeps its recursion, and so the stack, short.
      {"1,000,000 bytes of nested elements", Nested(1000000), DescriptionFault::kNotXml, kRefusals.not_xml},
      {"no element robot", "<model name='arm'/>", DescriptionFault::kNoRobot, kRefusals.no_robot},
  };
  for (const Case& c : cases) {
    tinyxml2::XMLDocument document;
    // Each case is read twice into separate documents, once for the returned fault and once for
    // the thrown text.
    const RobotElementRead read = ReadRobotElement(document, c.text);
    EXPECT_EQ(read.fault, c.fault) << c.name;
    EXPECT_EQ(read.robot == nullptr, c.fault != DescriptionFault::kNone) << c.name;
    tinyxml2::XMLDocument required;
    try {
      const tinyxml2::XMLElement& robot = RequireRobotElement(required, c.text, kRefusals);
      EXPECT_TRUE(c.message.empty()) << c.name << ": read";
      EXPECT_STREQ(robot.Attribute("name"), "arm") << c.name;
    } catch (const std::runtime_error& error) {
      // For a case expected to read, the message is empty, so any throw fails here.
      EXPECT_EQ(error.what(), c.message) << c.name;
    }
  }
}

TEST(DescriptionReader, NamesTheXmlReadersErrorWhenAsked) {
  DescriptionRefusals refusals = kRefusals;
  // With names_xml_error set, the reader's own error is appended in brackets after this text.
  refusals.not_xml = "[zantic::uvo::Reader] No XML: ";
  refusals.names_xml_error = true;
  tinyxml2::XMLDocument document;
  try {
    RequireRobotElement(document, "<robot><link>", refusals);
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& error) {
    // ErrorStr comes from the same document that was passed in, so the thrown text must carry what
    // tinyxml2 recorded there.
    EXPECT_EQ(error.what(), "[zantic::uvo::Reader] No XML: [" + std::string(document.ErrorStr()) + "]");
    EXPECT_NE(std::string(document.ErrorStr()).find("XML_ERROR_MISMATCHED_ELEMENT"), std::string::npos);
  }
}

}  // namespace
}  // namespace zantic::base
