#pragma once

#include <cstddef>
#include <string_view>

#include <fastcdr/Cdr.h>

/// Encoder and decoder steps that Fast CDR does not offer in the form the messages need.
namespace zantic::msgs {

/// Throws Fast CDR's NotEnoughMemoryException unless the decoder has at least `bytes`
/// unread bytes. The decoder must read from a fixed buffer (a received payload); its
/// position is left unchanged.
void RequireRemaining(eprosima::fastcdr::Cdr& cdr, std::size_t bytes);

/// Throws Fast CDR's BadParamException when a received text or sequence holds `count`
/// characters or elements, more than its type's `bound`.
void RequireWithinBound(std::size_t count, std::size_t bound);

/// Writes a CDR text: a 32-bit length that counts the terminating NUL, the characters
/// (embedded NULs included) and the NUL.
/// @throws eprosima::fastcdr::exception::NotEnoughMemoryException when the buffer is full.
void WriteText(eprosima::fastcdr::Cdr& cdr, std::string_view text);

/// Reads a CDR text in place and returns its characters, which stay in the decoder's
/// buffer: a length of 0 gives an empty text, and a last byte that is a NUL is dropped.
/// @throws eprosima::fastcdr::exception::NotEnoughMemoryException when the payload is
/// shorter than the length claims.
std::string_view ReadText(eprosima::fastcdr::Cdr& cdr);

}  // namespace zantic::msgs
