/*
 * Tests topic naming. TopicSuffix turns each '-' of a serial number into '_' and keeps every other
 * character, spaces and underscores included; ChannelName appends a suffix to a topic prefix.
 */
#include "client/topic_names.hpp"

#include <gtest/gtest.h>

namespace zantic::uvo_impl {
namespace {

TEST(TopicSuffix, ReplacesEveryDashAndNothingElse) {
  struct Case {
    const char* serial;
    const char* suffix;
  };
  const Case cases[] = {
      {"Varno4-1234", "Varno4_1234"},
      {"A-B-C", "A_B_C"},
      {"--x--", "__x__"},
      {"Plain1234", "Plain1234"},
      {"Mixed_1-2 3", "Mixed_1_2 3"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TopicSuffix(c.serial), c.suffix) << c.serial;
  }
}

TEST(ChannelName, IsPrefixThenSuffix) {
  EXPECT_EQ(ChannelName(topic_prefix::kRealtimeStates, TopicSuffix("Varno4-1234")),
            "zantic_uvo/rt_states/Varno4_1234");
  EXPECT_EQ(ChannelName(topic_prefix::kOperationsRpc, "Varno4_1234"), "zantic_uvo/RPC/Varno4_1234");
}

}  // namespace
}  // namespace zantic::uvo_impl
