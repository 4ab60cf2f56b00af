/*
 * Checks the helpers that make robot-supplied text fit for a terminal. EscapeControlCharacters is
 * expected to write each C0 control byte, DEL, and each C1 control (whether a lone byte or its
 * two-byte UTF-8 form) as a four-byte escape with upper-case hex digits, leaving every other byte
 * as it is. ContainsControlCharacters and Bracketed are checked against the same table, so all
 * three must agree. PrintableExcerpt, Bracketed and CutPrintableText cap the escaped text at a
 * byte limit without splitting a UTF-8 character or an escape, and append a marker naming a size.
 */
#include "base/printable_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "terminal_codes.hpp"

namespace zantic::base {
namespace {

// Each case also holds for the checks and the quoting built on the escaping:
// a text holds a control character exactly where it is escaped, and an
// exception quotes it escaped between square brackets.
TEST(EscapeControlCharacters, MakesEveryControlByteVisibleAndKeepsTheRest) {
  // One row of the table: a label for failure messages, the raw text, and the text expected after
  // escaping.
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
  // Each row is checked three ways. ContainsControlCharacters must be true exactly when escaping
  // changed the text, so rows such as "empty" and "UTF-8 stays" expect false.
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeControlCharacters(c.text), c.printed) << c.name;
    EXPECT_EQ(ContainsControlCharacters(c.text), c.printed != c.text) << c.name;
    // Every text in this table stays under the 256-byte default cap tested below, so no cut marker
    // appears inside the brackets.
    EXPECT_EQ(Bracketed(c.text), "[" + c.printed + "]") << c.name;
  }
}

// What does not fit ends at a whole character or a whole escape, and the
// marker names the size of the text before escaping.
TEST(PrintableExcerpt, KeepsWholeCharactersAndEscapesAndNamesTheSizeOfTheText) {
  // Rows pair a raw text and a byte limit on its escaped form with the expected excerpt.
  const struct {
    const char* name;
    std::string text;
    std::size_t max_bytes;
    std::string excerpt;
  } cases[] = {
      {"empty", "", 0, ""},
      {"fits", "abc", 3, "abc"},
      {"one byte over", "abcd", 3, "abc [... cut from 4 bytes]"},
      {"escape fits exactly", "\x1b", 4, "\\x1B"},
      {"escape that would be split", "ab\x1b", 5, "ab [... cut from 3 bytes]"},
      {"C1 control in UTF-8 takes eight bytes", "\xc2\x9b" "x", 7, " [... cut from 3 bytes]"},
      {"UTF-8 character kept whole", "a\xc3\xa9" "b", 2, "a [... cut from 4 bytes]"},
      {"a megabyte of control characters", std::string(1'000'000, '\x07'), 10,
       "\\x07\\x07 [... cut from 1000000 bytes]"},
  };
  // Example from the table: "ab\x1b" escapes to six bytes, and a limit of 5 would end inside the
  // escape, so only "ab" is kept, and the marker names 3, the size before escaping. The escaped C2
  // 9B pair takes eight bytes, so a limit of 7 keeps nothing before the marker.
  for (const auto& c : cases) {
    EXPECT_EQ(PrintableExcerpt(c.text, c.max_bytes), c.excerpt) << c.name;
  }
}

// The default cap is 256 printable bytes. Passing kMaxBracketedPath raises it to 4096, and one
// byte more than either cap brings the marker inside the closing bracket.
TEST(Bracketed, CutsANameAt256PrintableBytesAndAPathAt4096) {
  const struct {
    const char* name;
    std::string bracketed;
    std::string expected;
  } cases[] = {
      {"name of 256 bytes", Bracketed(std::string(256, 'n')), std::string("[").append(256, 'n').append("]")},
      {"name of 257 bytes", Bracketed(std::string(257, 'n')),
       std::string("[").append(256, 'n').append(" [... cut from 257 bytes]]")},
      // Seven printable bytes per code: 36 whole codes, then the escape of
      // the next ESC fills the 256 bytes.
      {"900,000 bytes of terminal codes", Bracketed(test::TerminalCodes()), test::TerminalCodesBracketed()},
      {"path of 4096 bytes", Bracketed(std::string(4096, 'p'), kMaxBracketedPath),
       std::string("[").append(4096, 'p').append("]")},
      {"path of 4097 bytes", Bracketed(std::string(4097, 'p'), kMaxBracketedPath),
       std::string("[").append(4096, 'p').append(" [... cut from 4097 bytes]]")},
  };
  // Each Bracketed call is already made while the table is built, so the loop only compares the
  // results.
  for (const auto& c : cases) {
    EXPECT_EQ(c.bracketed, c.expected) << c.name;
  }
}

// CutPrintableText works on text that is already escaped. It only treats a backslash, an x and two
// upper-case hex digits as an escape. Its marker names the size of that printable text, so
// "ab\\x1Bcd" reports 8.
TEST(CutPrintableText, NeverSplitsAnEscape) {
  const struct {
    const char* name;
    std::string printable;
    std::size_t max_bytes;
    std::string cut;
  } cases[] = {
      {"fits", "ab\\x1B", 6, "ab\\x1B"},
      {"escape whole before the cut", "ab\\x1Bcd", 6, "ab\\x1B [... cut from 8 bytes]"},
      {"cut after the backslash", "ab\\x1Bcd", 3, "ab [... cut from 8 bytes]"},
      {"cut after the x", "ab\\x1Bcd", 4, "ab [... cut from 8 bytes]"},
      {"cut after the first digit", "ab\\x1Bcd", 5, "ab [... cut from 8 bytes]"},
      {"escape at the start", "\\x7F", 3, " [... cut from 4 bytes]"},
      {"escapes in a row", "\\x1B\\x1B\\x1B", 10, "\\x1B\\x1B [... cut from 12 bytes]"},
      {"no escape: lower-case digits", "a\\x1bc", 4, "a\\x1 [... cut from 6 bytes]"},
      {"no escape: one digit", "a\\x1", 3, "a\\x [... cut from 4 bytes]"},
      {"UTF-8 character kept whole", "ab\xc3\xa9", 3, "ab [... cut from 4 bytes]"},
  };
  // In the lower-case row, "\\x1b" is not taken as an escape, so a limit of 4 keeps "a\\x1" and
  // cuts through it like plain bytes.
  for (const auto& c : cases) {
    EXPECT_EQ(CutPrintableText(c.printable, c.max_bytes), c.cut) << c.name;
  }
}

}  // namespace
}  // namespace zantic::base
