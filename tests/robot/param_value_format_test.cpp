// The text form of parameter values in requests to the robot.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "zantic/uvo/param_value.hpp"

namespace zantic::uvo {
namespace {

// Baseline Coord whose reference joint arrays keep their defaults, which are not written, so its
// text is six numbers and the two frame names.
Coord WorldCoord() {
  Coord coord;
  coord.position = {1, 2, 3};
  coord.orientation = {0, 0, 90};
  coord.ref_frame = {"WORLD", "WORLD"};
  return coord;
}

// The cases follow printf's %g with six significant digits: exponent form below 1e-4 or from 1e6
// on, so 999999 stays whole while 1e6 becomes "1e+06" and 0.00001 "1e-05"; 123456.5 needs seven
// digits and comes out as "123456"; ints are written in full, down to the lowest int.
TEST(ParamToStringTest, NumbersAreWrittenWithSixSignificantDigits) {
  const struct {
    ParamValue value;
    std::string text;
  } cases[] = {
      {2.0, "2"},
      {0.1234567, "0.123457"},
      {1e6, "1e+06"},
      {999999.0, "999999"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {-0.0, "-0"},
      {-2.5, "-2.5"},
      {123456.5, "123456"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {std::nan(""), "nan"},
      {0, "0"},
      {-17, "-17"},
      {std::numeric_limits<int>::min(), "-2147483648"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParamToString(c.value), c.text) << c.text;
  }
}

// Plain lists are joined with single spaces, but JPos and Coord elements are separated by " : "; a
// JPos writes its 7 q_m values and then its 6 q_e values, so a default JPos is 13 zeros; words of
// a text list are not quoted, so {"a", "b c"} reads as three words.
TEST(ParamToStringTest, TextsAndListsHaveTheirSeparators) {
  JPos jpos;
  jpos.q_m = {1, 2, 3, 4, 5, 6, 7.5};
  jpos.q_e = {0, 0, 0, 0, 0, -1};
  const std::string jpos_text = "1 2 3 4 5 6 7.5 0 0 0 0 0 -1";
  const std::string coord_text = "1 2 3 0 0 90 WORLD WORLD";
  const struct {
    ParamValue value;
    std::string text;
  } cases[] = {
      {std::string("pick up, then = place"), "pick up, then = place"},
      {std::string(), ""},
      {jpos, jpos_text},
      {WorldCoord(), coord_text},
      {std::vector<int>{3, -1, 0}, "3 -1 0"},
      {std::vector<double>{0.5, 2.0, 1e-7}, "0.5 2 1e-07"},
      {std::vector<std::string>{"a", "b c"}, "a b c"},
      {std::vector<JPos>{jpos, JPos{}}, jpos_text + " : 0 0 0 0 0 0 0 0 0 0 0 0 0"},
      {std::vector<Coord>{WorldCoord(), WorldCoord()}, coord_text + " : " + coord_text},
      {std::vector<int>{}, ""},
      {std::vector<double>{}, ""},
      {std::vector<std::string>{}, ""},
      {std::vector<JPos>{}, ""},
      {std::vector<Coord>{}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParamToString(c.value), c.text) << "alternative " << c.value.index();
  }
  EXPECT_EQ(JPosToString(jpos), jpos_text);
}

// Reference joints are written only when set: an array filled with -0.0 is left out like an
// all-zero one, while a single NaN entry makes the array written; ref_q_e follows ref_q_m, and
// empty frame names still leave their separating spaces.
TEST(ParamToStringTest, CoordIncludesOnlyTheReferenceJointsThatAreSet) {
  Coord with_ref_q_m = WorldCoord();
  with_ref_q_m.ref_q_m = {0, 0, 0, 0, 0, 0, 0.25};
  Coord with_both = with_ref_q_m;
  with_both.ref_q_e = {1, 0, 0, 0, 0, 0};
  Coord with_minus_zero = WorldCoord();
  with_minus_zero.ref_q_m.fill(-0.0);
  with_minus_zero.ref_q_e.fill(-0.0);
  Coord with_nan = WorldCoord();
  with_nan.ref_q_m[3] = std::nan("");
  Coord empty_frames;
  const struct {
    Coord coord;
    std::string text;
  } cases[] = {
      {WorldCoord(), "1 2 3 0 0 90 WORLD WORLD"},
      {with_ref_q_m, "1 2 3 0 0 90 WORLD WORLD 0 0 0 0 0 0 0.25"},
      {with_both, "1 2 3 0 0 90 WORLD WORLD 0 0 0 0 0 0 0.25 1 0 0 0 0 0"},
      {with_minus_zero, "1 2 3 0 0 90 WORLD WORLD"},
      {with_nan, "1 2 3 0 0 90 WORLD WORLD 0 0 0 nan 0 0 0"},
      {empty_frames, "0 0 0 0 0 0  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CoordToString(c.coord), c.text);
  }
}

TEST(ParamToStringTest, ReferenceExternalAxesWithoutReferenceJointsAreRefused) {
  Coord only_ref_q_e = WorldCoord();
  only_ref_q_e.ref_q_e = {0, 0, 5, 0, 0, 0};
  const std::string message = "[zantic::uvo::Coord] Struct member [ref_q_m] cannot be empty if [ref_q_e] has values";
  // The refusal comes for a lone Coord and for one inside a list alike, as invalid_argument with
  // the same message.
  for (const ParamValue& value :
       {ParamValue(only_ref_q_e), ParamValue(std::vector<Coord>{WorldCoord(), only_ref_q_e})}) {
    try {
      (void)ParamToString(value);
      ADD_FAILURE() << "no exception for alternative " << value.index();
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
}

}  // namespace
}  // namespace zantic::uvo
