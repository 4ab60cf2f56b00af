// FileIO against the simulated robot, which stores the trajectory file
// "approach.traj", the project "demo" and the description of a 7-joint arm
// whose links link0 to link7 and flange each have an STL collision mesh.
#include "zantic/uvo/file_io.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <stdexcept>

#include "client/robot_service_commands.hpp"
#include "device_nodes.hpp"
#include "message_of.hpp"
#include "sim_robot_suite.hpp"
#include "wait_until.hpp"
#include "xml_attributes.hpp"
#include "zantic/sim/file_store.hpp"

namespace zantic::uvo {
namespace {

namespace fs = std::filesystem;
namespace robot_command = uvo_impl::robot_command;
using test::MessageOf;

using Bytes = std::vector<std::uint8_t>;

// A path that cannot be opened gives an empty vector, since the stream then yields no characters.
Bytes ReadLocal(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates or truncates the file but makes no directories, so callers create the parent first.
void WriteLocal(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every path below `root`, relative to it.
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    paths.push_back(entry.path().lexically_relative(root).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// `size` bytes that show where a copy went wrong.
Bytes Pattern(std::size_t size, std::uint8_t first) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(first + i % 23);
  }
  return bytes;
}

// Holds this process's file-size limit at `bytes` while it exists, with
// SIGXFSZ ignored: a write past the limit then fails (EFBIG) part way.
class FileSizeLimit {
 public:
  // The soft limit is clamped to the saved hard limit, because setrlimit refuses a soft limit
  // above it. The hard limit stays as it was, so the destructor can raise the soft one back.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    saved_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{std::min(bytes, saved_.rlim_max), saved_.rlim_max};
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  // Puts back the saved limit and the handler that was in place before.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, saved_handler_);
  }
  // Copying is refused, since each copy's destructor would restore the saved state again.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t saved_handler_ = SIG_DFL;
};

class FileIOAgainstSim : public test::SimRobotSuite {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The folder name joins the process id and the test name, so runs and tests do not share it.
    // It is cleared first in case an earlier run left it behind.
    dir_ = fs::temp_directory_path() / ("zantic_file_io_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    SimRobotSuite::TearDown();
    fs::remove_all(dir_);
  }

  // A file of the robot's store, or an empty list.
  static Bytes Stored(sim::FileStore sim::SimState::*store, const std::string& name) {
    Bytes bytes;
    sim_->WithState([&](sim::SimState& state) {
      if (const Bytes* found = (state.*store).Find(name)) {
        bytes = *found;
      }
    });
    return bytes;
  }

  // Put replaces a file of the same name, which the tests use to change the robot's project and
  // description files and then to restore them.
  static void Store(sim::FileStore sim::SimState::*store, const std::string& name, Bytes bytes) {
    sim_->WithState([&](sim::SimState& state) { (state.*store).Put(name, std::move(bytes)); });
  }

  // The robot keeps its description under its serial number with .urdf added, the name the mesh
  // download asks for.
  static std::string DescriptionName() { return robot_->info().serial_num + ".urdf"; }

  fs::path dir_;
};

TEST_F(FileIOAgainstSim, ListsAndDownloadsOfTrajectoryFiles) {
  FileIO file_io(*robot_);
  // An empty stored file checks that no content still downloads as an empty string and as a
  // zero-byte file.
  Store(&sim::SimState::trajectories, "empty.traj", {});
  const auto listed = file_io.traj_files_list();
  EXPECT_NE(std::find(listed.begin(), listed.end(), "approach.traj"), listed.end());
  const auto projects = file_io.projects_list();
  EXPECT_NE(std::find(projects.begin(), projects.end(), "demo"), projects.end());

  EXPECT_EQ(file_io.DownloadTrajFile("approach.traj"), "0 0 0\n");
  EXPECT_EQ(LastRequest(robot_command::kDownloadTrajFile).text, "approach.traj");
  EXPECT_EQ(file_io.DownloadTrajFile("empty.traj"), "");

  // Neither folder exists yet, and the download creates both levels.
  const fs::path save_dir = dir_ / "new" / "nested";
  file_io.DownloadTrajFile("approach.traj", save_dir.string());
  EXPECT_EQ(ReadLocal(save_dir / "approach.traj"), (Bytes{'0', ' ', '0', ' ', '0', '\n'}));
  file_io.DownloadTrajFile("empty.traj", save_dir.string());
  EXPECT_TRUE(fs::is_regular_file(save_dir / "empty.traj"));
  EXPECT_EQ(fs::file_size(save_dir / "empty.traj"), 0U);
}

TEST_F(FileIOAgainstSim, AnUnlistedFileIsRefusedAfterTheListRequestAlone) {
  FileIO file_io(*robot_);
  const std::uint64_t before = TotalRequests();
  const std::size_t lists = Requests(robot_command::kTrajFileList).size();
  // The name differs from approach.traj only in case, so the listed-name check is exact.
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { file_io.DownloadTrajFile("Approach.traj", dir_.string()); }),
            "[zantic::uvo::FileIO::DownloadTrajFile] The specified trajectory file [Approach.traj] does not exist");
  // The list request is the only one sent; the file itself is never asked for.
  EXPECT_EQ(TotalRequests(), before + 1);
  EXPECT_EQ(Requests(robot_command::kTrajFileList).size(), lists + 1);
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { file_io.DownloadProject("dem", dir_.string()); }),
            "[zantic::uvo::FileIO::DownloadProject] The specified project [dem] does not exist");
  // A control byte in the name is quoted in the message as a \x escape with upper-case hex.
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { (void)file_io.DownloadTrajFile("\x1b[2Japproach.traj"); }),
            "[zantic::uvo::FileIO::DownloadTrajFile] The specified trajectory file [\\x1B[2Japproach.traj] does not "
            "exist");
  EXPECT_TRUE(Tree(dir_).empty());

  // With the list failing, the error carries the scope of traj_files_list, which the download goes
  // through to check the name.
  faults().SetFailure(robot_command::kTrajFileList, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)file_io.DownloadTrajFile("approach.traj"); }),
            "[zantic::uvo::FileIO::traj_files_list] No reply from the robot");
}

// A name cut at its zero byte on the wire, or a local path cut at it, would
// name another file: each row would work on a file that exists once cut.
TEST_F(FileIOAgainstSim, ANameWithAZeroByteIsRefusedBeforeAnyRequestOrLocalFile) {
  FileIO file_io(*robot_);
  // The string is built with a count so that it holds the zero byte; a literal would end there.
  const std::string zero(1, '\0');
  WriteLocal(dir_ / "approach.traj", Bytes{'a'});
  fs::create_directories(dir_ / "demo");
  WriteLocal(dir_ / "demo" / "demo.proj", Bytes{'p'});
  WriteLocal(dir_ / "demo" / "demo.plan", Bytes{'l'});
  const std::string save_dir = (dir_ / "saved").string();
  const struct {
    std::string operation;
    std::string parameter;
    std::function<void()> call;
  } cases[] = {
      {"DownloadTrajFile", "file_name", [&] { (void)file_io.DownloadTrajFile("approach.traj" + zero); }},
      {"UploadTrajFile", "file_name", [&] { file_io.UploadTrajFile(dir_.string(), "approach.traj" + zero + "x"); }},
      {"UploadProject", "project_dir", [&] { file_io.UploadProject((dir_ / "demo").string() + zero + "x"); }},
      {"UploadTrajFile", "file_dir", [&] { file_io.UploadTrajFile(dir_.string() + zero + "x", "approach.traj"); }},
      {"DownloadTrajFile", "file_name", [&] { file_io.DownloadTrajFile("approach.traj" + zero, save_dir); }},
      {"DownloadTrajFile", "save_dir", [&] { file_io.DownloadTrajFile("approach.traj", save_dir + zero + "x"); }},
      {"DownloadProject", "project_name", [&] { file_io.DownloadProject("demo" + zero, save_dir); }},
      {"DownloadProject", "save_dir", [&] { file_io.DownloadProject("demo", save_dir + zero + "x"); }},
      {"DownloadCollisionMesh", "save_dir", [&] { file_io.DownloadCollisionMesh(save_dir + zero + "x"); }},
  };
  // No case may send a request or create save_dir, because each name is refused before either.
  const std::uint64_t before = TotalRequests();
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<std::invalid_argument>(c.call),
              "[zantic::uvo::FileIO::" + c.operation + "] Input parameter [" + c.parameter + "] contains a zero byte");
  }
  EXPECT_EQ(TotalRequests(), before);
  EXPECT_FALSE(fs::exists(save_dir));
}

TEST_F(FileIOAgainstSim, ADownloadWithAWrongCrcOrNameLeavesNoFile) {
  FileIO file_io(*robot_);
  const fs::path save_dir = dir_ / "out";
  // A reply whose first integer (the checksum) or first text (the name) is wrong is refused before
  // save_dir is even created.
  for (const auto malformed : {sim::MalformedReply::kWrongFirstInteger, sim::MalformedReply::kWrongFirstText}) {
    faults().SetMalformed(robot_command::kDownloadTrajFile, malformed);
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { file_io.DownloadTrajFile("approach.traj", save_dir.string()); }),
              "[zantic::uvo::FileIO::DownloadTrajFile] Failed to download trajectory file [approach.traj]");
    EXPECT_FALSE(fs::exists(save_dir));
  }
}

// The device is a copy made in the test's folder, so that a check that
// regressed harms nothing of the machine's.
TEST_F(FileIOAgainstSim, ADownloadOntoADeviceFailsAndLeavesTheDevice) {
  FileIO file_io(*robot_);
  const fs::path save_dir = dir_ / "dev";
  fs::create_directories(save_dir);
  // MakeDeviceNode gives an empty path and a reason when it cannot make the node, and the test is
  // then skipped.
  const test::DeviceNode full = test::MakeDeviceNode(save_dir, "full", test::Device::kFull);
  if (full.path.empty()) {
    GTEST_SKIP() << full.reason;
  }
  Store(&sim::SimState::trajectories, "full", Bytes(64, 'x'));
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { file_io.DownloadTrajFile("full", save_dir.string()); }),
            "[zantic::uvo::FileIO::DownloadTrajFile] Failed to save file [" + full.path.string() + "]");
  // The node stays a character device and the folder holds nothing else, so no temporary file was
  // left beside it.
  EXPECT_TRUE(fs::is_character_file(full.path));
  EXPECT_EQ(Tree(save_dir), (std::vector<std::string>{"full"})) << "no stray file";
}

TEST_F(FileIOAgainstSim, ASaveDirectoryThatIsAFileIsRefusedWithItsPath) {
  FileIO file_io(*robot_);
  WriteLocal(dir_ / "plain", {'a'});
  try {
    // The save directory names an existing regular file, so creating it must fail.
    file_io.DownloadTrajFile("approach.traj", (dir_ / "plain").string());
    ADD_FAILURE() << "a file as the directory";
  } catch (const fs::filesystem_error& error) {
    // The what() of filesystem_error adds text of its own, so only the tagged part with the path
    // is searched for.
    EXPECT_NE(std::string(error.what())
                  .find("[zantic::uvo::FileIO::DownloadTrajFile] Failed to create directory [" +
                        (dir_ / "plain").string() + "]: "),
              std::string::npos)
        << error.what();
  }
}

TEST_F(FileIOAgainstSim, AnUploadedFileReadsBackWithItsCrc) {
  FileIO file_io(*robot_);
  Bytes bytes(4096);
  // Byte i is the low byte of i * 7: 0, 7, 14 and so on, with 37 * 7 = 259 wrapping to 3.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 7);
  }
  WriteLocal(dir_ / "up.traj", bytes);
  file_io.UploadTrajFile(dir_.string(), "up.traj");
  const sim::RequestRecord upload = LastRequest(robot_command::kUploadTrajFile);
  EXPECT_EQ(upload.text, "up.traj");
  // The upload sends the file's CRC-32 as its only integer, cast to a signed 32-bit value.
  EXPECT_EQ(upload.ints, (std::vector<std::int32_t>{static_cast<std::int32_t>(sim::Crc32(bytes))}));
  EXPECT_EQ(Stored(&sim::SimState::trajectories, "up.traj"), bytes);

  const std::string text = file_io.DownloadTrajFile("up.traj");
  EXPECT_EQ(Bytes(text.begin(), text.end()), bytes);

  // With the failure flag set the upload's request fails, and the message names the local path.
  faults().SetFailure(robot_command::kUploadTrajFile, true);
  EXPECT_EQ(
      MessageOf<std::runtime_error>([&] { file_io.UploadTrajFile(dir_.string(), "up.traj"); }),
      "[zantic::uvo::FileIO::UploadTrajFile] Failed to upload trajectory file [" + (dir_ / "up.traj").string() + "]");
}

TEST_F(FileIOAgainstSim, AnUploadSourceIsCheckedBeforeItIsRead) {
  FileIO file_io(*robot_);
  fs::create_directories(dir_ / "folder.traj");
  std::ofstream(dir_ / "over.traj").close();
  // resize_file gives a file one byte over the bound without writing any content.
  fs::resize_file(dir_ / "over.traj", 1000001);
  const std::string tag = "[zantic::uvo::FileIO::UploadTrajFile] ";
  const std::uint64_t before = TotalRequests();
  // A local path is named whole, even one longer than a name may be quoted.
  const std::string long_name = std::string(250, 'n') + ".traj";
  // A folder, a missing file and an overlong name all fail the same way, before anything is sent.
  for (const std::string& name : {std::string("folder.traj"), std::string("missing.traj"), long_name}) {
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { file_io.UploadTrajFile(dir_.string(), name); }),
              tag + "Failed to load trajectory file [" + (dir_ / name).string() + "]");
  }
  // The size error names the file and both counts, 1000001 against the bound of 1000000.
  EXPECT_EQ(MessageOf<std::length_error>([&] { file_io.UploadTrajFile(dir_.string(), "over.traj"); }),
            tag + "Size of the trajectory file [" + (dir_ / "over.traj").string() +
                "] has exceeded limit (1000001/1000000 bytes)");
  EXPECT_EQ(TotalRequests(), before) << "nothing sent";

  Bytes limit(1000000, 'a');
  // The last byte differs from the rest, so a copy that lost or cut the end would not match.
  limit.back() = 'z';
  WriteLocal(dir_ / "limit.traj", limit);
  file_io.UploadTrajFile(dir_.string(), "limit.traj");
  EXPECT_EQ(Stored(&sim::SimState::trajectories, "limit.traj"), limit);
}

TEST_F(FileIOAgainstSim, ProjectsTravelAsTheirTwoFiles) {
  FileIO file_io(*robot_);
  const fs::path project = dir_ / "cell";
  fs::create_directories(project);
  WriteLocal(project / "cell.proj", {'P'});
  // The plan holds a zero byte, so the round trip checks binary content and not text up to the
  // first zero.
  WriteLocal(project / "cell.plan", {'L', 0, 'L'});
  const std::size_t uploads = Requests(robot_command::kUploadProject).size();
  file_io.UploadProject(project.string());
  const auto requests = Requests(robot_command::kUploadProject);
  // One upload makes two requests, the .proj file first and then the .plan file.
  ASSERT_EQ(requests.size(), uploads + 2);
  EXPECT_EQ(requests[uploads].text, "cell.proj");
  EXPECT_EQ(requests[uploads + 1].text, "cell.plan");
  const auto listed = file_io.projects_list();
  EXPECT_NE(std::find(listed.begin(), listed.end(), "cell"), listed.end());

  file_io.DownloadProject("cell", (dir_ / "back").string());
  // The download puts the project in a folder of its name and adds an empty .project file beside
  // the two.
  EXPECT_EQ(Tree(dir_ / "back"),
            (std::vector<std::string>{"cell", "cell/.project", "cell/cell.plan", "cell/cell.proj"}));
  EXPECT_EQ(ReadLocal(dir_ / "back" / "cell" / "cell.plan"), (Bytes{'L', 0, 'L'}));
  EXPECT_EQ(fs::file_size(dir_ / "back" / "cell" / ".project"), 0U);
  // Changing the stored plan and downloading into the same folder checks that existing files are
  // overwritten.
  Store(&sim::SimState::projects, "cell.plan", {'N'});
  file_io.DownloadProject("cell", (dir_ / "back").string());
  EXPECT_EQ(Tree(dir_ / "back"),
            (std::vector<std::string>{"cell", "cell/.project", "cell/cell.plan", "cell/cell.proj"}))
      << "a complete folder downloaded again";
  EXPECT_EQ(ReadLocal(dir_ / "back" / "cell" / "cell.plan"), (Bytes{'N'}));

  fs::remove(project / "cell.plan");
  EXPECT_EQ(
      MessageOf<std::invalid_argument>([&] { file_io.UploadProject(project.string()); }),
      "[zantic::uvo::FileIO::UploadProject] Failed to load project file [" + (project / "cell.plan").string() + "]");
  // The .proj upload went out before the missing .plan was found, so it is still the last upload
  // request.
  EXPECT_EQ(Requests(robot_command::kUploadProject).back().text, "cell.proj") << "the first file went before";
  // With a trailing '/' the project's name is empty.
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { file_io.UploadProject(project.string() + "/"); }),
            "[zantic::uvo::FileIO::UploadProject] Failed to load project file [" + (project / ".proj").string() + "]");
}

TEST_F(FileIOAgainstSim, AProjectIsUploadedOnlyInIdleMode) {
  FileIO file_io(*robot_);
  // The mode is switched inside the simulation, and the wait lasts until robot_ reports the new
  // mode.
  sim_->WithState([](sim::SimState& state) { state.SwitchMode(sim::modes::kNrtPlanExecution); });
  ASSERT_TRUE(zantic::test::WaitUntil([] { return robot_->mode() == Mode::NRT_PLAN_EXECUTION; }));
  const std::uint64_t before = TotalRequests();
  // The mode is checked first: the project folder does not exist, yet the error is about the mode
  // and no request goes out.
  EXPECT_EQ(MessageOf<std::logic_error>([&] { file_io.UploadProject((dir_ / "missing").string()); }),
            "[zantic::uvo::FileIO::UploadProject] Robot is not in IDLE mode");
  EXPECT_EQ(TotalRequests(), before);
  // Switches back to IDLE so that later tests find the robot as before.
  sim_->WithState([](sim::SimState& state) { state.SwitchMode(sim::modes::kIdle); });
  ASSERT_TRUE(zantic::test::WaitUntil([] { return robot_->mode() == Mode::IDLE; }));
}

TEST_F(FileIOAgainstSim, CollisionMeshesAreSavedUnderTheirLinkNames) {
  FileIO file_io(*robot_);
  const fs::path save_dir = dir_ / "meshes";
  file_io.DownloadCollisionMesh(save_dir.string());
  EXPECT_EQ(LastRequest(robot_command::kDownloadRobotDescription).text, DescriptionName());
  // Each file is named after its link: the flange's mesh is link8.stl on the robot.
  std::map<std::string, std::string> expected{{"flange.stl", "link8.stl"}};
  // The local names link0.stl to link7.stl match their remote files.
  for (int link = 0; link <= 7; ++link) {
    expected.emplace("link" + std::to_string(link) + ".stl", "link" + std::to_string(link) + ".stl");
  }
  std::vector<std::string> names;
  for (const auto& [local, remote] : expected) {
    names.push_back(local);
  }
  // The map is sorted like Tree, so the folder must hold exactly these nine files.
  EXPECT_EQ(Tree(save_dir), names);
  // flange sorts before link0, so link7 is the last link and its mesh the last request.
  EXPECT_EQ(LastRequest(robot_command::kDownloadCollisionMesh).text, "generic_arm7/meshes/link7.stl")
      << "in link-name order";
  const fs::path sim_meshes = fs::path(ZANTIC_SIM_DATA_DIR) / "generic_arm7" / "meshes";
  for (const auto& [local, remote] : expected) {
    EXPECT_EQ(ReadLocal(save_dir / local), ReadLocal(sim_meshes / remote)) << local;
  }

  // With mesh downloads failing, the first request is flange's, whose remote file is link8.stl, so
  // the error names that file.
  faults().SetFailure(robot_command::kDownloadCollisionMesh, true);
  EXPECT_EQ(
      MessageOf<std::runtime_error>([&] { file_io.DownloadCollisionMesh(save_dir.string()); }),
      "[zantic::uvo::FileIO::DownloadCollisionMesh] Failed to download mesh file [generic_arm7/meshes/link8.stl]");
  // With the description request failing as well, the error reported is the one for the
  // description.
  faults().SetFailure(robot_command::kDownloadRobotDescription, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { file_io.DownloadCollisionMesh(save_dir.string()); }),
            "[zantic::uvo::FileIO::DownloadCollisionMesh] Failed to obtain URDF");
}

TEST_F(FileIOAgainstSim, LinkNamesThatLeaveTheSaveDirectoryAreRefusedBeforeAnythingIsWritten) {
  FileIO file_io(*robot_);
  // The description is saved here and written back at the end, since the cases below change the
  // robot's file that later tests read.
  const Bytes original = Stored(&sim::SimState::descriptions, DescriptionName());
  ASSERT_FALSE(original.empty());
  const fs::path parent = dir_ / "parent";
  fs::create_directories(parent);
  const fs::path save_dir = parent / "meshes";
  // Each bad name belongs to the second link, after a valid link0, and the whole download is
  // refused before the first mesh request.
  for (const std::string name : {"../x", "/abs", "a/b", "", "\x1b[2J", "\xc2\x9b" "2J"}) {
    const std::string urdf =
        "<robot name=\"r\"><link name=\"link0\"><collision><geometry><mesh "
        "filename=\"package://generic_arm7/meshes/link0.stl\"/></geometry></collision></link>"
        "<link name=\"" +
        name +
        "\"><collision><geometry><mesh "
        "filename=\"package://generic_arm7/meshes/link1.stl\"/></geometry></collision></link>"
        "</robot>";
    Store(&sim::SimState::descriptions, DescriptionName(), Bytes(urdf.begin(), urdf.end()));
    const std::size_t mesh_requests = Requests(robot_command::kDownloadCollisionMesh).size();
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { file_io.DownloadCollisionMesh(save_dir.string()); }),
              "[zantic::uvo::FileIO::DownloadCollisionMesh] Invalid link contained "
              "in URDF");
    EXPECT_EQ(Requests(robot_command::kDownloadCollisionMesh).size(), mesh_requests) << name;
    // Nothing is written under the test folder, not even the save directory.
    EXPECT_EQ(Tree(dir_), (std::vector<std::string>{"parent"})) << name;
  }
  // The absolute name must not have led to a file at the root of the filesystem either.
  EXPECT_FALSE(fs::exists("/abs.stl"));
  // One link over the bound of a 7-joint robot, each with a mesh of its own.
  std::string many = "<robot name=\"r\">";
  // 47 links, one over the bound of 2 * 7 + 32 = 46.
  for (int link = 0; link < 47; ++link) {
    many += "<link name=\"l" + std::to_string(link) +
            "\"><collision><geometry><mesh filename=\"package://generic_arm7/meshes/link0.stl\"/></geometry>"
            "</collision></link>";
  }
  many += "</robot>";
  Store(&sim::SimState::descriptions, DescriptionName(), Bytes(many.begin(), many.end()));
  const std::size_t mesh_requests = Requests(robot_command::kDownloadCollisionMesh).size();
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { file_io.DownloadCollisionMesh(save_dir.string()); }),
            "[zantic::uvo::FileIO::DownloadCollisionMesh] The URDF obtained from server lists [47] links, expecting "
            "at most [46]");
  EXPECT_EQ(Requests(robot_command::kDownloadCollisionMesh).size(), mesh_requests);
  EXPECT_EQ(Tree(dir_), (std::vector<std::string>{"parent"}));
  Store(&sim::SimState::descriptions, DescriptionName(), original);
}

// A tag of many attributes, on a start tag or an end tag, would keep the XML
// reader busy for seconds: the description is refused before it is parsed.
TEST_F(FileIOAgainstSim, ADescriptionWithATagOfManyAttributesAsksForNoMesh) {
  FileIO file_io(*robot_);
  const Bytes original = Stored(&sim::SimState::descriptions, DescriptionName());
  const fs::path save_dir = dir_ / "meshes";
  for (const std::string& extra :
       {"<extra" + test::XmlAttributes(20000) + "/>", "<extra></extra" + test::XmlAttributes(20000) + ">"}) {
    std::string urdf(original.begin(), original.end());
    // The extra element goes just before the closing robot tag, so the rest of the description
    // stays as it was.
    urdf.insert(urdf.rfind("</robot>"), extra);
    Store(&sim::SimState::descriptions, DescriptionName(), Bytes(urdf.begin(), urdf.end()));
    const std::size_t mesh_requests = Requests(robot_command::kDownloadCollisionMesh).size();
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { file_io.DownloadCollisionMesh(save_dir.string()); }),
              "[zantic::uvo::FileIO::DownloadCollisionMesh] The URDF obtained from server has an element with more "
              "than [64] attributes");
    EXPECT_EQ(Requests(robot_command::kDownloadCollisionMesh).size(), mesh_requests);
    // The save directory is not created, so the refusal comes before anything local is touched.
    EXPECT_FALSE(fs::exists(save_dir));
  }
  Store(&sim::SimState::descriptions, DescriptionName(), original);
}

// A mesh name is the robot's text: an error quotes it escaped, and an
// extension with a control character would put it into the local name.
TEST_F(FileIOAgainstSim, ControlCharactersOfMeshNamesAreEscapedOrRefused) {
  FileIO file_io(*robot_);
  const Bytes original = Stored(&sim::SimState::descriptions, DescriptionName());
  const auto describe = [&](const std::string& mesh) {
    const std::string urdf = "<robot name=\"r\"><link name=\"link0\"><collision><geometry><mesh filename=\"package://" +
                             mesh + "\"/></geometry></collision></link></robot>";
    Store(&sim::SimState::descriptions, DescriptionName(), Bytes(urdf.begin(), urdf.end()));
  };
  const fs::path save_dir = dir_ / "meshes";
  describe("m/\x1b]0;owned\x07\x1b[2J.stl");
  // Failing the mesh request makes the error quote the name, which shows the escapes; the flag is
  // cleared right after.
  faults().SetFailure(robot_command::kDownloadCollisionMesh, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { file_io.DownloadCollisionMesh(save_dir.string()); }),
            "[zantic::uvo::FileIO::DownloadCollisionMesh] Failed to download mesh file "
            "[m/\\x1B]0;owned\\x07\\x1B[2J.stl]");
  faults().SetFailure(robot_command::kDownloadCollisionMesh, false);
  EXPECT_TRUE(Tree(save_dir).empty());

  // Here the control byte sits inside the extension, which would go into the local file name, so
  // the link is refused before any request.
  describe("m/mesh.st\x1b[2Jl");
  const std::size_t mesh_requests = Requests(robot_command::kDownloadCollisionMesh).size();
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { file_io.DownloadCollisionMesh(save_dir.string()); }),
            "[zantic::uvo::FileIO::DownloadCollisionMesh] Invalid link contained in URDF");
  EXPECT_EQ(Requests(robot_command::kDownloadCollisionMesh).size(), mesh_requests);
  EXPECT_TRUE(Tree(save_dir).empty());
  Store(&sim::SimState::descriptions, DescriptionName(), original);
}

// A pipe that nobody reads would hold an open for writing for ever. Should
// the download wait all the same, the pipe's other end is opened after a
// generous bound, so that the test fails instead of hanging.
TEST_F(FileIOAgainstSim, ADownloadTargetThatIsAPipeIsRefusedWithoutWaiting) {
  FileIO file_io(*robot_);
  const fs::path pipe = dir_ / "approach.traj";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  // The download runs on its own thread so that this thread can still open the pipe's read end if
  // the download blocks.
  auto download = std::async(std::launch::async, [&] {
    return MessageOf<std::runtime_error>([&] { file_io.DownloadTrajFile("approach.traj", dir_.string()); });
  });
  if (download.wait_for(std::chrono::seconds(60)) == std::future_status::timeout) {
    ADD_FAILURE() << "the download waited for a reader of the pipe";
    // Opening the read end without blocking lets a writer waiting in open go on, so the download
    // can end and be checked.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    download.wait();
    ::close(reader);
  }
  // The expected failure names the pipe, which stays a pipe with no other file beside it.
  EXPECT_EQ(download.get(), "[zantic::uvo::FileIO::DownloadTrajFile] Failed to save file [" + pipe.string() + "]");
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(Tree(dir_), (std::vector<std::string>{"approach.traj"})) << "no stray file";
}

TEST_F(FileIOAgainstSim, NamesThatAreNoPlainFileNamesAreRefusedBeforeAnyRequest) {
  FileIO file_io(*robot_);
  const std::string title = "\x1b]0;owned\x07";
  const std::vector<std::string> listed_names{"../x", "/abs", title, "a\x7f", "\xc2\x9b" "2J", "\x9b" "2J"};
  // The listed names are stored on the robot, as trajectories and as projects' two files, so their
  // refusal cannot come from being unlisted.
  for (const std::string& listed : listed_names) {
    Store(&sim::SimState::trajectories, listed, {'x'});
    Store(&sim::SimState::projects, listed + ".proj", {'p'});
    Store(&sim::SimState::projects, listed + ".plan", {'l'});
  }
  const std::string save_dir = (dir_ / "a" / "b").string();
  struct Case {
    std::string name;
    std::string shown;
  };
  // Each case pairs a name with how the message shows it: control and non-ASCII bytes appear as
  // escapes with upper-case hex, and the rest as given.
  const std::vector<Case> cases{{"../x", "../x"}, {"/abs", "/abs"}, {"", ""},       {".", "."},
                                {"..", ".."},     {"a/b", "a/b"},   {"x/", "x/"}, {title, "\\x1B]0;owned\\x07"},
                                {"a\x7f", "a\\x7F"}, {"\xc2\x9b" "2J", "\\xC2\\x9B2J"}, {"\x9b" "2J", "\\x9B2J"}};
  const std::uint64_t before = TotalRequests();
  for (const Case& c : cases) {
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { file_io.DownloadTrajFile(c.name, save_dir); }),
              "[zantic::uvo::FileIO::DownloadTrajFile] Invalid file name [" + c.shown + "]");
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { file_io.DownloadProject(c.name, save_dir); }),
              "[zantic::uvo::FileIO::DownloadProject] Invalid file name [" + c.shown + "]");
  }
  // Neither download sends a request or creates anything under the test folder or at /abs.
  EXPECT_EQ(TotalRequests(), before) << "nothing sent";
  EXPECT_TRUE(Tree(dir_).empty());
  EXPECT_FALSE(fs::exists("/abs"));
  // Into memory the robot's name is only a name.
  EXPECT_EQ(file_io.DownloadTrajFile("../x"), "x");
}

TEST_F(FileIOAgainstSim, ADownloadCutShortByTheFileSizeLimitKeepsTheOldFileByteForByte) {
  FileIO file_io(*robot_);
  // Each download is cut at 100 KiB: the large file is twice that and the old files half of it.
  constexpr std::size_t kLimit = 100 * 1024;
  const Bytes old_bytes = Pattern(kLimit / 2, 'a');
  const Bytes large = Pattern(2 * kLimit, 'A');
  // The small file holds a zero byte, so a copy that stopped at the zero would differ.
  const Bytes small{'s', 0, 's'};
  Store(&sim::SimState::trajectories, "large.traj", large);
  Store(&sim::SimState::projects, "large.proj", small);
  Store(&sim::SimState::projects, "large.plan", large);
  const Bytes description = Stored(&sim::SimState::descriptions, DescriptionName());
  // a_small sorts before large, so its mesh is saved before the large one fails.
  const std::string urdf =
      "<robot name=\"r\"><link name=\"a_small\"><collision><geometry><mesh filename=\"package://cut/small.stl\"/>"
      "</geometry></collision></link><link name=\"large\"><collision><geometry><mesh "
      "filename=\"package://cut/large.stl\"/></geometry></collision></link></robot>";
  Store(&sim::SimState::descriptions, DescriptionName(), Bytes(urdf.begin(), urdf.end()));
  Store(&sim::SimState::descriptions, "cut/small.stl", small);
  Store(&sim::SimState::descriptions, "cut/large.stl", large);

  using Files = std::map<std::string, Bytes>;
  // Each download writes into a folder of its own; paths are relative to it.
  struct Case {
    std::string folder;
    std::string operation;
    std::function<void(const std::string&)> download;
    std::string cut_short;
    Files before;
    Files after;
    std::vector<std::string> tree;  // afterwards: no partial file, no project marker
  };
  // In the project case the small .proj replaces its old copy, the .plan keeps its old bytes and
  // the .project file is gone. In the mesh case a_small.stl is saved beside the old large.stl.
  const std::vector<Case> cases{
      {"traj", "DownloadTrajFile", [&](const std::string& dir) { file_io.DownloadTrajFile("large.traj", dir); }, "large.traj",
       Files{{"large.traj", old_bytes}}, Files{{"large.traj", old_bytes}}, {"large.traj"}},
      {"project", "DownloadProject", [&](const std::string& dir) { file_io.DownloadProject("large", dir); }, "large/large.plan",
       Files{{"large/large.proj", old_bytes}, {"large/large.plan", old_bytes}, {"large/.project", {}}},
       Files{{"large/large.proj", small}, {"large/large.plan", old_bytes}},
       {"large", "large/large.plan", "large/large.proj"}},
      {"meshes", "DownloadCollisionMesh", [&](const std::string& dir) { file_io.DownloadCollisionMesh(dir); }, "large.stl",
       Files{{"large.stl", old_bytes}}, Files{{"a_small.stl", small}, {"large.stl", old_bytes}},
       {"a_small.stl", "large.stl"}},
  };
  for (const Case& c : cases) {
    const fs::path folder = dir_ / c.folder;
    for (const auto& [path, bytes] : c.before) {
      fs::create_directories((folder / path).parent_path());
      WriteLocal(folder / path, bytes);
    }
    std::string message;
    {
      // The limit holds only for the download, so the next case's setup and the checks below run
      // without it.
      const FileSizeLimit limit(kLimit);
      message = MessageOf<std::runtime_error>([&] { c.download(folder.string()); });
    }
    EXPECT_EQ(message, "[zantic::uvo::FileIO::" + c.operation + "] Failed to save file [" +
                           (folder / c.cut_short).string() + "]");
    for (const auto& [path, bytes] : c.after) {
      const Bytes local = ReadLocal(folder / path);
      // Only the size is printed on a mismatch, since printing vectors of up to 100 KiB would
      // flood the log.
      EXPECT_TRUE(local == bytes) << c.folder << "/" << path << ": " << local.size() << " bytes";
    }
    EXPECT_EQ(Tree(folder), c.tree) << c.folder;
  }
  // Puts the robot's original description back for later tests.
  Store(&sim::SimState::descriptions, DescriptionName(), description);
}

}  // namespace
}  // namespace zantic::uvo
