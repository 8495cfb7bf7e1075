/*
 * Unpacks a cabinet through libmspack in three passes. First, every entry name is checked before
 * anything is written. Second, each entry is unpacked into a staged file beside its target, making
 * any missing directories. Third, once all entries unpacked, the staged files are committed and
 * given their stored times. On failure the entries are let go, and the directories it made are
 * removed in reverse order.
 */
#include "updater/CabinetExtract.h"

#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <vector>

#include "platform/StagedFile.h"
#include "updater/SafePath.h"

namespace vz::updater {
namespace {

// Lets unique_ptr destroy the decompressor on every return path, the early ones included.
struct CabDeleter {
  void operator()(mscab_decompressor* d) const { mspack_destroy_cab_decompressor(d); }
};

// One cabinet file on its way out; staged stays null until the second pass reaches it.
struct Entry {
  mscabd_file* file = nullptr;
  std::filesystem::path target;
  std::unique_ptr<platform::StagedFile> staged;
};

// Creates the missing directories of dir, noting each one it made (outermost first).
bool MakeDirectories(const std::filesystem::path& dir, std::vector<std::filesystem::path>& made) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) {
    return true;
  }
  // Fails when dir exists but is not a directory. Otherwise the parent is made first, so for
  // /d/a/b under an existing /d, made ends as /d/a, /d/a/b.
  if (std::filesystem::exists(dir, ec) || !MakeDirectories(dir.parent_path(), made)) {
    return false;
  }
  if (::mkdir(dir.c_str(), 0777) != 0) {
    return false;
  }
  made.push_back(dir);
  return true;
}

// Reads the stored fields as local time: year 2004 and month 1 become tm_year 104 and tm_mon 0.
// With tm_isdst -1, mktime decides daylight saving; nanoseconds are zero.
timespec StoredTime(const mscabd_file& f) {
  std::tm t{};
  t.tm_year = f.date_y - 1900;
  t.tm_mon = f.date_m - 1;
  t.tm_mday = f.date_d;
  t.tm_hour = f.time_h;
  t.tm_min = f.time_m;
  t.tm_sec = f.time_s;
  t.tm_isdst = -1;
  return timespec{std::mktime(&t), 0};
}

}  // namespace

bool ExtractCabinet(const std::filesystem::path& cabinet,
                    const std::filesystem::path& destination) {
  std::unique_ptr<mscab_decompressor, CabDeleter> cab(mspack_create_cab_decompressor(nullptr));
  if (!cab) {
    return false;
  }
  mscabd_cabinet* opened = cab->open(cab.get(), cabinet.c_str());
  if (!opened) {
    return false;
  }
  std::vector<Entry> entries;
  bool ok = true;
  // The loop stops at the first entry with no name or an unsafe one, before any file is staged.
  for (mscabd_file* f = opened->files; f && ok; f = f->next) {
    ok = f->filename != nullptr && IsSafeRelativeName(f->filename);
    if (ok) {
      entries.push_back({f, destination / WithSlashes(f->filename), nullptr});
    }
  }
  std::vector<std::filesystem::path> made;
  for (auto& e : entries) {
    if (!ok) {
      break;
    }
    e.staged = std::make_unique<platform::StagedFile>();
    // The && chain stops at the first failing step, so a file is only unpacked into a staged file
    // that opened.
    ok = MakeDirectories(e.target.parent_path(), made) && e.staged->Open(e.target) == 0 &&
         cab->extract(cab.get(), e.file, e.staged->path().c_str()) == MSPACK_ERR_OK;
  }
  if (ok) {
    for (auto& e : entries) {
      const mode_t mode = (e.file->attribs & MSCAB_ATTRIB_EXEC) ? 0755 : 0644;
      if (e.staged->Commit(mode) != 0) {
        ok = false;
        break;
      }
      const timespec when = StoredTime(*e.file);
      const timespec times[2] = {when, when};
      ::utimensat(AT_FDCWD, e.target.c_str(), times, 0);
    }
  }
  cab->close(cab.get(), opened);
  if (!ok) {
    entries.clear();  // removes the files not yet in place
    // Removed innermost first, so a made parent has lost its made children before its own rmdir.
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      ::rmdir(it->c_str());
    }
  }
  return ok;
}

}  // namespace vz::updater
