#include "update/UpdaterImage.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/Errors.h"
#include "platform/StagedFile.h"
#include "update/Szdd.h"
#include "update/SzddExpand.h"

// Defined by the source the build generates for executables that carry the updater; weak, so
// that an executable without it links and sees a null address.
extern "C" {
__attribute__((weak)) extern const unsigned char vz_updater_image_begin[];
__attribute__((weak)) extern const unsigned char vz_updater_image_end[];
}

namespace vz {

std::string_view EmbeddedUpdaterImage() {
  if (vz_updater_image_begin == nullptr || vz_updater_image_end == nullptr) {
    return {};
  }
  const auto* begin = reinterpret_cast<const char*>(vz_updater_image_begin);
  return std::string_view(begin,
                          static_cast<size_t>(vz_updater_image_end - vz_updater_image_begin));
}

std::filesystem::path WriteUpdater(const std::filesystem::path& tempDir, std::string_view image) {
  if (image.empty()) {
    throw Error("This program carries no updater (resource \"" + std::string(UpdaterImageName) +
                "\"), so its files cannot be updated.");
  }
  const std::string packedName = "updater.ex_";
  const std::filesystem::path packed = tempDir / packedName;
  {
    // Staged and renamed: the temporary directory is shared, so nothing there is written through
    // a name another user may have planted.
    platform::StagedFile out;
    int err = out.Open(packed);
    for (size_t done = 0; err == 0 && done < image.size();) {
      ssize_t n = ::write(out.fd(), image.data() + done, image.size() - done);
      if (n < 0) {
        err = errno == EINTR ? 0 : errno;
        continue;
      }
      done += static_cast<size_t>(n);
    }
    if (err != 0 || (err = out.Commit(0600)) != 0) {
      RaiseCannotCreate(packed, err);
    }
  }
  auto header = ParseSzddHeader(image);
  const std::filesystem::path expanded =
      tempDir / SzddExpandedName(packedName, header ? header->missingChar : 0);
  try {
    if (expanded == packed) {
      throw Error("The updater image \"" + packed.string() + "\" names no expanded file.");
    }
    ExpandSzddFile(packed, expanded, 0700);
  } catch (...) {
    ::unlink(packed.c_str());
    throw;
  }
  ::unlink(packed.c_str());
  // A file replaced keeps its old permission bits; the updater must run in any case.
  std::error_code ec;
  std::filesystem::permissions(expanded, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  return expanded;
}

std::filesystem::path WriteUpdater(const std::filesystem::path& tempDir) {
  return WriteUpdater(tempDir, EmbeddedUpdaterImage());
}

}  // namespace vz
