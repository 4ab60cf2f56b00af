#include "robot/serial_number.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace zantic::uvo_impl {
namespace {

struct AcceptedCase {
  std::string text;
  std::string normalised;
  RobotModel model;
};

void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class AcceptedSerialNumber : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedSerialNumber, NormalisesAndNamesTheModel) {
  const auto& c = GetParam();
  const SerialNumber parsed = ParseSerialNumber(c.text);
  EXPECT_EQ(parsed.normalised, c.normalised);
  EXPECT_EQ(parsed.model, c.model);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedSerialNumber,
    testing::Values(AcceptedCase{"Varno4s_123", "Varno4s-123", RobotModel::VARNO4S},
                    AcceptedCase{"Varno4s-123", "Varno4s-123", RobotModel::VARNO4S},
                    AcceptedCase{" Varno4s - 123 ", "Varno4s-123", RobotModel::VARNO4S},
                    AcceptedCase{"Varno4-1", "Varno4-1", RobotModel::VARNO4},
                    AcceptedCase{"Varno4sR_007", "Varno4sR-007", RobotModel::VARNO4SR},
                    AcceptedCase{"Dawnreach-9", "Dawnreach-9", RobotModel::DAWNREACH},
                    AcceptedCase{"BrisoraH-1", "BrisoraH-1", RobotModel::BRISORA_H},
                    // Only spaces are removed; a model name is matched whole.
                    AcceptedCase{"Varno10R-", "Varno10R-", RobotModel::VARNO10R}));

struct RejectedCase {
  std::string text;
  std::string message;
};

void PrintTo(const RejectedCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class MalformedSerialNumber : public testing::TestWithParam<RejectedCase> {};

TEST_P(MalformedSerialNumber, IsRefusedQuotingTheTextAsGiven) {
  const auto& c = GetParam();
  try {
    ParseSerialNumber(c.text);
    FAIL() << "accepted " << c.text;
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedSerialNumber,
    testing::Values(
        RejectedCase{"a_b-c", "[zantic::uvo::Robot] Format of the provided robot serial number [a_b-c] is invalid"},
        RejectedCase{"abc", "[zantic::uvo::Robot] Format of the provided robot serial number [abc] is invalid"},
        RejectedCase{"a-b-c", "[zantic::uvo::Robot] Format of the provided robot serial number [a-b-c] is invalid"},
        RejectedCase{" Varno4 _ 1_ ",
                     "[zantic::uvo::Robot] Format of the provided robot serial number [ Varno4 _ 1_ ] is invalid"},
        RejectedCase{"", "[zantic::uvo::Robot] Format of the provided robot serial number [] is invalid"}));

class UnknownModel : public testing::TestWithParam<RejectedCase> {};

TEST_P(UnknownModel, IsRefusedNamingTheModelText) {
  const auto& c = GetParam();
  try {
    ParseSerialNumber(c.text);
    FAIL() << "accepted " << c.text;
  } catch (const std::invalid_argument& e) {
    FAIL() << "format error for " << c.text << ": " << e.what();
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnknownModel,
    testing::Values(RejectedCase{"Unknown-1", "[zantic::uvo::Robot] Robot model [Unknown] is not supported"},
                    RejectedCase{"-123", "[zantic::uvo::Robot] Robot model [] is not supported"},
                    RejectedCase{"varno4s-1", "[zantic::uvo::Robot] Robot model [varno4s] is not supported"},
                    RejectedCase{"Varno4\t-1", "[zantic::uvo::Robot] Robot model [Varno4\t] is not supported"},
                    RejectedCase{"Varno-1", "[zantic::uvo::Robot] Robot model [Varno] is not supported"}));

}  // namespace
}  // namespace zantic::uvo_impl
