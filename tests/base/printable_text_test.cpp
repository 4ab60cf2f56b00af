#include "base/printable_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zantic::base {
namespace {

// Each case also holds for the checks and the quoting built on the escaping:
// a text holds a control character exactly where it is escaped, and an
// exception quotes it escaped between square brackets.
TEST(EscapeControlCharacters, MakesEveryControlByteVisibleAndKeepsTheRest) {
  struct Case {
    const char* name;
    std::string text;
    std::string printed;
  };
  const Case cases[] = {
      {"plain text", "Joint 3 over temperature", "Joint 3 over temperature"},
      {"empty", "", ""},
      {"screen clear", "\x1b[2J\x1b[Hhello", "\\x1B[2J\\x1B[Hhello"},
      {"forged line", "ok\r\n[ERROR] fake", "ok\\x0D\\x0A[ERROR] fake"},
      {"bell, tab and delete", "\a\t\x7f", "\\x07\\x09\\x7F"},
      {"zero byte inside", std::string("a\0b", 3), "a\\x00b"},
      {"unit separator, the last control byte", "\x1f", "\\x1F"},
      {"space and tilde stay", " ~", " ~"},
      {"UTF-8 stays", "\xc2\xb0" "C", "\xc2\xb0" "C"},
      {"backslash stays", "a\\x1B", "a\\x1B"},
      {"C1 control sequence introducer in UTF-8", "\xc2\x9b" "2J", "\\xC2\\x9B2J"},
      {"first and last C1 control in UTF-8", "\xc2\x80|\xc2\x9f", "\\xC2\\x80|\\xC2\\x9F"},
      {"no-break space after the C1 range stays", "\xc2\xa0", "\xc2\xa0"},
      {"lone C1 bytes", "a\x9b" "2J\x80\x9f", "a\\x9B2J\\x80\\x9F"},
      {"lone continuation byte above the C1 range stays", "\xa0", "\xa0"},
      {"C1-range bytes inside longer sequences stay", "\xe2\x80\x94\xf0\x9f\x98\x80",
       "\xe2\x80\x94\xf0\x9f\x98\x80"},
      {"truncated sequence: its C1 byte is lone", "\xe2\x80", "\xe2\\x80"},
      {"overlong form of a C1 control", "\xe0\x82\x9b", "\xe0\\x82\\x9B"},
      {"lead byte before a C1 sequence", "\xc2\xc2\x85", "\xc2\\xC2\\x85"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeControlCharacters(c.text), c.printed) << c.name;
    EXPECT_EQ(ContainsControlCharacters(c.text), c.printed != c.text) << c.name;
    EXPECT_EQ(Bracketed(c.text), "[" + c.printed + "]") << c.name;
  }
}

}  // namespace
}  // namespace zantic::base
