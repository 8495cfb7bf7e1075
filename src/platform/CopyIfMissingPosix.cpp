/*
 * Seeds a target file from a source only when nothing exists at the target path. The content goes
 * into a hidden temporary file beside the target, is synced, and is then hard-linked into place,
 * so the target appears complete or not at all. Descriptor closes descriptors on every early
 * return, and CopyContent moves the bytes.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/CopyIfMissing.h"

namespace vz::platform {

namespace {

// Closes a descriptor when it goes; keeps the first errno of the work.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over so it can be closed by hand and a failure of that close can be
  // reported.
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

int CopyContent(int in, int out) {
  char buffer[65536];
  while (true) {
    ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (got == 0) {
      return 0;
    }
    // A short write leaves the rest of the chunk for the next write, and EINTR retries the same
    // write.
    for (ssize_t done = 0; done < got;) {
      ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) {
          continue;
        }
        return errno;
      }
      done += put;
    }
  }
}

}  // namespace

int CopyFileIfMissing(const std::filesystem::path& from, const std::filesystem::path& target) {
  struct stat existing {};
  // lstat counts even a dangling symbolic link as present, so a link at the target is never
  // replaced.
  if (::lstat(target.c_str(), &existing) == 0) {
    return 0;
  }
  Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) {
    return errno;
  }
  std::filesystem::path dir = target.parent_path();
  std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  Descriptor out(::mkostemp(temp.data(), O_CLOEXEC));
  if (out.get() < 0) {
    return errno;
  }
  int error = CopyContent(in.get(), out.get());
  if (error == 0 && ::fsync(out.get()) != 0) {
    error = errno;
  }
  if (::close(out.release()) != 0 && error == 0) {
    error = errno;
  }
  // link() never replaces: a file the user made meanwhile wins, and ours is dropped.
  if (error == 0 && ::link(temp.c_str(), target.c_str()) != 0 && errno != EEXIST) {
    error = errno;
  }
  ::unlink(temp.c_str());
  if (error == 0) {
    Descriptor dirFd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0) {
      ::fsync(dirFd.get());
    }
  }
  return error;
}

}  // namespace vz::platform
