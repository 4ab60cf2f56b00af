#pragma once

#include <cstddef>
#include <string>

namespace zantic::test {

// `count` attributes with distinct names of letters only and empty values,
// each after a blank: " a='' b='' ...". 100,000 of them take about 780,000
// bytes, so that a description holding them still fits in a download.
inline std::string XmlAttributes(std::size_t count) {
  std::string text;
  for (std::size_t attribute = 0; attribute < count; ++attribute) {
    text += ' ';
    for (std::size_t rest = attribute;; rest = rest / 26 - 1) {
      text += static_cast<char>('a' + rest % 26);
      if (rest < 26) {
        break;
      }
    }
    text += "=''";
  }
  return text;
}

}  // namespace zantic::test
