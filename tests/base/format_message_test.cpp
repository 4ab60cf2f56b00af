/*
 * Tests FormatMessage with parameterized cases: each {} takes the next argument, whatever sits
 * between a { and the next } is dropped, {{ and }} print single braces, unmatched braces stay,
 * missing arguments print nothing and extra ones are ignored.
 */
#include "base/format_message.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zantic::base {
namespace {

struct FormatCase {
  std::string format;
  std::vector<std::string> args;
  std::string expected;
};

// Only the format is printed, so a failing case is named by it.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.format << '"'; }

class FormatMessageTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatMessageTest, SubstitutesPlaceholdersAndEscapes) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatMessage(c.format, c.args), c.expected);
}

// Arguments are inserted verbatim: "{}" or "{{" as an argument is not formatted again.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatMessageTest,
    ::testing::Values(
        FormatCase{"a{}b{}c", {"1"}, "a1bc"},
        FormatCase{"{}", {"x", "y"}, "x"},
        FormatCase{"{{}}", {"x"}, "{}"},
        FormatCase{"{x}", {"7"}, "7"},
        FormatCase{"a{b", {}, "a{b"},
        FormatCase{"a}b", {}, "a}b"},
        FormatCase{"", {"x"}, ""},
        FormatCase{"{}", {}, ""},
        FormatCase{"{}-{}", {"a", "b"}, "a-b"},
        FormatCase{"{{{}}}", {"v"}, "{v}"},
        FormatCase{"{{{}", {"v"}, "{v"},
        FormatCase{"{}}}", {"v"}, "v}"},
        FormatCase{"{", {"v"}, "{"},
        FormatCase{"}", {}, "}"},
        FormatCase{"x{", {}, "x{"},
        FormatCase{"{ {}", {"v"}, "v"},
        FormatCase{"}}}", {}, "}}"},
        FormatCase{"[{}]", {"{}"}, "[{}]"},
        FormatCase{"{}{}", {"{{", "}}"}, "{{}}"}));

}  // namespace
}  // namespace zantic::base
