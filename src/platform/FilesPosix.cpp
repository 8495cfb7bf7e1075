#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Files.h"
#include "platform/MoveIntoPlace.h"

namespace vz::platform {

int ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return errno;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return err;
  }
  // Straight into the string, sized by fstat with a byte to spare for the read that finds the
  // end; more room only if the file grew meanwhile (or fstat knows no size).
  size_t size = 0;
  bytes.resize(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : size_t{1} << 16);
  while (true) {
    if (size == bytes.size()) {
      bytes.resize(bytes.size() * 2);
    }
    ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      int err = errno;
      ::close(fd);
      bytes.clear();
      return err;
    }
    if (n == 0) {
      break;
    }
    size += static_cast<size_t>(n);
  }
  bytes.resize(size);
  ::close(fd);
  return 0;
}

int ReplaceFileContent(const std::filesystem::path& path, std::string_view bytes) {
  struct stat st {};
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    return EISDIR;
  }
  if (exists && (st.st_mode & S_IWUSR) == 0) {
    return EACCES;
  }
  std::filesystem::path temp = path;
  temp += ".tmp" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                  exists ? (st.st_mode & 07777) : 0666);
  if (fd < 0) {
    return errno;
  }
  int err = 0;
  size_t done = 0;
  while (err == 0 && done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno != EINTR) {
        err = errno;
      }
      continue;
    }
    done += static_cast<size_t>(n);
  }
  if (err == 0 && ::fsync(fd) != 0) {
    err = errno;
  }
  if (::close(fd) != 0 && err == 0) {
    err = errno;
  }
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) {
    err = errno;
  }
  if (err != 0) {
    ::unlink(temp.c_str());
  }
  return err;
}

int CreateEmptyFileIfMissing(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    return errno == EEXIST ? 0 : errno;
  }
  ::close(fd);
  return 0;
}

int CreateNewFile(const std::filesystem::path& path, std::string_view bytes, bool privateFile) {
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) {
    dir = ".";
  }
  std::filesystem::path temp;
  int fd = -1;
  if (int err = CreateUniqueFile(dir, ".new", temp, fd)) {
    return err;
  }
  int err = privateFile && ::fchmod(fd, 0600) != 0 ? errno : 0;
  if (err == 0) {
    err = WriteToFile(fd, bytes.data(), bytes.size());
  }
  if (err == 0) {
    err = SyncAndClose(fd);
  } else {
    CloseFile(fd);
  }
  // link() gives the name only when nobody has it, so an existing file is never replaced.
  if (err == 0 && ::link(temp.c_str(), path.c_str()) != 0) {
    err = errno;
  }
  ::unlink(temp.c_str());
  return err;
}

}  // namespace vz::platform
