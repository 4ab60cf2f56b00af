// Reals of the robot's texts, read with a decimal point in every locale.
#include "base/c_locale_real.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "comma_locale.hpp"

namespace zantic::base {
namespace {

// Read in the "C" locale, and again in a decimal-comma locale where one can
// be made: the same value or the same error.
TEST(RealInCLocaleTest, ReadsAsStodReadsInTheCLocaleWhateverTheLocale) {
  const struct {
    std::string text;
    double value;
  } reals[] = {
      {"0.5", 0.5}, {" 12.25", 12.25}, {"-1e3", -1000}, {"100", 100}, {"2.5s", 2.5}, {"0,5", 0},
  };
  const std::string out_of_range[] = {"1e-310", "1e-400", "1e400", "-1e400"};
  const std::string no_number[] = {"", " ", "abc", ",5"};
  const auto check = [&](const char* locale) {
    for (const auto& c : reals) {
      EXPECT_EQ(RealInCLocale(c.text), c.value) << locale << ": " << c.text;
    }
    for (const std::string& text : out_of_range) {
      EXPECT_THROW((void)RealInCLocale(text), std::out_of_range) << locale << ": " << text;
    }
    for (const std::string& text : no_number) {
      EXPECT_THROW((void)RealInCLocale(text), std::invalid_argument) << locale << ": " << text;
    }
  };
  check("C");
  const zantic::test::CommaDecimalLocales locales;
  if (!locales.cLocale()) {
    GTEST_SKIP() << "no C locale with a decimal comma can be made here";
  }
  check("de_DE");
}

}  // namespace
}  // namespace zantic::base
