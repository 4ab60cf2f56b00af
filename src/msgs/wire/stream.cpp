#include "msgs/wire/stream.hpp"

#include <cstdint>

#include <fastcdr/exceptions/BadParamException.h>
#include <fastcdr/exceptions/NotEnoughMemoryException.h>

namespace zantic::msgs {

using eprosima::fastcdr::Cdr;
using eprosima::fastcdr::exception::BadParamException;
using eprosima::fastcdr::exception::NotEnoughMemoryException;

void RequireRemaining(Cdr& cdr, std::size_t bytes) {
  Cdr::state start(cdr);
  const bool enough = cdr.jump(bytes);
  cdr.setState(start);
  if (!enough) {
    throw NotEnoughMemoryException(NotEnoughMemoryException::NOT_ENOUGH_MEMORY_MESSAGE_DEFAULT);
  }
}

void RequireWithinBound(std::size_t count, std::size_t bound) {
  if (count > bound) {
    throw BadParamException("Received text or sequence is longer than its bound");
  }
}

void WriteText(Cdr& cdr, std::string_view text) {
  cdr.serialize(static_cast<uint32_t>(text.size() + 1));
  cdr.serializeArray(text.data(), text.size());
  cdr.serialize('\0');
}

std::string_view ReadText(Cdr& cdr) {
  uint32_t length = 0;
  cdr.deserialize(length);
  if (length == 0) {
    return {};
  }
  RequireRemaining(cdr, length);
  const char* characters = cdr.getCurrentPosition();
  // The last byte goes through the decoder as a character: Fast CDR skips the padding
  // of a value no wider than the last one it read, so what follows the text must be
  // aligned from a one-byte value, not from the length.
  cdr.jump(length - 1);
  char last = 0;
  cdr.deserialize(last);
  return {characters, last == '\0' ? length - 1 : length};
}

}  // namespace zantic::msgs
