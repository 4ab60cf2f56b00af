/*
 * Checks ParseSerialNumber against two tables: accepted texts yield a normalised number, with
 * spaces dropped and an underscore turned into a hyphen, and their RobotModel; refused texts throw
 * invalid_argument for a malformed text or a zero byte and logic_error for an unknown model, each
 * with an exact message. The PrintTo overloads make gtest show each case by its text.
 */
#include "robot/serial_number.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "base/printable_text.hpp"

namespace zantic::uvo_impl {
namespace {

// One accepted text with the normalised form and the model it must parse to.
struct AcceptedCase {
  std::string text;
  std::string normalised;
  RobotModel model;
};

// Makes gtest print an accepted case as its quoted text.
void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class AcceptedSerialNumber : public testing::TestWithParam<AcceptedCase> {};

// Both the normalised text and the model are checked for each case.
TEST_P(AcceptedSerialNumber, NormalisesAndNamesTheModel) {
  const auto& c = GetParam();
  const SerialNumber parsed = ParseSerialNumber(c.text);
  EXPECT_EQ(parsed.normalised, c.normalised);
  EXPECT_EQ(parsed.model, c.model);
}

// The last case shows that an empty part after the separator still parses.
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

// Which of the two refusals a rejected case expects.
enum class Refusal { kFormat, kModel };

struct RejectedCase {
  std::string text;
  Refusal refusal;
  std::string message;
};

// Escaped, so that a text with a control character names its test readably.
void PrintTo(const RejectedCase& c, std::ostream* out) {
  *out << '"' << base::EscapeControlCharacters(c.text) << '"';
}

// Each rejected case is run through IsRefusedWithItsReason.
class RejectedSerialNumber : public testing::TestWithParam<RejectedCase> {};

// A malformed number is an invalid argument quoting the text as given (a
// zero byte is refused first: the text would reach the robot cut); an unknown
// model a logic error naming the model text.
TEST_P(RejectedSerialNumber, IsRefusedWithItsReason) {
  const auto& c = GetParam();
  try {
    ParseSerialNumber(c.text);
    // FAIL returns from the test at once, so an accepted text ends it here.
    FAIL() << "accepted " << c.text;
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(c.refusal, Refusal::kFormat) << e.what();
    EXPECT_EQ(std::string(e.what()), c.message);
  } catch (const std::logic_error& e) {
    EXPECT_EQ(c.refusal, Refusal::kModel) << e.what();
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

std::string FormatError(const std::string& text) {
  // The message quotes the text exactly as given, spaces included, e.g. " Varno4 _ 1_ ".
  return "[zantic::uvo::Robot] Format of the provided robot serial number [" + text + "] is invalid";
}

std::string ModelError(const std::string& model) {
  // The model is the text before the separator: "-123" names the empty model "", and "Varno4\t-1"
  // keeps its tab because only spaces are removed.
  return "[zantic::uvo::Robot] Robot model [" + model + "] is not supported";
}

// "abc" has no separator and "a_b-c" or "a-b-c" have two; matching is case-sensitive, so "varno4s"
// is unknown, and a prefix such as "Varno" does not match.
INSTANTIATE_TEST_SUITE_P(
    Table, RejectedSerialNumber,
    testing::Values(RejectedCase{"a_b-c", Refusal::kFormat, FormatError("a_b-c")},
                    RejectedCase{"abc", Refusal::kFormat, FormatError("abc")},
                    RejectedCase{"a-b-c", Refusal::kFormat, FormatError("a-b-c")},
                    RejectedCase{" Varno4 _ 1_ ", Refusal::kFormat, FormatError(" Varno4 _ 1_ ")},
                    RejectedCase{"", Refusal::kFormat, FormatError("")},
                    RejectedCase{std::string("Varno4s-1\0x", 11), Refusal::kFormat,
                                 "[zantic::uvo::Robot] Input parameter [serial_number] contains a zero byte"},
                    RejectedCase{"Unknown-1", Refusal::kModel, ModelError("Unknown")},
                    RejectedCase{"-123", Refusal::kModel, ModelError("")},
                    RejectedCase{"varno4s-1", Refusal::kModel, ModelError("varno4s")},
                    RejectedCase{"Varno4\t-1", Refusal::kModel, ModelError("Varno4\t")},
                    RejectedCase{"Varno-1", Refusal::kModel, ModelError("Varno")}));

}  // namespace
}  // namespace zantic::uvo_impl
