/*
 * POSIX forms of the platform file helpers: reading only regular files under a size cap, and
 * writing through temporary files that are moved or hard-linked into place. Failures come back as
 * errno values or NotRegularFile. ReplaceFileContent resolves symbolic links itself before it
 * hands the real target to StagedFile, and CreateNewFile relies on link() refusing a name that is
 * already taken.
 */
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/Files.h"
#include "platform/MoveIntoPlace.h"
#include "platform/StagedFile.h"

namespace vz::platform {
namespace {

int KindFailure(mode_t mode) {
  return S_ISDIR(mode) ? EISDIR : NotRegularFile;
}

// The file a chain of symbolic links ends at (the path itself when it is none); the last link
// may name a file not yet there. ELOOP for a chain that does not end.
int FollowLinks(const std::filesystem::path& path, std::filesystem::path& result) {
  result = path;
  // At most 40 links are followed; a longer or circular chain gives ELOOP.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(result.c_str(), &st) != 0) {
      return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISLNK(st.st_mode)) {
      return 0;
    }
    std::string link(PATH_MAX, '\0');
    ssize_t n = ::readlink(result.c_str(), link.data(), link.size());
    if (n < 0) {
      return errno;
    }
    link.resize(static_cast<size_t>(n));
    std::filesystem::path next(link);
    // A relative link is read from the directory that holds the link: /d/a pointing to b gives
    // /d/b.
    result = next.is_absolute() ? next : result.parent_path() / next;
  }
  return ELOOP;
}

}  // namespace

int OpenRegularFile(const std::filesystem::path& path, int& fd, size_t* size) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer before fstat could say what it is.
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return errno;
  }
  struct stat st {};
  int err = 0;
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (!S_ISREG(st.st_mode)) {
    err = KindFailure(st.st_mode);
  } else {
    if (size) {
      *size = static_cast<size_t>(st.st_size);
    }
    // Once the file is known to be regular, O_NONBLOCK is cleared so that later reads block as
    // usual.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      err = errno;
    }
  }
  if (err != 0) {
    ::close(fd);
    fd = -1;
  }
  return err;
}

int ReadFromFile(int fd, char* to, size_t most, size_t& got) {
  got = 0;
  while (true) {
    // A read cut off by a signal is retried; a short read is returned as it is, not completed.
    ssize_t n = ::read(fd, to, most);
    if (n >= 0) {
      got = static_cast<size_t>(n);
      return 0;
    }
    if (errno != EINTR) {
      return errno;
    }
  }
}

int RewindFile(int fd) {
  return ::lseek(fd, 0, SEEK_SET) == 0 ? 0 : errno;
}

int SeekFile(int fd, size_t offset) {
  // An offset beyond off_t's range is refused rather than cast to a negative position.
  if (offset > static_cast<size_t>(std::numeric_limits<off_t>::max())) {
    return EINVAL;
  }
  const auto at = static_cast<off_t>(offset);
  return ::lseek(fd, at, SEEK_SET) == at ? 0 : errno;
}

void CloseInputFile(int fd) {
  ::close(fd);
}

int ReadOpenFile(int fd, std::string& bytes, size_t maxBytes) {
  bytes.clear();
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    return errno;
  }
  off_t here = ::lseek(fd, 0, SEEK_CUR);
  // A file known to hold more than the cap from here on is refused before anything is read. A file
  // with no size, or an unknown position, is left to the read loop.
  if (st.st_size > 0 && here >= 0 && here <= st.st_size &&
      static_cast<unsigned long long>(st.st_size - here) > maxBytes) {
    return EFBIG;
  }
  // Straight into the string, sized by fstat with a byte to spare for the read that finds the
  // end; more room only if the file grew meanwhile (or fstat knows no size), never past the cap.
  size_t size = 0;
  size_t expected = st.st_size > here && here >= 0 ? static_cast<size_t>(st.st_size - here) : 0;
  bytes.resize(expected > 0 ? expected + 1 : size_t{1} << 16);
  while (true) {
    // Example: 1000 bytes left gives a 1001-byte buffer, and the read after 1000 bytes finds the
    // end with room to spare. If the file grew, the full buffer doubles, but never past maxBytes +
    // 1, and a full buffer already over maxBytes gives EFBIG. The check after the loop catches a
    // first buffer that was already larger than the cap.
    if (size == bytes.size()) {
      if (size > maxBytes) {
        bytes.clear();
        return EFBIG;
      }
      bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
    }
    ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      int err = errno;
      bytes.clear();
      return err;
    }
    if (n == 0) {
      break;
    }
    size += static_cast<size_t>(n);
  }
  if (size > maxBytes) {
    bytes.clear();
    return EFBIG;
  }
  bytes.resize(size);
  return 0;
}

int ReadWholeFile(const std::filesystem::path& path, std::string& bytes, size_t maxBytes) {
  bytes.clear();
  int fd = -1;
  if (int err = OpenRegularFile(path, fd)) {
    return err;
  }
  int err = ReadOpenFile(fd, bytes, maxBytes);
  ::close(fd);
  return err;
}

int ReplaceFileContent(const std::filesystem::path& path, std::string_view bytes, bool replace) {
  std::filesystem::path target;
  if (int err = FollowLinks(path, target)) {
    return err;
  }
  struct stat st {};
  bool exists = ::lstat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    return KindFailure(st.st_mode);
  }
  if (exists && !replace) {
    return EEXIST;
  }
  // Only the mode bits are looked at, not whether this process could write to the file.
  if (exists && (st.st_mode & S_IWUSR) == 0) {
    return EACCES;
  }
  StagedFile staged;
  if (int err = staged.Open(target)) {
    return err;
  }
  if (int err = WriteToFile(staged.fd(), bytes.data(), bytes.size())) {
    return err;
  }
  return staged.Commit(std::nullopt, replace);
}

int CreateEmptyFileIfMissing(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    // An existing entry of any kind, a symbolic link included, counts as success.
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
  // The mode is narrowed on the descriptor before any byte is written.
  int err = privateFile && ::fchmod(fd, 0600) != 0 ? errno : 0;
  if (err == 0) {
    err = WriteToFile(fd, bytes.data(), bytes.size());
  }
  if (err == 0) {
    // A failed write closes without a sync; the temporary file is unlinked below either way.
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

int IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b, bool& same) {
  same = false;
  struct stat sa {
  }, sb{};
  // stat follows symbolic links, so a link and the file it names compare as the same.
  if (::stat(a.c_str(), &sa) != 0) {
    return errno == ENOENT ? 0 : errno;
  }
  if (::stat(b.c_str(), &sb) != 0) {
    return errno == ENOENT ? 0 : errno;
  }
  same = sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return 0;
}

}  // namespace vz::platform
