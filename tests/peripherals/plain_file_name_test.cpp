/*
 * Checks which strings count as a single plain file name. Dots, spaces and most bytes above 127
 * pass, while the lone bytes 0x85 and 0x9B and the pair 0xC2 0x9B do not. The empty string, . and
 * .., any slash and control bytes are refused with invalid_argument, and the message shows control
 * bytes as \xNN escapes.
 */
#include "peripherals/plain_file_name.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zantic::uvo_impl {
namespace {

using namespace std::string_view_literals;

TEST(PlainFileName, NamesOneFileInsideAFolder) {
  // Only the exact names . and .. are special; other names made of dots, such as ... or a..b, are
  // plain.
  for (const std::string_view name : {"link3", ".hidden", "a..b", "...", "link 3", ".project", "approach.traj",
                                      "\xc2\xb0" "C.traj", "a\xe2\x80\x94" "b", "\xa0"}) {
    EXPECT_TRUE(IsPlainFileName(name)) << name;
    EXPECT_NO_THROW(RequirePlainFileName(name, "FileIO::DownloadProject"));
  }
}

TEST(PlainFileName, AnythingElseIsRefusedWithItsControlCharactersEscaped) {
  struct Case {
    std::string_view name;
    std::string shown;
  };
  // Each refused byte becomes one uppercase \xNN escape, and the rest of the name is shown as
  // given, slashes included.
  for (const Case& c : {Case{""sv, ""}, Case{"."sv, "."}, Case{".."sv, ".."}, Case{"a/b"sv, "a/b"},
                        Case{"../x"sv, "../x"}, Case{"/abs"sv, "/abs"}, Case{"x/"sv, "x/"}, Case{"/"sv, "/"},
                        Case{"a\0b"sv, "a\\x00b"}, Case{"\x1b[2J/x"sv, "\\x1B[2J/x"},
                        Case{"\x1b]0;title\x07"sv, "\\x1B]0;title\\x07"}, Case{"a\tb"sv, "a\\x09b"},
                        Case{"a\x7f"sv, "a\\x7F"}, Case{"\xc2\x9b" "2J"sv, "\\xC2\\x9B2J"},
                        Case{"\x9b" "2J"sv, "\\x9B2J"}, Case{"\x85"sv, "\\x85"}}) {
    EXPECT_FALSE(IsPlainFileName(c.name)) << c.shown;
    try {
      // The second argument becomes the scope in the tag of the message.
      RequirePlainFileName(c.name, "FileIO::DownloadTrajFile");
      ADD_FAILURE() << "accepted " << c.shown;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), "[zantic::uvo::FileIO::DownloadTrajFile] Invalid file name [" + c.shown + "]");
    }
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
