#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zantic::base {

// `text` when it holds at most `max_bytes` bytes. A longer text keeps its
// first `max_bytes` bytes, fewer where that would split a UTF-8 sequence,
// followed by " [... cut from <size> bytes]" with the size of the whole
// text, so that a reader sees that something is missing and how much.
std::string CutText(std::string_view text, std::size_t max_bytes);

}  // namespace zantic::base
