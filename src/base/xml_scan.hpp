#pragma once

#include <cstddef>
#include <string_view>

namespace zantic::base {

// What makes the XML reader's work on a text grow faster than the text, as a
// linear scan finds it.
struct XmlScan {
  // The most attributes that one tag carries: the '=' outside quoted values
  // in each tag, start tag or end tag. The XML reader reads attributes on an
  // end tag as it does on a start tag ("</link a='1'>" is accepted) and
  // compares each attribute of a tag with every one before it.
  std::size_t most_attributes = 0;
  // The longest numeric character reference: the bytes from a "&#" to the
  // ';' after it, or to the end of the text when none follows. The XML
  // reader looks for the ';' of each "&#" from where it starts, so that
  // references far from their ';' cost time in the square of their number.
  std::size_t longest_character_reference = 0;
};

// Scans the XML text `text` in linear time, skipping comments, CDATA
// sections and declarations, where the reader reads neither attributes nor
// references. The XML reader gives every attribute exactly one '=' and reads
// a reference only up to where the scan measures it, so neither figure is
// below what the reader would meet, whether or not the text is well-formed.
XmlScan ScanXml(std::string_view text);

}  // namespace zantic::base
