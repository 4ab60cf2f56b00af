#pragma once

#include <string_view>

namespace zantic::uvo_impl {

// Whether `name` can name a file inside a folder and nothing else: not
// empty, not "." or "..", without '/' and without a control character (the
// zero byte, C0, DEL and C1 as base::EscapeControlCharacters counts them,
// lone bytes 0x80 to 0x9F included). The rule for every name, often the
// robot's, that becomes a local path.
bool IsPlainFileName(std::string_view name);

// Throws std::invalid_argument "<tag of scope> Invalid file name [<name>]",
// the name's control characters escaped, unless IsPlainFileName(name).
void RequirePlainFileName(std::string_view name, std::string_view scope);

}  // namespace zantic::uvo_impl
