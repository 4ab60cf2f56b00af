/*
 * Checks how a primary status word, a secondary status word and a flag word derive an
 * OperationalStatus, and checks the helpers that read them. Each StatusCase goes through
 * DeriveOperationalStatus and, in the same test, through IsOperational, so one row tests both
 * functions. Three instantiations group the rows by primary word.
 */
#include "robot/status_derivation.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "robot/name_tables.hpp"

namespace zantic::uvo_impl {
namespace {

using uvo::OperationalStatus;

// Each flag owns one byte of the 64-bit word and is set by that byte's lowest bit, so Flag(2) is 1
// << 16.
constexpr std::uint64_t Flag(unsigned index) { return std::uint64_t{1} << (8 * index); }
// Flag(0) through Flag(6) ORed together, with byte 7 left clear.
constexpr std::uint64_t kAllFlagsBut7 = 0x0001010101010101;

struct StatusCase {
  std::int16_t primary;
  std::uint16_t secondary;
  std::uint64_t flags;
  OperationalStatus expected;
};

// Lets gtest print a parameter in failure output; flags and expected are left out.
void PrintTo(const StatusCase& c, std::ostream* out) {
  *out << "primary " << c.primary << ", secondary " << c.secondary;
}

class OperationalStatusDerivation : public testing::TestWithParam<StatusCase> {};

TEST_P(OperationalStatusDerivation, FollowsTheSafetyAndOperationStates) {
  const auto& c = GetParam();
  const OperationalStatus status = DeriveOperationalStatus({c.primary, c.secondary, c.flags});
  // This indexes kStatusTexts by the enum's integer value, so that table must follow the enum's
  // order.
  EXPECT_EQ(status, c.expected) << "primary " << c.primary << " secondary " << c.secondary << ": got \""
                                << kStatusTexts[static_cast<int>(status)] << "\"";
  // Only READY and IN_REDUCED_STATE may count as operational; every other expected status, UNKNOWN
  // included, must give false.
  EXPECT_EQ(IsOperational(status),
            c.expected == OperationalStatus::READY || c.expected == OperationalStatus::IN_REDUCED_STATE);
}

// Here the primary word decides the status on its own, with secondary mostly 5. The primary 72
// rows are the only ones with flags set, and unlisted primaries such as -1, 8, 11 and 14 give
// UNKNOWN.
INSTANTIATE_TEST_SUITE_P(
    SafetyStates, OperationalStatusDerivation,
    testing::Values(StatusCase{24, 5, 0, OperationalStatus::RELEASING_BRAKES},
                    StatusCase{9, 5, 0, OperationalStatus::IN_RECOVERY_STATE},
                    StatusCase{0, 5, 0, OperationalStatus::SYSTEM_BOOTING},
                    StatusCase{10, 14, 0, OperationalStatus::IN_REDUCED_STATE},
                    StatusCase{40, 5, 0, OperationalStatus::CRITICAL_FAULT},
                    StatusCase{72, 5, Flag(7), OperationalStatus::ESTOP_NOT_RELEASED},
                    StatusCase{72, 5, 0, OperationalStatus::NOT_ENABLED},
                    // Only flag 7 decides between the two stop reasons.
                    StatusCase{72, 5, kAllFlagsBut7, OperationalStatus::NOT_ENABLED},
                    StatusCase{-1, 5, 0, OperationalStatus::UNKNOWN},
                    StatusCase{8, 5, 0, OperationalStatus::UNKNOWN},
                    StatusCase{14, 5, 0, OperationalStatus::UNKNOWN},
                    StatusCase{14, 2, 0, OperationalStatus::UNKNOWN},
                    StatusCase{11, 5, 0, OperationalStatus::UNKNOWN}));

// Under primary 12 the secondary word picks the status: 4 and 5 give READY; 2, 6, 9 and 11 give
// manual; 3, 7, 10 and 12 give auto; 13 to 15 give MINOR_FAULT; anything else gives UNKNOWN.
INSTANTIATE_TEST_SUITE_P(
    OperationStatesInNormal, OperationalStatusDerivation,
    testing::Values(StatusCase{12, 4, 0, OperationalStatus::READY}, StatusCase{12, 5, 0, OperationalStatus::READY},
                    StatusCase{12, 2, 0, OperationalStatus::IN_MANUAL_MODE},
                    StatusCase{12, 6, 0, OperationalStatus::IN_MANUAL_MODE},
                    StatusCase{12, 9, 0, OperationalStatus::IN_MANUAL_MODE},
                    StatusCase{12, 11, 0, OperationalStatus::IN_MANUAL_MODE},
                    StatusCase{12, 3, 0, OperationalStatus::IN_AUTO_MODE},
                    StatusCase{12, 7, 0, OperationalStatus::IN_AUTO_MODE},
                    StatusCase{12, 10, 0, OperationalStatus::IN_AUTO_MODE},
                    StatusCase{12, 12, 0, OperationalStatus::IN_AUTO_MODE},
                    StatusCase{12, 13, 0, OperationalStatus::MINOR_FAULT},
                    StatusCase{12, 14, 0, OperationalStatus::MINOR_FAULT},
                    StatusCase{12, 15, 0, OperationalStatus::MINOR_FAULT},
                    StatusCase{12, 0, 0, OperationalStatus::UNKNOWN}, StatusCase{12, 1, 0, OperationalStatus::UNKNOWN},
                    StatusCase{12, 8, 0, OperationalStatus::UNKNOWN},
                    StatusCase{12, 16, 0, OperationalStatus::UNKNOWN},
                    StatusCase{12, 65535, 0, OperationalStatus::UNKNOWN}));

// Primary 136 follows the same secondary table as primary 12, and one row per group shows it.
INSTANTIATE_TEST_SUITE_P(OperationStatesInCategory2Stop, OperationalStatusDerivation,
                         testing::Values(StatusCase{136, 5, 0, OperationalStatus::READY},
                                         StatusCase{136, 2, 0, OperationalStatus::IN_MANUAL_MODE},
                                         StatusCase{136, 3, 0, OperationalStatus::IN_AUTO_MODE},
                                         StatusCase{136, 14, 0, OperationalStatus::MINOR_FAULT},
                                         StatusCase{136, 8, 0, OperationalStatus::UNKNOWN}));

// Must be true for exactly 13 to 15, the secondaries that give MINOR_FAULT under primary 12.
TEST(StatusWordReads, FaultIsAnyFaultOperationState) {
  for (int secondary = 0; secondary <= 20; ++secondary) {
    EXPECT_EQ(IsFaultState(static_cast<std::uint16_t>(secondary)), secondary >= 13 && secondary <= 15) << secondary;
  }
}

// Each flag is read from its own byte. While only the enabling-button byte is set, the estop byte
// and bytes 4 and 6 must read clear.
TEST(StatusWordReads, FlagsAreReadByTheirOwnByte) {
  const std::uint64_t flags = Flag(kEnablingButtonFlag);
  EXPECT_TRUE(StatusFlag(flags, kEnablingButtonFlag));
  EXPECT_FALSE(StatusFlag(flags, kEstopEngagedFlag));
  EXPECT_FALSE(StatusFlag(flags, 4));
  EXPECT_FALSE(StatusFlag(flags, 6));
  EXPECT_TRUE(StatusFlag(Flag(kEstopEngagedFlag), kEstopEngagedFlag));
}

}  // namespace
}  // namespace zantic::uvo_impl
