/*
 * Writes a replacement file beside its target and moves it into place only once it is complete.
 * Open creates and registers the temporary file, the caller writes through fd(), and Commit sets
 * the mode, flushes, renames and flushes the directory. Discard runs from the destructor and on
 * any Commit failure, and closes and removes whatever is still staged. CopyFileStaged drives this
 * sequence for a whole file.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/MoveIntoPlace.h"
#include "platform/PendingFiles.h"
#include "platform/StagedFile.h"

namespace vz::platform {
namespace {

// Renames from to to unless to exists (EEXIST then), in one step where the system can.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
  // A single call, so the existence test and the rename cannot be separated.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  // EINVAL or ENOSYS mean the kernel or file system lacks the flag, so the link route below is
  // tried; any other error is final.
  if (errno != EINVAL && errno != ENOSYS) {
    return errno;
  }
#endif
  // A file system without that rename: a link never replaces either.
  if (::link(from.c_str(), to.c_str()) != 0) {
    return errno;
  }
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

StagedFile::~StagedFile() {
  Discard();
}

// Each step checks and resets its own field, so a second call, or a call after a successful
// Commit, closes and unlinks nothing again.
void StagedFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  ForgetPendingFile(pending_);
  pending_ = -1;
}

int StagedFile::Open(const std::filesystem::path& target) {
  Discard();
  target_ = target;
  const std::filesystem::path dir = target.parent_path();
  // A short name of its own, not the target's name with something added: a target name of the
  // longest length a directory allows must still have room for its temporary file.
  int err = CreateUniqueFile(dir.empty() ? std::filesystem::path(".") : dir, ".vz-", temp_, fd_);
  // Registered so that an end by signal still removes the file; pending_ keeps the handle that
  // ForgetPendingFile needs later.
  if (err == 0) {
    pending_ = RegisterPendingFile(temp_);
  }
  return err;
}

int StagedFile::Commit(std::optional<mode_t> newMode, bool replace) {
  if (fd_ < 0) {
    return EBADF;
  }
  struct stat old {};
  std::optional<mode_t> mode = newMode;
  // An existing target's mode wins over newMode: a target with mode 0755 and newMode 0600 gives
  // the new file 0755. With neither, the mode stays as created.
  if (::stat(target_.c_str(), &old) == 0) {
    mode = old.st_mode;
  }
  int err = 0;
  if (mode && ::fchmod(fd_, *mode & 0777) != 0) {
    err = errno;
  }
  if (err == 0 && ::fsync(fd_) != 0) {
    err = errno;
  }
  // Closed even after an earlier failure; the first error is the one reported.
  if (::close(fd_) != 0 && err == 0) {
    err = errno;
  }
  fd_ = -1;
  if (err == 0) {
    err = replace ? (::rename(temp_.c_str(), target_.c_str()) == 0 ? 0 : errno)
                  : RenameNoReplace(temp_, target_);
  }
  if (err != 0) {
    Discard();
    return err;
  }
  // Cleared so the destructor's Discard leaves the path alone now that the file lives under the
  // target's name.
  temp_.clear();
  ForgetPendingFile(pending_);
  pending_ = -1;
  std::filesystem::path dir = target_.parent_path();
  // The directory is flushed so the rename itself survives a crash. The rename has already taken
  // effect here, so this step's outcome does not change the result.
  int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return 0;
}

int CopyFileStaged(const std::filesystem::path& source, const std::filesystem::path& target) {
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    return errno;
  }
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = S_ISREG(st.st_mode) ? errno : EINVAL;
    ::close(in);
    return err;
  }
  StagedFile out;
  // If Open fails, err is set and the copy loop never runs.
  int err = out.Open(target);
  char buffer[1 << 16];
  while (err == 0) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0) {
      if (errno != EINTR) {
        err = errno;
      }
      continue;
    }
    if (n == 0) {
      break;
    }
    // A short write leaves done below n, so the rest of the chunk is written again from where it
    // stopped; EINTR retries.
    for (ssize_t done = 0; err == 0 && done < n;) {
      ssize_t w = ::write(out.fd(), buffer + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno != EINTR) {
          err = errno;
        }
        continue;
      }
      done += w;
    }
  }
  ::close(in);
  // The source's mode matters only for a new target, because Commit prefers an existing target's
  // bits. On an error, out's destructor removes the temporary file.
  return err != 0 ? err : out.Commit(st.st_mode);
}

}  // namespace vz::platform
