#pragma once

#include <filesystem>

namespace vz::updater {

// Unpacks every file of the cabinet into destination, in the sub-directory stored with it
// (missing directories are created) and with its stored date and time. All or nothing: every
// entry is checked first, and a cabinet with an absolute entry, a drive letter or a ".." part
// writes nothing; each file is unpacked under a temporary name and the files take their places
// only when all of them unpacked. A file it replaces keeps its permission bits. Returns false
// when the cabinet could not be unpacked as a whole.
bool ExtractCabinet(const std::filesystem::path& cabinet, const std::filesystem::path& destination);

}  // namespace vz::updater
