/*
 * Checks CutText, which returns a text unchanged when it fits in max_bytes. Otherwise it keeps at
 * most max_bytes bytes, backing up so no UTF-8 character is split, and appends a marker naming the
 * full size. For example, "a", a four-byte character and "b" with a limit of 4 keeps only "a",
 * because the character would end at byte 5.
 */
#include "base/text_cut.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zantic::base {
namespace {

TEST(CutText, KeepsShortTextsAndCutsLongOnesVisiblyAtACharacterBoundary) {
  const struct {
    const char* label;
    std::string text;
    std::size_t max_bytes;
    std::string expected;
  } cases[] = {
      {"empty", "", 4, ""},
      {"exactly the limit", "abcd", 4, "abcd"},
      {"one byte over", "abcde", 4, "abcd [... cut from 5 bytes]"},
      {"limit zero", "ab", 0, " [... cut from 2 bytes]"},
      {"two-byte character split", "ab\xC3\xA9", 3, "ab [... cut from 4 bytes]"},
      {"two-byte character whole", "ab\xC3\xA9z", 4, "ab\xC3\xA9 [... cut from 5 bytes]"},
      {"four-byte character split after its lead", "a\xF0\x9F\x98\x80" "b", 2, "a [... cut from 6 bytes]"},
      {"four-byte character split before its last", "a\xF0\x9F\x98\x80" "b", 4, "a [... cut from 6 bytes]"},
      {"four-byte character whole", "a\xF0\x9F\x98\x80" "b", 5, "a\xF0\x9F\x98\x80 [... cut from 6 bytes]"},
      // Continuation bytes without a lead: the cut backs up over three at most.
      {"stray continuation bytes", "\x80\x80\x80\x80\x80x", 4, "\x80 [... cut from 6 bytes]"},
  };
  // Each case is checked on its own, and its label names it in any failure message.
  for (const auto& c : cases) {
    EXPECT_EQ(CutText(c.text, c.max_bytes), c.expected) << c.label;
  }
}

}  // namespace
}  // namespace zantic::base
