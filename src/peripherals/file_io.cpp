/*
 * Moves files between the robot and the local disk: trajectory files and projects in both
 * directions, and the collision meshes named by the robot's URDF from the robot to disk. Public
 * methods reject zero bytes in their string arguments and, where a name becomes a local path
 * component, require a plain file name. Impl then performs each request through the client shared
 * with the Robot and throws when a request fails. Uploads read a local file whole, capped at
 * kMaxUploadBytes, and send it with its CRC. Project downloads remove a marker file before
 * rewriting and recreate it after both files are saved.
 */
#include "zantic/uvo/file_io.hpp"

#include <filesystem>
#include <stdexcept>

#include "base/logger.hpp"
#include "base/printable_text.hpp"
#include "client/robot_service_commands.hpp"
#include "peripherals/collision_meshes.hpp"
#include "peripherals/local_files.hpp"
#include "peripherals/plain_file_name.hpp"
#include "peripherals/robot_access.hpp"
#include "robot/argument_checks.hpp"
#include "robot/request_errors.hpp"

namespace zantic::uvo {
namespace {

namespace fs = std::filesystem;
namespace robot_command = uvo_impl::robot_command;
using uvo_impl::Tagged;

// The largest file an upload may carry (one million bytes).
constexpr std::uintmax_t kMaxUploadBytes = 1000000;

// "<text> [<name>]", the name's control characters escaped.
std::string Naming(std::string_view text, const std::string& name) {
  return std::string(text).append(" ").append(base::Bracketed(name));
}

// "<text> [<path>]", as Naming, with room for the longest local path.
std::string NamingPath(std::string_view text, const fs::path& path) {
  // Local paths get their own length bound, kMaxBracketedPath.
  return std::string(text).append(" ").append(base::Bracketed(path.string(), base::kMaxBracketedPath));
}

// Creates `dir` with its parents; a refusal is thrown again as a
// filesystem_error tagged with `scope`, keeping the paths and error code.
void CreateDirectories(const fs::path& dir, std::string_view scope) {
  try {
    fs::create_directories(dir);
  } catch (const fs::filesystem_error& error) {
    // Rethrowing as filesystem_error with the original paths and error code lets callers still
    // inspect the code, while the message gains the scope tag.
    throw fs::filesystem_error(Tagged(scope, NamingPath("Failed to create directory", dir) + ": " + error.what()),
                               error.path1(), error.path2(), error.code());
  }
}

void SaveFile(const fs::path& path, std::span<const std::uint8_t> bytes, std::string_view scope) {
  if (!uvo_impl::WriteBytesToFile(path, bytes)) {
    throw std::runtime_error(Tagged(scope, NamingPath("Failed to save file", path)));
  }
}

// Removes a project folder's marker file, so that the folder does not look
// complete while its files are rewritten.
void RemoveMarker(const fs::path& marker, std::string_view scope) {
  std::error_code error;
  // The error_code overload reports a missing marker as no error, so the first save into a new
  // folder passes; only a real removal failure throws.
  fs::remove(marker, error);
  if (error) {
    throw std::runtime_error(Tagged(scope, NamingPath("Failed to remove marker file", marker)));
  }
}

// Reads `source` for an upload; `kind` names it in the errors ("trajectory file").
uvo_impl::LoadedFile LoadForUpload(const fs::path& source, std::string_view kind, std::string_view scope) {
  uvo_impl::LoadedFile file = uvo_impl::LoadFile(source, kMaxUploadBytes);
  switch (file.outcome) {
    case uvo_impl::LoadedFile::Outcome::kLoaded:
      return file;
    case uvo_impl::LoadedFile::Outcome::kTooLarge:
      // The message gives both sizes, e.g. "(1200000/1000000 bytes)" for a file of 1200000 bytes.
      throw std::length_error(Tagged(scope, "Size of the " + NamingPath(kind, source) + " has exceeded limit (" +
                                                std::to_string(file.size) + "/" + std::to_string(kMaxUploadBytes) +
                                                " bytes)"));
    case uvo_impl::LoadedFile::Outcome::kNotLoadable:
      break;
  }
  // Reached from kNotLoadable, which breaks out of the switch.
  throw std::invalid_argument(Tagged(scope, "Failed to load " + NamingPath(kind, source)));
}

}  // namespace

// The client root shared with the robot and the Robot itself, which must
// outlive this object.
class ZANTIC_UVO_HIDDEN FileIO::Impl {
 public:
  explicit Impl(uvo_impl::RobotAccess robot_access) : access(std::move(robot_access)) {}
  virtual ~Impl() = default;

  uvo_impl::OperationsRPC& rpc() const { return access.client->operations_rpc; }

  std::vector<std::string> List(std::uint16_t cmd, std::string_view scope) const {
    std::vector<std::string> names;
    uvo_impl::RequireReply(rpc().RequestStringList(cmd, names), scope);
    return names;
  }

  // The file `name` of command `cmd`; a failure throws "<failure> [<name>]".
  std::vector<std::uint8_t> Download(std::uint16_t cmd, const std::string& name, std::string_view failure,
                                     std::string_view scope) const {
    std::vector<std::uint8_t> bytes;
    if (!rpc().DownloadFile(cmd, name, bytes).first) {
      throw std::runtime_error(Tagged(scope, Naming(failure, name)));
    }
    return bytes;
  }

  // Reads `source` and uploads it as `name`; `kind` names it in the errors.
  void Upload(std::uint16_t cmd, const fs::path& source, const std::string& name, std::string_view kind,
              std::string_view scope) const {
    const uvo_impl::LoadedFile file = LoadForUpload(source, kind, scope);
    // The CRC computed by LoadFile is sent converted to std::int32_t, alongside the bytes.
    if (!rpc().UploadFile(cmd, name, static_cast<std::int32_t>(file.crc), file.bytes).first) {
      throw std::runtime_error(Tagged(scope, "Failed to upload " + NamingPath(kind, source)));
    }
  }

  // The robot's description, named after its serial number.
  std::vector<std::uint8_t> DownloadDescription(std::string_view scope) const {
    std::vector<std::uint8_t> bytes;
    if (!uvo_impl::DownloadRobotDescription(access, bytes).first) {
      throw std::runtime_error(Tagged(scope, "Failed to obtain URDF"));
    }
    return bytes;
  }

  // A trajectory file listed on the robot.
  std::vector<std::uint8_t> DownloadTrajFile(const std::string& file_name) const {
    constexpr std::string_view kScope = "FileIO::DownloadTrajFile";
    // The name must appear in the robot's trajectory list before any download is tried; a failed
    // list request carries the traj_files_list scope, not DownloadTrajFile's.
    uvo_impl::RequireListed(List(robot_command::kTrajFileList, "FileIO::traj_files_list"), file_name, "trajectory file",
                            kScope);
    return Download(robot_command::kDownloadTrajFile, file_name, "Failed to download trajectory file", kScope);
  }

  uvo_impl::RobotAccess access;
};

FileIO::FileIO(const Robot& robot)
    : pimpl_(std::make_unique<Impl>(uvo_impl::AccessRobot(robot, robot.pimpl_.get(), "FileIO"))) {}

FileIO::~FileIO() = default;

std::vector<std::string> FileIO::projects_list() const {
  return pimpl_->List(robot_command::kProjectList, "FileIO::projects_list");
}

std::vector<std::string> FileIO::traj_files_list() const {
  return pimpl_->List(robot_command::kTrajFileList, "FileIO::traj_files_list");
}

std::string FileIO::DownloadTrajFile(const std::string& file_name) {
  uvo_impl::RequireNoZeroByte(file_name, "FileIO::DownloadTrajFile", "file_name");
  const std::vector<std::uint8_t> bytes = pimpl_->DownloadTrajFile(file_name);
  // The bytes are copied into the string unchanged, zero bytes included.
  return std::string(bytes.begin(), bytes.end());
}

void FileIO::DownloadTrajFile(const std::string& file_name, const std::string& save_dir) {
  constexpr std::string_view kScope = "FileIO::DownloadTrajFile";
  uvo_impl::RequireNoZeroByte(file_name, kScope, "file_name");
  uvo_impl::RequireNoZeroByte(save_dir, kScope, "save_dir");
  // file_name becomes a path component under save_dir, so it must be a plain file name; the
  // overload that returns a string writes nothing and skips this check.
  uvo_impl::RequirePlainFileName(file_name, kScope);
  // Because the download comes before CreateDirectories, a failed request creates no directory.
  const std::vector<std::uint8_t> bytes = pimpl_->DownloadTrajFile(file_name);
  CreateDirectories(save_dir, kScope);
  SaveFile(fs::path(save_dir) / file_name, bytes, kScope);
}

void FileIO::UploadTrajFile(const std::string& file_dir, const std::string& file_name) {
  constexpr std::string_view kScope = "FileIO::UploadTrajFile";
  uvo_impl::RequireNoZeroByte(file_dir, kScope, "file_dir");
  uvo_impl::RequireNoZeroByte(file_name, kScope, "file_name");
  // The local path is file_dir/file_name, while the robot receives only file_name.
  pimpl_->Upload(robot_command::kUploadTrajFile, fs::path(file_dir) / file_name, file_name, "trajectory file", kScope);
}

void FileIO::UploadProject(const std::string& project_dir) {
  constexpr std::string_view kScope = "FileIO::UploadProject";
  // The robot must be idle before anything is read or sent.
  uvo_impl::RequireIdle(*pimpl_->access.robot, kScope);
  uvo_impl::RequireNoZeroByte(project_dir, kScope, "project_dir");
  // The project name is the last component of project_dir: "/work/demo" uploads "demo.proj", then
  // "demo.plan", from that folder.
  const std::string project = fs::path(project_dir).filename().string();
  // The two uploads run in turn; if the .plan upload throws, the .proj file has already been sent.
  for (const char* extension : {".proj", ".plan"}) {
    const std::string name = project + extension;
    pimpl_->Upload(robot_command::kUploadProject, fs::path(project_dir) / name, name, "project file", kScope);
  }
}

void FileIO::DownloadProject(const std::string& project_name, const std::string& save_dir) {
  constexpr std::string_view kScope = "FileIO::DownloadProject";
  uvo_impl::RequireNoZeroByte(project_name, kScope, "project_name");
  uvo_impl::RequireNoZeroByte(save_dir, kScope, "save_dir");
  uvo_impl::RequirePlainFileName(project_name, kScope);
  // Checked against a fresh projects_list request, so an unlisted name throws before any directory
  // is created.
  uvo_impl::RequireListed(projects_list(), project_name, "project", kScope);
  const fs::path project_dir = fs::path(save_dir) / project_name;
  CreateDirectories(project_dir, kScope);
  const fs::path marker = project_dir / ".project";
  for (const char* extension : {".proj", ".plan"}) {
    const std::string name = project_name + extension;
    const std::vector<std::uint8_t> bytes =
        pimpl_->Download(robot_command::kDownloadProject, name, "Failed to download project file", kScope);
    // The marker is removed after each download but before each save, so it is absent whenever the
    // folder may hold a mix of old and new files. On the second pass the removal finds nothing and
    // passes.
    RemoveMarker(marker, kScope);
    SaveFile(project_dir / name, bytes, kScope);
  }
  // Written empty only after both files were saved, marking the folder complete.
  if (!uvo_impl::WriteBytesToFile(marker, {})) {
    throw std::runtime_error(Tagged(kScope, NamingPath("Failed to create marker file", marker)));
  }
}

void FileIO::DownloadCollisionMesh(const std::string& save_dir) {
  constexpr std::string_view kScope = "FileIO::DownloadCollisionMesh";
  uvo_impl::RequireNoZeroByte(save_dir, kScope, "save_dir");
  const std::map<std::string, std::string> meshes =
      uvo_impl::CollisionMeshesOf(pimpl_->DownloadDescription(kScope), pimpl_->access.robot->info().DoF);
  CreateDirectories(save_dir, kScope);
  // Meshes are fetched and saved one at a time in link-name order; a failing download throws after
  // the earlier files were already written.
  for (const auto& [link, mesh] : meshes) {
    // Saved under LocalMeshName rather than the robot's path, so link "base" with mesh
    // "meshes/base_c.dae" lands as save_dir/base.dae.
    const fs::path local_file = fs::path(save_dir) / uvo_impl::LocalMeshName(link, mesh);
    SaveFile(local_file,
             pimpl_->Download(robot_command::kDownloadCollisionMesh, mesh, "Failed to download mesh file", kScope),
             kScope);
    // The logged path has its control characters escaped.
    base::Logger::instance().Debug("[zantic::uvo::FileIO::DownloadCollisionMesh] Saved file [{}]",
                                   base::EscapeControlCharacters(local_file.string()));
  }
}

}  // namespace zantic::uvo
