/*
 * Copies each regular file directly inside the source data folder into the fresh scratch
 * directory.
 */
#include "ProgramDir.h"

namespace vz::test {

ProgramDir::ProgramDir() {
  for (const auto& entry : std::filesystem::directory_iterator(SourceDataDir())) {
    if (entry.is_regular_file()) {
      std::filesystem::copy_file(entry.path(), path() / entry.path().filename());
    }
  }
}

}  // namespace vz::test
