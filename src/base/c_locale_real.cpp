/*
 * Reads a real in the "C" locale through strtod_l, reporting failures as std::stod does.
 */
#include "base/c_locale_real.hpp"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <stdexcept>

namespace zantic::base {

double RealInCLocale(const std::string& text) {
  // Created once for the process, since a static local is initialised only once.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  char* end = nullptr;
  // Cleared first because strtod_l only sets errno on a failure.
  errno = 0;
  const double value = strtod_l(text.c_str(), &end, c_locale);
  if (end == text.c_str()) {
    throw std::invalid_argument("stod");
  }
  if (errno == ERANGE) {
    throw std::out_of_range("stod");
  }
  return value;
}

}  // namespace zantic::base
