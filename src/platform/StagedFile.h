#pragma once

// A new file that takes a target's place only when it is complete: it is written under a
// temporary name in the target's directory (created exclusively, with a short unpredictable name,
// never through a link, with the permission bits the umask allows), flushed, and renamed over the
// target. Until then the target keeps its old content; a staged file that is never committed is
// removed, also when SIGINT, SIGTERM or SIGHUP ends the program meanwhile.

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace vz::platform {

class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates the temporary file beside target. Returns 0 or an errno value.
  int Open(const std::filesystem::path& target);
  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return temp_; }

  // Flushes the file, gives it the read, write and execute bits of the file it replaces (newMode
  // when there is none, else those the umask gave it; never set-user-ID, set-group-ID or sticky),
  // renames it over the target, flushes the directory. With replace false an existing target is
  // left alone and EEXIST returned. Returns 0 or an errno value; on failure the target is as it
  // was and the temporary file is gone.
  int Commit(std::optional<mode_t> newMode = std::nullopt, bool replace = true);

 private:
  void Discard();

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  int pending_ = -1;
};

// Copies source to target through a staged file. A file it replaces keeps its permission bits;
// a new one gets the source's. Returns 0 or an errno value.
int CopyFileStaged(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace vz::platform
