/*
 * Checks ScanXml, which makes one pass over XML text and reports two figures. The first is the
 * most attributes on one tag, over the same cases as MostAttributesOfOneElement. The second is the
 * length of the longest character reference, measured from its "&#" through the next ';', or to
 * the end of the text if none follows. Named entities such as &amp; are not counted, and comments,
 * CDATA, declarations and doctypes are skipped for both figures.
 */
#include "base/xml_scan.hpp"

#include <gtest/gtest.h>

#include <string>

#include "repeated_text.hpp"
#include "xml_attributes.hpp"

namespace zantic::base {
namespace {

TEST(XmlScan, CountsTheAttributesOfTheLargestTag) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t most;
  };
  const Case cases[] = {
      {"no markup", "plain = text", 0},
      {"one element", "<robot name='r'><link name='l'/></robot>", 1},
      {"the inertia's six", "<inertia ixx='1' ixy='0' ixz='0' iyy='1' iyz='0' izz='1'/>", 6},
      {"blanks around '='", "<a b = '1'\n c\t=\"2\"/>", 2},
      {"'=' and '>' inside quoted values", "<a b='x=y>z' c=\"p='q'>\" d='2'/>", 3},
      {"declaration, comment, CDATA and doctype skipped",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE r><!-- <a b= c= d=> --><r><![CDATA[<a b= c= d=>]]></r>", 0},
      // The XML reader reads attributes on an end tag as on a start tag.
      {"an end tag's attributes", "<r a='1'></r x= y= z=>", 3},
      {"an end tag after white space", "<r a='1'>< /r x='>' y='2'>", 2},
      {"20,000 attributes on an end tag", "<robot><link></link" + test::XmlAttributes(20000) + "></robot>", 20000},
      {"text between elements", "<a b='1'>x = y = z</a><c d='1' e='2'/>", 2},
      {"unterminated quote", "<a b='1' c='never closed d= e= f=", 2},
      {"unterminated tag", "<a b= c= d=", 3},
      {"unterminated comment", "<a b='1'/><!-- <a b= c= d=", 1},
      {"100,000 attributes", "<robot><link" + test::XmlAttributes(100000) + "/></robot>", 100000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScanXml(c.text).most_attributes, c.most) << c.name;
  }
}

// Lengths include both "&#" and ';': "&#x0010FFFF;" is 12. With several "&#" before one ';', the
// length runs from the first one, so "&#&#&#&#1;" is 10. Without a ';', the length runs to the end
// of the text: "&#1'>text" is 9.
TEST(XmlScan, MeasuresTheLongestCharacterReferenceToItsSemicolon) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t longest;
  };
  // The far ';' row measures 2 + 1000 digits + the 9 bytes "'/><c d='" + the ';' = 1012. The
  // comment row is 13 because the comment between "&#" and ';' counts toward the length. The last
  // row is 300,000 bytes plus "'/>".
  const Case cases[] = {
      {"none", "<robot name='a &amp; b'>x &lt; y</robot>", 0},
      {"the longest a character needs", "<a b='&#x0010FFFF;'/>&#65;", 12},
      {"in text and in a value", "<a b='&#1;'>&#x41;&#0000000000000066;</a>", 19},
      {"no ';' before the text's end", "<a b='&#1'>text", 9},
      {"several before one ';', reaching it from the first", "<a b='&#&#&#&#1;'/>", 10},
      {"a ';' far behind", "<a b='&#" + std::string(1000, '1') + "'/><c d=';'/>", 1012},
      {"comment, CDATA, declaration and doctype skipped", "<?p &#?><!DOCTYPE r [&#]><!-- &# --><r><![CDATA[&#]]></r>",
       0},
      {"one reached across a comment", "<a>&#<!-- x -->;</a>", 13},
      {"150,000 \"&#\" without ';' in one value", "<robot name='" + test::Repeated("&#", 150000) + "'/>", 300003},
  };
  // Only the character-reference figure is compared here; the attribute figure is covered by the
  // test above.
  for (const Case& c : cases) {
    EXPECT_EQ(ScanXml(c.text).longest_character_reference, c.longest) << c.name;
  }
}

}  // namespace
}  // namespace zantic::base
