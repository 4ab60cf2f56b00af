#include "base/printable_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zantic::base {
namespace {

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
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeControlCharacters(c.text), c.printed) << c.name;
  }
}

}  // namespace
}  // namespace zantic::base
