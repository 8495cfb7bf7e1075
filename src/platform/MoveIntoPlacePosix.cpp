/*
 * Moves a finished file over a target so the target is never missing or partial. MoveIntoPlace
 * first tries a plain rename and flushes the directory. Only when source and target lie on
 * different file systems does CopyAcross run. It copies into a uniquely named file beside the
 * target, giving it the source's permission bits, then flushes, renames it over the target,
 * flushes the directory and only then removes the source. That temporary file is listed with
 * RegisterPendingFile while it exists, so an interrupting signal deletes it. The exported helpers
 * let callers build their own temporary files the same way.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "platform/MoveIntoPlace.h"
#include "platform/PendingFiles.h"

namespace vz::platform {
namespace {

// Twelve characters, each one of 62 drawn from std::random_device, so the name of a file beside
// the target cannot be predicted.
std::string RandomSuffix() {
  static constexpr char kDigits[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::random_device device;
  std::string suffix;
  for (int i = 0; i < 12; ++i)
    suffix += kDigits[device() % (sizeof kDigits - 1)];
  return suffix;
}

// Copies the source into `fd`; returns 0 or errno.
int CopyInto(const std::filesystem::path& source, int fd) {
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return errno;
  char buffer[1 << 16];
  int err = 0;
  // A read interrupted by a signal is retried; any other read or write error ends the loop with
  // that errno.
  while (err == 0) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0) {
      if (errno != EINTR)
        err = errno;
      continue;
    }
    if (n == 0)
      break;
    err = WriteToFile(fd, buffer, static_cast<size_t>(n));
  }
  ::close(in);
  return err;
}

void SyncDirectory(const std::filesystem::path& directory) {
  // An empty parent path means a bare file name in the working directory, hence ".". Failures here
  // are ignored because the rename has already happened.
  int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

int CopyAcross(const std::filesystem::path& source, const std::filesystem::path& target) {
  std::filesystem::path temp;
  int fd = -1;
  // A short name: a target name of the longest length allowed still leaves room for it.
  if (int err = CreateUniqueFile(target.parent_path(), ".vz-", temp, fd))
    return err;
  // Registered before any byte is written, so a signal during the copy removes the partial file; a
  // -1 slot from a full table is ignored by ForgetPendingFile.
  const int pending = RegisterPendingFile(temp);
  int err = CopyInto(source, fd);
  struct stat st {};
  if (err == 0 && ::stat(source.c_str(), &st) == 0)
    ::fchmod(fd, st.st_mode & 07777);
  if (err == 0 && ::fsync(fd) != 0)
    err = errno;
  // A close error is reported only when nothing failed before it.
  if (::close(fd) != 0 && err == 0)
    err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
    err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    ForgetPendingFile(pending);
    return err;
  }
  ForgetPendingFile(pending);
  // The source is removed only after the rename and the directory flush, so a failure up to here
  // leaves it in place.
  SyncDirectory(target.parent_path());
  ::unlink(source.c_str());
  return 0;
}

}  // namespace

int WriteToFile(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int SyncAndClose(int fd) {
  int err = ::fsync(fd) != 0 ? errno : 0;
  if (::close(fd) != 0 && err == 0)
    err = errno;
  return err;
}

void CloseFile(int fd) {
  ::close(fd);
}

int RemoveFile(const std::filesystem::path& path) {
  // A file that is already absent counts as removed, so repeated clean-up returns 0.
  return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

int CreateUniqueFile(const std::filesystem::path& directory, std::string_view prefix,
                     std::filesystem::path& path, int& fd) {
  fd = -1;
  // Only a name collision (EEXIST) leads to another attempt, up to 100; any other error is
  // returned at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = directory / (std::string(prefix) + RandomSuffix());
    int opened =
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (opened >= 0) {
      fd = opened;
      path = std::move(candidate);
      return 0;
    }
    if (errno != EEXIST)
      return errno;
  }
  return EEXIST;
}

void StartWriteBack(int fd) {
#ifdef __linux__
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}

int MoveIntoPlace(const std::filesystem::path& source, const std::filesystem::path& target) {
  struct stat st {};
  // lstat looks at a link itself, so only a real directory is refused; a link at the target is
  // replaced like a file.
  if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return EISDIR;
  if (::rename(source.c_str(), target.c_str()) == 0) {
    SyncDirectory(target.parent_path());
    return 0;
  }
  // EXDEV means the two paths are on different file systems, the only case that takes the copy
  // path.
  if (errno != EXDEV)
    return errno;
  return CopyAcross(source, target);
}

}  // namespace vz::platform
