/*
 * Checks the two bounds put on a robot description: at most 64 attributes on any one element, and
 * at most two links per joint plus 32. Each breach raises a runtime_error tagged with the caller's
 * scope.
 */
#include "peripherals/description_limits.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "xml_attributes.hpp"

namespace zantic::uvo_impl {
namespace {

TEST(DescriptionLimits, RefusesMoreThanSixtyFourAttributesOnOneElement) {
  EXPECT_NO_THROW(RequireFewAttributesPerElement("<a" + test::XmlAttributes(64) + "/>", "Model"));
  try {
    RequireFewAttributesPerElement("<a/><b" + test::XmlAttributes(65) + "/>", "Model::SyncURDF");
    ADD_FAILURE() << "accepted 65 attributes";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "[zantic::uvo::Model::SyncURDF] The URDF obtained from server has an element with more than [64] "
                 "attributes");
  }
}

// MaxDescriptionLinks(15) is 2 * 15 + 32 = 62; for 7 joints the bound is 46, so 46 links pass and
// 47 fail.
TEST(DescriptionLimits, AllowsTwoLinksPerJointAndThirtyTwoMore) {
  EXPECT_EQ(MaxDescriptionLinks(0), 32U);
  EXPECT_EQ(MaxDescriptionLinks(15), 62U);
  EXPECT_NO_THROW(RequireFewLinks(46, 7, "Model"));
  try {
    RequireFewLinks(47, 7, "Model");
    ADD_FAILURE() << "accepted 47 links";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "[zantic::uvo::Model] The URDF obtained from server lists [47] links, expecting at most [46]");
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
