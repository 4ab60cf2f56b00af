/*
 * Decides whether a string can stand as a single file name inside a folder, and turns a rejection
 * into a scope-tagged invalid_argument.
 */
#include "peripherals/plain_file_name.hpp"

#include <stdexcept>
#include <string>

#include "base/printable_text.hpp"
#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {

bool IsPlainFileName(std::string_view name) {
  // For example, "log.txt" passes, while "", "..", "a/b" and a name containing a tab fail.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         !base::ContainsControlCharacters(name);
}

void RequirePlainFileName(std::string_view name, std::string_view scope) {
  if (!IsPlainFileName(name)) {
    throw std::invalid_argument(
        Tagged(scope, "Invalid file name " + base::Bracketed(name)));
  }
}

}  // namespace zantic::uvo_impl
