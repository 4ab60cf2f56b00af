/*
 * Checks the link cap for robot descriptions (two links per joint plus 32), the runtime_error
 * raised past it under the caller's prefix, and a count of only the root's direct link children.
 */
#include "base/description_limits.hpp"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <stdexcept>

namespace zantic::base {
namespace {

TEST(DescriptionLimits, AllowsTwoLinksPerJointAndThirtyTwoMore) {
  EXPECT_EQ(MaxDescriptionLinks(0), 32U);
  EXPECT_EQ(MaxDescriptionLinks(15), 62U);
  // Seven joints allow 2 × 7 + 32 = 46 links, so 46 passes and 47 throws.
  EXPECT_NO_THROW(RequireFewLinks(46, 7, "[zantic::uvo::Model] "));
  try {
    RequireFewLinks(47, 7, "[zantic::uvo::Model] ");
    ADD_FAILURE() << "accepted 47 links";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "[zantic::uvo::Model] The URDF obtained from server lists [47] links, expecting at most [46]");
  }
}

TEST(DescriptionLimits, CountsTheLinksDirectlyUnderTheRoot) {
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.Parse("<robot><link/><joint><link/></joint><link/><frame/><link></link></robot>"),
            tinyxml2::XML_SUCCESS);
  EXPECT_EQ(LinkCount(*document.FirstChildElement("robot")), 3U);
}

}  // namespace
}  // namespace zantic::base
