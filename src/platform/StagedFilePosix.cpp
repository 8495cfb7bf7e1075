#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/MoveIntoPlace.h"
#include "platform/StagedFile.h"

namespace vz::platform {

StagedFile::~StagedFile() {
  Discard();
}

void StagedFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

int StagedFile::Open(const std::filesystem::path& target) {
  Discard();
  target_ = target;
  const std::filesystem::path dir = target.parent_path();
  return CreateUniqueFile(dir.empty() ? std::filesystem::path(".") : dir,
                          "." + target.filename().string() + ".", temp_, fd_);
}

int StagedFile::Commit(mode_t newMode) {
  if (fd_ < 0) {
    return EBADF;
  }
  struct stat old {};
  mode_t mode = ::stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : (newMode & 07777);
  int err = 0;
  if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) {
    err = errno;
  }
  if (::close(fd_) != 0 && err == 0) {
    err = errno;
  }
  fd_ = -1;
  if (err == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) {
    err = errno;
  }
  if (err != 0) {
    Discard();
    return err;
  }
  temp_.clear();
  std::filesystem::path dir = target_.parent_path();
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
  return err != 0 ? err : out.Commit(st.st_mode);
}

}  // namespace vz::platform
