// Fuzzes the version information reader over whole file bytes (PE, ELF, anything) and over a
// bare VS_VERSIONINFO block, with the queries GetFileVersion and the update checks make.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/VersionInfo.h"

namespace {

void Exercise(const vz::VersionInfo& info) {
  std::string key = info.TranslationKey();
  (void)info.QueryText("\\StringFileInfo\\" + key + "\\FileVersion");
  (void)info.QueryValue("\\");
  (void)info.FixedFileVersion();
  (void)info.FixedProductVersion();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto info = vz::VersionInfo::FromFileBytes(bytes)) {
    Exercise(*info);
  }
  if (auto info = vz::VersionInfo::Parse(bytes)) {
    Exercise(*info);
  }
  return 0;
}
