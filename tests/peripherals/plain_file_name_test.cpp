#include "peripherals/plain_file_name.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zantic::uvo_impl {
namespace {

using namespace std::string_view_literals;

TEST(PlainFileName, NamesOneFileInsideAFolder) {
  for (const std::string_view name : {"link3", ".hidden", "a..b", "...", "link 3", ".project", "approach.traj"}) {
    EXPECT_TRUE(IsPlainFileName(name)) << name;
    EXPECT_NO_THROW(RequirePlainFileName(name, "FileIO::DownloadProject"));
  }
}

TEST(PlainFileName, AnythingElseIsRefusedWithItsControlCharactersEscaped) {
  struct Case {
    std::string_view name;
    std::string shown;
  };
  for (const Case& c : {Case{""sv, ""}, Case{"."sv, "."}, Case{".."sv, ".."}, Case{"a/b"sv, "a/b"},
                        Case{"../x"sv, "../x"}, Case{"/abs"sv, "/abs"}, Case{"x/"sv, "x/"}, Case{"/"sv, "/"},
                        Case{"a\0b"sv, "a\\x00b"}, Case{"\x1b[2J/x"sv, "\\x1B[2J/x"}}) {
    EXPECT_FALSE(IsPlainFileName(c.name)) << c.shown;
    try {
      RequirePlainFileName(c.name, "FileIO::DownloadTrajFile");
      ADD_FAILURE() << "accepted " << c.shown;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), "[zantic::uvo::FileIO::DownloadTrajFile] Invalid file name [" + c.shown + "]");
    }
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
