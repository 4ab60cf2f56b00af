// Request texts built from named values, and reply entries split into them.
#include "robot/param_entries.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace zantic::uvo_impl {
namespace {

// ParamListText joins "name = value" pairs with ", " in byte-wise name order: 'B' (0x42) sorts
// before '_' (0x5F), which sorts before lowercase letters, and "a" precedes "a1" as its prefix; a
// list of numbers is written space-separated and an empty map gives an empty text.
TEST(ParamListTextTest, EntriesGoInByteWiseNameOrder) {
  const struct {
    ParamMap params;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{{"b", 2}, {"a", 1.5}}, "a = 1.5, b = 2"},
      {{{"b", 1}, {"B", 2}, {"_", 3}, {"a1", 4}, {"a", 5}}, "B = 2, _ = 3, a = 5, a1 = 4, b = 1"},
      {{{"target", std::vector<double>{0.5, 1.0}}, {"name", std::string("left arm")}},
       "name = left arm, target = 0.5 1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParamListText(c.params), c.text);
  }
}

// The limit is inclusive at 10000 characters; the error names the scope and the map and reports
// the needed size against the limit, as 10001/10000.
TEST(RequireTransmittableTest, TenThousandCharactersFitAndOneMoreDoesNot) {
  EXPECT_NO_THROW(RequireTransmittable(std::string(10000, 'x'), "Robot::ExecutePrimitive", "input_params"));
  try {
    RequireTransmittable(std::string(10001, 'x'), "Robot::SetGlobalVariables", "global_vars");
    ADD_FAILURE() << "no exception";
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(),
                 "[zantic::uvo::Robot::SetGlobalVariables] Input map [global_vars] is too long to transmit (requires "
                 "10001/10000 bytes of bandwidth)");
  }
}

// The name stops one character before the first '=', so "speed=0.5" gives "spee", while the value
// text starts right after '=' and keeps its leading space; with no '=', or with '=' as the first
// character, the name is the whole entry, and without '=' the value text is the whole entry too.
TEST(SplitEntryTest, TheNameEndsOneCharacterBeforeTheFirstEquals) {
  const struct {
    std::string entry;
    std::string name;
    std::string value_text;
  } cases[] = {
      {"reachedTarget = 1", "reachedTarget", " 1"},
      {"speed=0.5", "spee", "0.5"},
      {"a = b = c", "a", " b = c"},
      {"x =", "x", ""},
      {" = 3", "", " 3"},
      {"no assignment", "no assignment", "no assignment"},
      {"= 5", "= 5", " 5"},
      {"=", "=", ""},
  };
  for (const auto& c : cases) {
    const auto [name, value_text] = SplitEntry(c.entry);
    EXPECT_EQ(name, c.name) << c.entry;
    EXPECT_EQ(value_text, c.value_text) << c.entry;
  }
}

// Of the two "count" entries only the first, 3, is kept, so five names remain; "pick place"
// becomes a list of texts and an empty value an empty list, "flag" has no '=' and serves as both
// name and value, and a single value beyond int range makes the whole call throw out_of_range.
TEST(ParamsOfEntriesTest, TheFirstEntryOfANameWinsAndValuesAreRead) {
  const ParamMap params =
      ParamsOfEntries({"count = 3", "speed = 0.5", "count = 4", "label = pick place", "flag", "empty = "});
  ASSERT_EQ(params.size(), 5U);
  EXPECT_EQ(std::get<int>(params.at("count")), 3);
  EXPECT_EQ(std::get<double>(params.at("speed")), 0.5);
  EXPECT_EQ(std::get<std::vector<std::string>>(params.at("label")), (std::vector<std::string>{"pick", "place"}));
  EXPECT_EQ(std::get<std::string>(params.at("flag")), "flag");
  EXPECT_TRUE(std::get<std::vector<std::string>>(params.at("empty")).empty());
  EXPECT_TRUE(ParamsOfEntries({}).empty());
  EXPECT_THROW(ParamsOfEntries({"ok = 1", "bad = 2147483648"}), std::out_of_range);
}

// A value text that the parser refuses hides no name.
TEST(NamesOfEntriesTest, NamesAreCutAsSplitEntryCutsThemAndValuesAreNotRead) {
  const std::vector<std::string> entries{"count = 3", "pose = 1 2 3 0 0 90 WORLD WORLD", "tiny = 1e-310",
                                         "count = 4", "flag", "x= 1"};
  // "x= 1" yields the empty name, because the one character before '=' is cut off along with it.
  EXPECT_EQ(NamesOfEntries(entries), (std::set<std::string>{"count", "pose", "tiny", "flag", ""}));
  EXPECT_TRUE(NamesOfEntries({}).empty());
}

TEST(RequireNoZeroByteTest, EveryNameAndTextOfAMapIsLookedAt) {
  using namespace std::string_literals;
  using uvo::Coord;
  Coord framed;
  // The s suffix keeps the embedded zero byte inside the string; the plain literal would end at
  // it.
  framed.ref_frame = {"WORLD", "WO\0RLD"s};
  const struct {
    const char* what;
    ParamMap params;
    bool refused;
  } cases[] = {
      {"none", {{"a", 1}, {"b", "text"s}, {"c", std::vector<std::string>{"x", "y"}}, {"d", Coord{}}}, false},
      {"empty", {}, false},
      {"in a name", {{"a\0b"s, 1}}, true},
      {"in a text", {{"a", 1}, {"b", "in\0side"s}}, true},
      {"in a list of texts", {{"a", std::vector<std::string>{"x", "\0"s}}}, true},
      {"in a frame name", {{"a", framed}}, true},
      {"in a frame name of a list", {{"a", std::vector<Coord>{Coord{}, framed}}}, true},
  };
  // Every refused case must raise invalid_argument with the same message, wherever in the map the
  // zero byte sits, so the message does not tell which value held it.
  for (const auto& c : cases) {
    if (!c.refused) {
      EXPECT_NO_THROW(RequireNoZeroByte(c.params, "Robot::SetGlobalVariables", "global_vars")) << c.what;
      continue;
    }
    try {
      RequireNoZeroByte(c.params, "Robot::SetGlobalVariables", "global_vars");
      ADD_FAILURE() << "accepted: " << c.what;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(),
                   "[zantic::uvo::Robot::SetGlobalVariables] Input parameter [global_vars] contains a zero byte")
          << c.what;
    }
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
