#pragma once

#include <string>

namespace zantic::uvo::test {

/// The message of the exception of type `Exception` that `call` throws, or
/// "no exception".
template <typename Exception, typename Call>
std::string MessageOf(Call call) {
  try {
    call();
  } catch (const Exception& error) {
    return error.what();
  }
  return "no exception";
}

}  // namespace zantic::uvo::test
