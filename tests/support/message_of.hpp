#pragma once

#include <exception>
#include <string>
#include <typeinfo>

namespace zantic::test {

/// The message of the exception that `call` throws when it is exactly an
/// `Exception` (not a type derived from it); otherwise a text that tells what
/// happened instead ("no exception", or the other type and its message), so
/// that comparing the result with the expected message shows the fault.
template <typename Exception, typename Call>
std::string MessageOf(Call&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    if (typeid(error) != typeid(Exception)) {
      return std::string("an exception of another type (") + typeid(error).name() + "): " + error.what();
    }
    return error.what();
  }
  return "no exception";
}

}  // namespace zantic::test
