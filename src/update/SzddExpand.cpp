/*
 * Expands an SZDD file with libmspack's SZDD decompressor into a staged file beside the target,
 * and commits it only after checking its size on disk against the header's length. The
 * decompressor is held by a unique_ptr whose deleter destroys it on every exit, including the
 * throws from Fail and RaiseCannotCreate. The header opened from it is closed by hand before any
 * throw that follows the open.
 */
#include "update/SzddExpand.h"

#include <mspack.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "common/Errors.h"
#include "common/Gbk.h"
#include "platform/StagedFile.h"

namespace vz {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& source, const std::string& why) {
  throw Error("Cannot expand file \"" + PathToGbk(source) + "\". " + why);
}

struct SzddDecompressorDeleter {
  void operator()(msszdd_decompressor* d) const { mspack_destroy_szdd_decompressor(d); }
};

}  // namespace

void ExpandSzddFile(const std::filesystem::path& source, const std::filesystem::path& target,
                    unsigned mode) {
  std::unique_ptr<msszdd_decompressor, SzddDecompressorDeleter> lz(
      mspack_create_szdd_decompressor(nullptr));
  if (!lz) {
    Fail(source, "The expander cannot be set up.");
  }
  msszddd_header* header = lz->open(lz.get(), source.c_str());
  if (!header) {
    const int err = lz->last_error(lz.get());
    Fail(source, err == MSPACK_ERR_OPEN ? "The file cannot be opened."
                                        : "It is not a compressed (SZDD) file.");
  }
  // Taken before close, because the header belongs to the decompressor and is gone once lz->close
  // runs.
  const off_t expected = header->length;
  platform::StagedFile out;
  if (int err = out.Open(target); err != 0) {
    lz->close(lz.get(), header);
    RaiseCannotCreate(target, err);
  }
  const int result = lz->extract(lz.get(), header, out.path().c_str());
  lz->close(lz.get(), header);
  // The size is read back from disk, because extract returns only an error code.
  struct stat st {};
  if (result != MSPACK_ERR_OK || ::stat(out.path().c_str(), &st) != 0) {
    Fail(source, "Its compressed data is damaged.");
  }
  // For example, a header length of 1000 with 600 bytes written fails here, and the target stays
  // as it was.
  if (st.st_size != expected) {
    Fail(source, "It is damaged or cut short: it expands to " + std::to_string(st.st_size) +
                     " bytes instead of " + std::to_string(expected) + ".");
  }
  if (int err = out.Commit(static_cast<mode_t>(mode)); err != 0) {
    RaiseCannotCreate(target, err);
  }
}

}  // namespace vz
