/*
 * Tests the two server version checks. The robot service's text must equal the client version
 * exactly. For the other service, the text after the first colon (or the whole text when there is
 * no colon) must match.
 */
#include "robot/version_check.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zantic::uvo_impl {
namespace {

struct VersionCase {
  std::string reported;
  bool compatible;
};

TEST(UvoServerVersion, MustEqualTheClientVersionExactly) {
  const VersionCase cases[] = {{"v1.9.4", true},  {"v1.9.3", false}, {"v1.9.4 ", false}, {"V1.9.4", false},
                               {"x:v1.9.4", false}, {"", false},       {"v1.9.40", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(UvoServerVersionCompatible(c.reported), c.compatible) << '"' << c.reported << '"';
  }
}

TEST(QelServerVersion, IsTheTextAfterTheFirstColon) {
  // "x:y:v1.4" fails because only the first colon splits, which leaves "y:v1.4"; "x: v1.4" shows
  // that no space is trimmed.
  const VersionCase cases[] = {{"v1.4", true},        {"x:v1.4", true},   {"qel server:v1.4", true},
                               {":v1.4", true},       {"x:v1.4.1", false}, {"v1.4.1", false},
                               {"x:y:v1.4", false},   {"x:", false},      {"", false},
                               {"v1.4:x", false},     {"x: v1.4", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(QelServerVersionCompatible(c.reported), c.compatible) << '"' << c.reported << '"';
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
