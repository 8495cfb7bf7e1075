#pragma once

// Expanding SZDD ("MS COMPRESS") files with libmspack.

#include <filesystem>

namespace vz {

// Expands source into target. The output goes to a staged file beside target and replaces it
// only when its length equals the length in the source's header: a truncated or damaged image
// never leaves a half-written target. mode gives the permission bits of a new target (a file
// it replaces keeps its own). Raises vz::Error with the reason.
void ExpandSzddFile(const std::filesystem::path& source, const std::filesystem::path& target,
                    unsigned mode = 0644);

}  // namespace vz
