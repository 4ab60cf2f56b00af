#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zantic/uvo/export.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo {

/// Moves files between this computer and the robot: trajectory files,
/// projects and the collision meshes of the robot's description.
///
/// On the robot files are known by name; each travels whole in one request,
/// checked by name and CRC-32. Uploads hold at most 1,000,000 bytes. A
/// project is the pair of files `<name>.proj` and `<name>.plan`; locally it lives
/// in a directory named after it. Every operation sends blocking requests (up
/// to three attempts of 2 s each per request) and fetches the lists it needs
/// anew. The Robot must outlive its FileIO.
///
/// A name that becomes a local file (a trajectory file or project downloaded
/// into a folder) must be a plain file name: not empty, not "." or "..",
/// without '/' and without a control character (C0 bytes, DEL, C1 controls
/// in UTF-8 and lone bytes 0x80 to 0x9F). A local path or name that holds a
/// zero byte is refused ("Input parameter [<name>] contains a zero byte")
/// before anything is read, written or sent. Names and paths in exception
/// messages have their control characters escaped ("\x1B"); a name is cut
/// after 256 bytes of escaped text and a path after 4096, the cut marked
/// " [... cut from <size> bytes]".
///
/// Local files are written whole into a new file beside the old one, which
/// is renamed over it once complete: a failed write (a full disk, a file-size
/// limit) leaves an existing file as it was and nothing partial under its
/// name. A replaced file keeps its permission bits, owner and group; a
/// symbolic link is followed and the file it names replaced; hard links to
/// the old file keep the old content. An existing file must be writable by
/// the caller. Where its folder takes no new file, or its owner cannot be kept
/// (another user's file), it is rewritten in place, and a failure may then
/// leave it partly written. A target that is not a regular file (a named
/// pipe, a socket, a device, a folder) is refused ("Failed to save file
/// [...]") without being opened for writing, so that no call waits for the
/// reader of a pipe.
class ZANTIC_UVO_API FileIO {
 public:
  /// Keeps a share of the robot's connection; sends nothing.
  /// @throws std::runtime_error  `robot` has no implementation ("pimpl of
  ///         Robot instance is empty") or no connection ("Failed to access
  ///         Robot instance").
  explicit FileIO(const Robot& robot);

  virtual ~FileIO();
  /// Not copyable (nor movable).
  FileIO(const FileIO&) = delete;
  /// Not assignable.
  FileIO& operator=(const FileIO&) = delete;

  /// The names of the projects stored on the robot, in the robot's order.
  /// Blocking request.
  /// @throws std::runtime_error  "No reply from the robot".
  [[nodiscard]] std::vector<std::string> projects_list() const;

  /// The names of the trajectory files stored on the robot. Blocking request.
  /// @throws std::runtime_error  "No reply from the robot".
  [[nodiscard]] std::vector<std::string> traj_files_list() const;

  /// The contents of the trajectory file `file_name`, byte for byte.
  /// Blocking requests: the list, then the file.
  /// @throws std::invalid_argument  `file_name` contains a zero byte or is not
  ///         in traj_files_list() (nothing sent).
  /// @throws std::runtime_error  The list could not be fetched (the error of
  ///         traj_files_list()), or the download failed, arrived under another
  ///         name or with a wrong CRC-32 ("Failed to download trajectory file
  ///         [...]").
  std::string DownloadTrajFile(const std::string& file_name);

  /// Downloads the trajectory file `file_name` into `save_dir` / `file_name`,
  /// creating `save_dir` and its parents. Nothing is written locally unless
  /// the download succeeded; success means the file was written and flushed
  /// completely.
  /// @throws std::invalid_argument  `file_name` or `save_dir` contains a zero
  ///         byte, `file_name` is not a plain file name ("Invalid file name
  ///         [...]"), both before any request, or `file_name` is not in
  ///         traj_files_list().
  /// @throws std::runtime_error  As DownloadTrajFile(file_name), or the local
  ///         file could not be written or is no regular file ("Failed to save
  ///         file [...]").
  /// @throws std::filesystem::filesystem_error  `save_dir` cannot be created
  ///         ("Failed to create directory [...]").
  void DownloadTrajFile(const std::string& file_name, const std::string& save_dir);

  /// Uploads the local file `file_dir` / `file_name` as the trajectory file
  /// `file_name`. Blocking request. The size is checked before the file is read.
  /// @throws std::invalid_argument  `file_dir` or `file_name` contains a zero
  ///         byte, or the source is not a readable regular file ("Failed to load
  ///         trajectory file [...]"); nothing sent.
  /// @throws std::length_error  The source holds more than 1,000,000 bytes
  ///         (nothing sent).
  /// @throws std::runtime_error  "Failed to upload trajectory file [...]".
  void UploadTrajFile(const std::string& file_dir, const std::string& file_name);

  /// Uploads the project in the directory `project_dir`: the project's name P
  /// is the directory's last path component, and the files P.proj, then
  /// P.plan in it are uploaded under those names (two blocking requests). A
  /// failure with the second file leaves the first uploaded.
  /// @throws std::logic_error  The robot is not in Mode::IDLE (checked first).
  /// @throws std::invalid_argument  `project_dir` contains a zero byte
  ///         (nothing sent), or a project file is not a readable regular file
  ///         ("Failed to load project file [...]").
  /// @throws std::length_error  A project file holds more than 1,000,000 bytes.
  /// @throws std::runtime_error  "Failed to upload project file [...]".
  void UploadProject(const std::string& project_dir);

  /// Downloads the project `project_name` into the directory `save_dir` /
  /// `project_name` (created with its parents): its .proj and .plan files and
  /// an empty marker file ".project", written last. An existing marker is
  /// removed before the first file is written, so a download that fails part
  /// way never leaves a folder that looks complete. Blocking requests.
  /// @throws std::invalid_argument  `project_name` or `save_dir` contains a
  ///         zero byte, `project_name` is not a plain file name ("Invalid file
  ///         name [...]"), both before any request, or `project_name` is not
  ///         in projects_list().
  /// @throws std::runtime_error  The list could not be fetched, a download
  ///         failed ("Failed to download project file [...]"), a local file
  ///         could not be written ("Failed to save file [...]", "Failed to
  ///         remove marker file [...]", "Failed to create marker file [...]").
  /// @throws std::filesystem::filesystem_error  The directory cannot be created.
  void DownloadProject(const std::string& project_name, const std::string& save_dir);

  /// Downloads the collision mesh of every link of the robot's description
  /// into `save_dir` (created with its parents), one file per link named
  /// after the link with the mesh file's extension ("link3.stl"). Links
  /// without a mesh collision geometry produce no file, and a description of
  /// more than 2 × DoF + 32 links is refused, so at most that many files are
  /// written. Blocking requests: the description, then one per link.
  /// @throws std::invalid_argument  `save_dir` contains a zero byte (nothing
  ///         sent).
  /// @throws std::runtime_error  The description could not be fetched
  ///         ("Failed to obtain URDF"), has an element of more than 64
  ///         attributes ("The URDF obtained from server has an element with
  ///         more than [64] attributes") or a numeric character reference of
  ///         more than 32 bytes ("The URDF obtained from server has a
  ///         character reference of more than [32] bytes"), both checked
  ///         before it is parsed, lists
  ///         too many links ("The URDF obtained from server lists [n] links,
  ///         expecting at most [m]"; nothing written then), could not be
  ///         parsed, has no `<robot>` element, holds a
  ///         link without a name, a link with a mesh whose name is not a plain
  ///         file name, or two links whose local files would have the same
  ///         name ("Invalid link contained in URDF"; nothing written then), a
  ///         mesh download failed or a file could not be written.
  /// @throws std::filesystem::filesystem_error  `save_dir` cannot be created.
  void DownloadCollisionMesh(const std::string& save_dir);

  /// The implementation behind the handle; opaque to user programs.
  class Impl;

 private:
  std::unique_ptr<Impl> pimpl_;
};

}  // namespace zantic::uvo
