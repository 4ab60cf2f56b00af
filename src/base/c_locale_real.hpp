#pragma once

#include <string>

namespace zantic::base {

// The real at the start of `text`, read as std::stod reads it in the "C"
// locale, whatever locale the user's program has set: std::stod follows the
// global C locale, where a decimal comma would read the robot's "0.5" as 0.
// Leading white space is skipped and text after the number is ignored.
// Throws what std::stod throws: std::invalid_argument("stod") when no number
// begins the text, std::out_of_range("stod") when the value lies outside the
// range of normal doubles (a subnormal value included).
double RealInCLocale(const std::string& text);

}  // namespace zantic::base
