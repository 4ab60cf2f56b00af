/*
 * Implements the shared argument and mode checks. Each builds its message through Tagged, so the
 * error carries the caller's scope.
 */
#include "robot/argument_checks.hpp"

#include <stdexcept>
#include <string>

#include "robot/request_errors.hpp"
#include "zantic/uvo/mode.hpp"

namespace zantic::uvo_impl {

void ThrowDoFSizeMismatch(std::string_view scope, std::string_view name) {
  throw std::invalid_argument(
      Tagged(scope, std::string("Size of input vector [").append(name).append("] does not match robot DoF")));
}

void RequireDoFSize(std::size_t size, std::size_t dof, std::string_view scope, std::string_view name) {
  if (size != dof) {
    ThrowDoFSizeMismatch(scope, name);
  }
}

void ThrowValueOutsideRange(std::string_view scope, std::string_view name) {
  throw std::invalid_argument(
      Tagged(scope, std::string("Input parameter [").append(name).append("] contains value outside the valid range")));
}

void RequireNoZeroByte(std::string_view text, std::string_view scope, std::string_view name) {
  // Searches the whole view, so a zero byte is found wherever it sits, including at the end.
  if (text.find('\0') != std::string_view::npos) {
    throw std::invalid_argument(
        Tagged(scope, std::string("Input parameter [").append(name).append("] contains a zero byte")));
  }
}

void RequireIdleMode(int mode, std::string_view scope) {
  // Compares the raw mode number with IDLE's value, so every other number, known or not, throws
  // std::logic_error rather than std::invalid_argument.
  if (mode != static_cast<int>(uvo::Mode::IDLE)) {
    throw std::logic_error(Tagged(scope, "Robot is not in IDLE mode"));
  }
}

}  // namespace zantic::uvo_impl
