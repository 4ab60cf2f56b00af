/*
 * Checks the error helpers: Tagged prefixes a message with "[zantic::uvo::" and the scope, while
 * RequireReply and RequireDelivered let a success pass and turn a failure into runtime_error with
 * their own fixed text, in which the failure's own message does not appear.
 */
#include "robot/request_errors.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zantic::uvo_impl {
namespace {

TEST(RequestErrors, TagsTheMessageWithTheScope) {
  EXPECT_EQ(Tagged("Robot::Enable", "Robot is not connected"), "[zantic::uvo::Robot::Enable] Robot is not connected");
  EXPECT_EQ(Tagged("FileIO", "pimpl of Robot instance is empty"), "[zantic::uvo::FileIO] pimpl of Robot instance is empty");
}

TEST(RequestErrors, AFailedResultThrowsTheKindOfItsOperationAndASuccessDoesNot) {
  EXPECT_NO_THROW(RequireReply(Succeeded(), "FileIO::projects_list"));
  EXPECT_NO_THROW(RequireDelivered(Succeeded(), "Robot::Enable"));
  try {
    RequireReply(Failed("Remote procedure failed"), "FileIO::projects_list");
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "[zantic::uvo::FileIO::projects_list] No reply from the robot");
  }
  try {
    RequireDelivered(Failed("Remote procedure failed"), "Device::Enable");
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "[zantic::uvo::Device::Enable] Failed to deliver the request");
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
