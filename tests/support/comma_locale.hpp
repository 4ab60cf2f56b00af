#pragma once

#include <locale>
#include <string>

namespace zantic::test {

/// A C++ locale facet whose decimal point is a comma and which groups thousands.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

/// Builds and selects a C locale with a comma decimal point (de_DE) when the
/// machine can; false when it cannot.
bool selectCommaDecimalCLocale();

/// While it lives, the global C++ locale has a comma decimal point and, where
/// one can be made, so has the C locale; both return to "C" afterwards. In a
/// CI run (CI set) a C locale that cannot be made is an error
/// (std::runtime_error), not a reason to skip.
class CommaDecimalLocales {
 public:
  CommaDecimalLocales();
  ~CommaDecimalLocales();
  CommaDecimalLocales(const CommaDecimalLocales&) = delete;
  CommaDecimalLocales& operator=(const CommaDecimalLocales&) = delete;

  /// Whether the C locale could be changed too.
  bool cLocale() const { return cLocale_; }

 private:
  std::locale previous_;
  bool cLocale_;
};

}  // namespace zantic::test
