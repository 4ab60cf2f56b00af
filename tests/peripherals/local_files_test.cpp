/*
 * Checks the local file helpers against real files in a temporary folder per process. Bytes
 * written by WriteBytesToFile read back through LoadFile with their size and CRC. Writes into a
 * missing folder, a directory or a device fail. LoadFile refuses anything that is not a regular
 * file, and anything larger than its limit, judged from the size before reading. The fixture makes
 * the folder before each test and removes it after, so no file outlives a test.
 */
#include "peripherals/local_files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "client/crc32.hpp"
#include "device_nodes.hpp"

namespace zantic::uvo_impl {
namespace {

namespace fs = std::filesystem;

class LocalFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders;
    // remove_all first clears a folder left behind by an earlier run.
    dir_ = fs::temp_directory_path() / ("zantic_local_files_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path FileOfSize(const std::string& name, std::uintmax_t size) const {
    const fs::path path = dir_ / name;
    // Creating the file empty and then resizing it gives exactly `size` bytes of zeros without
    // writing them.
    std::ofstream(path).close();
    fs::resize_file(path, size);
    return path;
  }

  fs::path dir_;
};

TEST_F(LocalFiles, AWrittenFileReadsBackWithItsCrc) {
  const std::vector<std::uint8_t> bytes{'a', 0, 'b', 0xFF, '\n'};
  ASSERT_TRUE(WriteBytesToFile(dir_ / "f", bytes));
  // The limit here equals the file's size, so a file exactly at the limit still loads.
  const LoadedFile file = LoadFile(dir_ / "f", 5);
  EXPECT_EQ(file.outcome, LoadedFile::Outcome::kLoaded);
  EXPECT_EQ(file.bytes, bytes);
  EXPECT_EQ(file.size, 5U);
  EXPECT_EQ(file.crc, Crc32(bytes));

  ASSERT_TRUE(WriteBytesToFile(dir_ / "f", {}));
  EXPECT_EQ(fs::file_size(dir_ / "f"), 0U) << "an existing file is truncated";
  // An empty file is a regular file of size 0 and loads as kLoaded, not as an error.
  EXPECT_EQ(LoadFile(dir_ / "f", 5).outcome, LoadedFile::Outcome::kLoaded);
}

TEST_F(LocalFiles, AWriteThatCannotCompleteFails) {
  const std::vector<std::uint8_t> bytes(100, 'x');
  EXPECT_FALSE(WriteBytesToFile(dir_ / "missing" / "f", bytes));
  EXPECT_FALSE(WriteBytesToFile(dir_, bytes)) << "a directory";
}

TEST_F(LocalFiles, OnlyRegularFilesAreLoaded) {
  // Both the directory itself and a path that does not exist give kNotLoadable and no bytes, even
  // under a generous limit.
  for (const fs::path& path : {dir_, dir_ / "missing"}) {
    const LoadedFile file = LoadFile(path, 1000000);
    EXPECT_EQ(file.outcome, LoadedFile::Outcome::kNotLoadable) << path;
    EXPECT_TRUE(file.bytes.empty());
  }
}

// The devices are copies made in the test's folder, so that a check that
// regressed harms nothing of the machine's.
TEST_F(LocalFiles, ADeviceIsNeitherWrittenNorLoaded) {
  const test::DeviceNode full = test::MakeDeviceNode(dir_, "full", test::Device::kFull);
  if (full.path.empty()) {
    GTEST_SKIP() << full.reason;
  }
  const test::DeviceNode null = test::MakeDeviceNode(dir_, "null", test::Device::kNull);
  ASSERT_FALSE(null.path.empty()) << null.reason;
  for (const fs::path& device : {full.path, null.path}) {
    EXPECT_FALSE(WriteBytesToFile(device, std::vector<std::uint8_t>(100, 'x'))) << device;
    EXPECT_TRUE(fs::is_character_file(device)) << device << " stays the device";
    const LoadedFile file = LoadFile(device, 1000000);
    EXPECT_EQ(file.outcome, LoadedFile::Outcome::kNotLoadable) << device;
    EXPECT_TRUE(file.bytes.empty()) << device;
  }
  // Only the two device nodes may remain, so neither a failed write nor a load left a temporary or
  // replacement file beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) << "no stray file";
}

TEST_F(LocalFiles, TheSizeIsCheckedBeforeAnythingIsRead) {
  EXPECT_EQ(LoadFile(FileOfSize("limit", 1000000), 1000000).outcome, LoadedFile::Outcome::kLoaded);
  // One byte over the limit is enough for kTooLarge; size still reports the file's full length
  // while bytes stays empty.
  const LoadedFile over = LoadFile(FileOfSize("over", 1000001), 1000000);
  EXPECT_EQ(over.outcome, LoadedFile::Outcome::kTooLarge);
  EXPECT_EQ(over.size, 1000001U);
  EXPECT_TRUE(over.bytes.empty());

  // A sparse file far larger than memory: refused from its size alone.
  const std::uintmax_t huge = std::uintmax_t{1} << 40;
  const fs::path path = dir_ / "huge";
  std::ofstream(path).close();
  std::error_code error;
  fs::resize_file(path, huge, error);
  if (error) {
    GTEST_SKIP() << "no sparse file of 1 TiB here: " << error.message();
  }
  // The limit is a millionth of the file's size, and kTooLarge comes back with the true size
  // reported.
  const LoadedFile huge_file = LoadFile(path, 1000000);
  EXPECT_EQ(huge_file.outcome, LoadedFile::Outcome::kTooLarge);
  EXPECT_EQ(huge_file.size, huge);
}

}  // namespace
}  // namespace zantic::uvo_impl
