#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zantic::base {

// " [... cut from <total_bytes> bytes]": what follows a cut text, so that a
// reader sees that something is missing and how much there was.
std::string CutMarker(std::size_t total_bytes);

// `text` when it holds at most `max_bytes` bytes. A longer text keeps its
// first `max_bytes` bytes, fewer where that would split a UTF-8 sequence,
// followed by CutMarker with the size of the whole text.
std::string CutText(std::string_view text, std::size_t max_bytes);

}  // namespace zantic::base
