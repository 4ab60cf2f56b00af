#include "comma_locale.hpp"

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace zantic::test {
namespace {

// The C++ locale with a decimal comma, built once and kept for the whole
// process. Other threads, DDS's own among them, copy the global locale into
// their streams, and libstdc++, which is not instrumented, counts those copies
// with atomic operations that ThreadSanitizer does not see: a locale freed
// when a test ends would be reported as a race on its facets.
const std::locale& CommaDecimalLocale() {
  static const std::locale* const locale = new std::locale(std::locale::classic(), new CommaDecimal);
  return *locale;
}

}  // namespace

bool selectCommaDecimalCLocale() {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
    return true;
  }
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("zantic_locale_" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  const std::string command = "localedef -i de_DE -f UTF-8 -c '" +
                              (directory / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::filesystem::remove_all(directory);
    return false;
  }
  ::setenv("LOCPATH", directory.c_str(), 1);
  const bool selected = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  ::unsetenv("LOCPATH");
  std::filesystem::remove_all(directory);
  return selected;
}

CommaDecimalLocales::CommaDecimalLocales()
    : previous_(std::locale::global(CommaDecimalLocale())),
      cLocale_(selectCommaDecimalCLocale()) {
  const char* ci = std::getenv("CI");
  if (!cLocale_ && ci != nullptr && *ci != '\0') {
    std::locale::global(previous_);
    throw std::runtime_error(
        "no C locale with a decimal comma can be made, and a CI run must test it: install the package locales "
        "(scripts/install-deps), whose sources localedef builds de_DE.UTF-8 from");
  }
}

CommaDecimalLocales::~CommaDecimalLocales() {
  std::setlocale(LC_ALL, "C");
  std::locale::global(previous_);
}

}  // namespace zantic::test
