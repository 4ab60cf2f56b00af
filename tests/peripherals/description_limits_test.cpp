#include "peripherals/description_limits.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zantic::uvo_impl {
namespace {

std::string Attributes(int count) {
  std::string text;
  for (int attribute = 0; attribute < count; ++attribute) {
    text += " a" + std::to_string(attribute) + "=\"" + std::to_string(attribute) + "\"";
  }
  return text;
}

TEST(DescriptionLimits, RefusesMoreThanSixtyFourAttributesOnOneElement) {
  EXPECT_NO_THROW(RequireFewAttributesPerElement("<a" + Attributes(64) + "/>", "Model"));
  try {
    RequireFewAttributesPerElement("<a/><b" + Attributes(65) + "/>", "Model::SyncURDF");
    ADD_FAILURE() << "accepted 65 attributes";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "[zantic::uvo::Model::SyncURDF] The URDF obtained from server has an element with more than [64] "
                 "attributes");
  }
}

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
