// Reading the value texts of the robot's replies, and what survives a trip
// to the robot and back.
#include "robot/param_value_parse.hpp"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "comma_locale.hpp"
#include "zantic/uvo/param_value.hpp"

namespace zantic::uvo {
namespace {

// A value as its alternative and its request text, which is enough to tell
// the values of these tables apart.
std::string Describe(const ParamValue& value) {
  return std::to_string(value.index()) + ": \"" + ParamToString(value) + "\"";
}

// Positions of the ParamValue alternatives as index() returns them, which the tables below compare
// against.
enum Index : std::size_t { kInt, kDouble, kText, kJPos, kCoord, kInts, kDoubles, kTexts, kJPoses, kCoords };

std::string Repeat(const std::string& group, int times, const std::string& separator) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += (i > 0 ? separator : "") + group;
  }
  return text;
}

// One complete Coord in 21 words: 3 position values, 3 orientation values, 2 frame names, 7
// ref_q_m and 6 ref_q_e values.
const std::string kCoordGroup = "1 2 3 0 0 90 WORLD TCP 0 0 0 0 0 0 0.5 1 2 3 4 5 6";

// Each word is classed as int (optional '-' and digits, within int range), double (also '+', a
// point or an exponent) or text (anything else, hex, inf, nan, a decimal comma and "1e400"
// included); one word gives a scalar, several numbers give ints or, if any is a double, doubles,
// all texts give a text list, a blank text gives an empty text list, and 21 words with texts at
// the frame positions give a Coord, with whole multiples of 21 giving a list of them.
TEST(ParseParamValueTest, WordsAreClassifiedAndGivenTheirAlternative) {
  const struct {
    std::string text;
    std::size_t index;
    std::string request_text;
  } cases[] = {
      {"5", kInt, "5"},
      {" 5", kInt, "5"},
      {"-3", kInt, "-3"},
      {"-0", kInt, "0"},
      {"007", kInt, "7"},
      {"2147483647", kInt, "2147483647"},
      {"-2147483648", kInt, "-2147483648"},
      {"5.0", kDouble, "5"},
      {"+3", kDouble, "3"},
      {"1e3", kDouble, "1000"},
      {"-.5", kDouble, "-0.5"},
      {"5.", kDouble, "5"},
      {"2.5E-3", kDouble, "0.0025"},
      {"0x10", kText, "0x10"},
      {"--5", kText, "--5"},
      {"-", kText, "-"},
      {"+", kText, "+"},
      {"1e", kText, "1e"},
      {"1e400", kText, "1e400"},
      {"inf", kText, "inf"},
      {"nan", kText, "nan"},
      {"abc", kText, "abc"},
      {"1,5", kText, "1,5"},
      {" 1  2\t3 ", kInts, "1 2 3"},
      {"1 2.5", kDoubles, "1 2.5"},
      {"0.5 0.25", kDoubles, "0.5 0.25"},
      {"abc def", kTexts, "abc def"},
      {"- -", kTexts, "- -"},
      {"", kTexts, ""},
      {" \t\r\n\v\f", kTexts, ""},
      {kCoordGroup, kCoord, kCoordGroup},
      {Repeat(kCoordGroup, 3, "\n"), kCoords, Repeat(kCoordGroup, 3, " : ")},
  };
  for (const auto& c : cases) {
    const ParamValue value = ParseParamValue(c.text);
    EXPECT_EQ(value.index(), c.index) << '"' << c.text << '"';
    // The request text shows the normalized value, so "-0" comes back as 0, "007" as 7, and "+3"
    // and "5." as the doubles 3 and 5.
    EXPECT_EQ(ParamToString(value), c.request_text) << '"' << c.text << '"';
  }
}

TEST(ParseParamValueTest, CoordGroupsFillEveryMember) {
  const Coord coord = std::get<Coord>(ParseParamValue(kCoordGroup));
  EXPECT_EQ(coord.position, (std::array<double, 3>{1, 2, 3}));
  EXPECT_EQ(coord.orientation, (std::array<double, 3>{0, 0, 90}));
  EXPECT_EQ(coord.ref_frame, (std::array<std::string, 2>{"WORLD", "TCP"}));
  EXPECT_EQ(coord.ref_q_m, (std::array<double, 7>{0, 0, 0, 0, 0, 0, 0.5}));
  EXPECT_EQ(coord.ref_q_e, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
}

// out_of_range derives from logic_error, so with Exception = std::logic_error an out_of_range is
// caught by the first clause and only the message tells the two apart; any other exception type is
// reported as a failure instead of escaping.
template <typename Exception>
void ExpectThrowWithMessage(const std::string& text, const std::string& message) {
  try {
    const ParamValue value = ParseParamValue(text);
    ADD_FAILURE() << '"' << text << "\" read as " << Describe(value);
  } catch (const Exception& e) {
    EXPECT_EQ(e.what(), message) << '"' << text << '"';
  } catch (const std::exception& e) {
    ADD_FAILURE() << '"' << text << "\" threw another kind: " << e.what();
  }
}

TEST(ParseParamValueTest, MalformedValueTextsRaiseTheirErrors) {
  const std::string not_a_multiple =
      "[zantic::uvo::Robot::ValuesToCoord] Number of elements is not a mutiple of kElementsPerCoord";
  const struct {
    std::string text;
    std::string message;
  } range_errors[] = {
      {"2147483648", "stoi"},
      {"-2147483649", "stoi"},
      {"1 99999999999999999999", "stoi"},
      {"1e-400", "stod"},
      // Subnormal: ParamToString writes 1e-310 so.
      {"1e-310", "stod"},
      // A text where a number belongs, a number where a text belongs.
      {"x 2 3 0 0 90 WORLD TCP 0 0 0 0 0 0 0.5 1 2 3 4 5 6", "map::at"},
      {"1 2 3 0 0 90 WORLD 7 0 0 0 0 0 0 0.5 1 2 3 4 5 6", "map::at"},
      {Repeat(kCoordGroup, 2, " ") + " 1 2 3 0 0 90 x y 0 0 0 0 0 0 0 0 0 0 0 0 z", "map::at"},
  };
  // These messages are the standard library's own from stoi, stod and map::at: numbers beyond int
  // or double range, the subnormal 1e-310 included, and words of the wrong kind in a Coord group,
  // such as "x" at number position 0, "7" at frame position 7, or "z" ending the third group.
  for (const auto& c : range_errors) {
    ExpectThrowWithMessage<std::out_of_range>(c.text, c.message);
  }
  // Numbers mixed with texts are read as Coord groups, so a word count that is not a multiple of
  // 21 raises logic_error: 8, 15 and 22 words here, and 43 when two groups are joined by ':'.
  const std::string logic_errors[] = {
      "abc 5",
      "- 5",
      "1 2 3 0 0 90 WORLD WORLD",
      "1 2 3 0 0 90 WORLD WORLD 0 0 0 0 0 0 0.25",
      kCoordGroup + " 1",
      // Joined as in a request, the ':' counts as a word of its own.
      Repeat(kCoordGroup, 2, " : "),
  };
  for (const std::string& text : logic_errors) {
    ExpectThrowWithMessage<std::logic_error>(text, not_a_multiple);
  }
}

// ValuesToCoord takes the number and text words keyed by position plus the total word count; a
// position held by both maps, a position beyond the total, and more words than the total all raise
// the same duplicate-key error.
TEST(ValuesToCoordTest, WordsMustCoverEveryPositionOnce) {
  const std::string duplicate = "[zantic::uvo::Robot::ValuesToCoord] Duplicate index keys exist";
  const struct {
    uvo_impl::NumberWords numbers;
    uvo_impl::TextWords texts;
    std::size_t total;
  } cases[] = {
      {{{0, 1.0}}, {{0, "a"}}, 2},
      {{{0, 1.0}}, {{2, "a"}}, 2},
      {{{0, 1.0}, {1, 2.0}}, {{2, "a"}}, 2},
  };
  for (const auto& c : cases) {
    try {
      (void)uvo_impl::ValuesToCoord(c.numbers, c.texts, c.total);
      ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
      EXPECT_EQ(e.what(), duplicate);
    }
  }
}

// The parser sees only the text, so a value comes back as the alternative its words suggest: whole
// doubles as int, one-element lists as scalars, a two-word text as a text list, a JPos as a flat
// int or double list, and only the Coord keeps its alternative; 0.1234567 also loses its seventh
// digit.
TEST(ParamValueRoundTripTest, ValuesMayComeBackAsAnotherAlternative) {
  JPos integral;
  integral.q_m = {1, 2, 3, 4, 5, 6, 7};
  JPos fractional = integral;
  fractional.q_e[0] = 0.5;
  Coord full;
  full.position = {0.1, 0.2, 0.3};
  full.orientation = {180, 0, -90};
  full.ref_frame = {"WORK", "base"};
  full.ref_q_m = {1, 2, 3, 4, 5, 6, 7};
  full.ref_q_e = {0, 0, 0, 0, 0, 1};
  const struct {
    ParamValue sent;
    std::string read_back;
  } cases[] = {
      {2.0, "0: \"2\""},
      {0.1234567, "1: \"0.123457\""},
      {1e6, "1: \"1e+06\""},
      {std::vector<double>{1.0, 2.0}, "5: \"1 2\""},
      {std::vector<int>{4}, "0: \"4\""},
      {std::vector<std::string>{"one"}, "2: \"one\""},
      {std::string("two words"), "7: \"two words\""},
      {integral, "5: \"1 2 3 4 5 6 7 0 0 0 0 0 0\""},
      {fractional, "6: \"1 2 3 4 5 6 7 0.5 0 0 0 0 0\""},
      {full, "4: \"0.1 0.2 0.3 180 0 -90 WORK base 1 2 3 4 5 6 7 0 0 0 0 0 1\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(ParseParamValue(ParamToString(c.sent))), c.read_back) << Describe(c.sent);
  }
}

// A user program may set a locale with a decimal comma; values read and
// written stay the robot's, with a decimal point.
TEST(ParamValueRoundTripTest, ADecimalCommaLocaleChangesNothing) {
  // The locale object lives for the whole test; where no C locale with a decimal comma can be made
  // the test is skipped rather than passing without checking anything.
  const zantic::test::CommaDecimalLocales locales;
  if (!locales.cLocale()) {
    GTEST_SKIP() << "no C locale with a decimal comma can be made here";
  }
  EXPECT_EQ(Describe(ParseParamValue("0.5")), "1: \"0.5\"");
  EXPECT_EQ(std::get<std::vector<double>>(ParseParamValue("1.5 -2.25 1e-3")),
            (std::vector<double>{1.5, -2.25, 1e-3}));
  EXPECT_EQ(ParamToString(0.1234567), "0.123457");
}

// Random words built from the characters that matter to the classes: digits,
// signs, points, exponents, letters and white space. Every text either reads
// or raises one of the documented errors.
TEST(ParseParamValueTest, RandomWordsReadOrRaiseOnlyTheDocumentedErrors) {
  // The fragments are chosen so that joined words hit the edges of the classes: overflowing
  // numbers, lone signs and points, unfinished exponents, frame-like names, nan, inf, and the ':',
  // ',' and '=' characters.
  const std::vector<std::string> fragments = {"0",     "7",   "12",  "2147483648", "99999999999", "-",   "+",
                                              ".",     "e",   "E",   "e+",         "e-",          "400", "x",
                                              "WORLD", "nan", "inf", ":",          ",",           "="};
  const std::vector<std::string> separators = {" ", "  ", "\t", "\n"};
  // A fixed seed yields the same 20000 texts on every run, so a failing text can be reproduced.
  std::mt19937 random(20261212);
  for (int round = 0; round < 20000; ++round) {
    // Every third round allows up to 42 words, two Coord groups of 21, so the Coord path is
    // reached; the other rounds stay at six words or fewer.
    const int words = std::uniform_int_distribution<int>(0, round % 3 == 0 ? 42 : 6)(random);
    std::string text;
    for (int w = 0; w < words; ++w) {
      text += separators[random() % separators.size()];
      const int pieces = 1 + static_cast<int>(random() % 3);
      for (int p = 0; p < pieces; ++p) {
        text += fragments[random() % fragments.size()];
      }
    }
    // out_of_range is caught first and accepted with any message, since it is also a logic_error;
    // every other logic_error must carry the multiple-of-group message, and any other exception
    // escapes and fails the test.
    try {
      (void)ParseParamValue(text);
    } catch (const std::out_of_range&) {
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(),
                   "[zantic::uvo::Robot::ValuesToCoord] Number of elements is not a mutiple of kElementsPerCoord")
          << '"' << text << '"';
    }
  }
}

}  // namespace
}  // namespace zantic::uvo
