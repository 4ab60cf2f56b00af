/*
 * Checks MostAttributesOfOneElement, which scans XML text and returns the largest number of
 * attributes on any single tag. An attribute is counted by its '=' outside quoted values, so text
 * between elements and "=" inside quotes do not count. Declarations, comments, CDATA and doctypes
 * are skipped, end tags count like start tags, and input that stops inside a quote, tag or comment
 * keeps the counts reached so far.
 */
#include "base/xml_attribute_count.hpp"

#include <gtest/gtest.h>

#include <string>

#include "xml_attributes.hpp"

namespace zantic::base {
namespace {

TEST(XmlAttributeCount, CountsTheAttributesOfTheLargestTag) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t most;
  };
  // In the unterminated-quote row, b and c are counted and the rest lies inside the open quote,
  // giving 2. The 20,000 and 100,000 rows push the count far past any ordinary tag.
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
    EXPECT_EQ(MostAttributesOfOneElement(c.text), c.most) << c.name;
  }
}

}  // namespace
}  // namespace zantic::base
