#pragma once

// The updater carried inside the program: resource "UPD", the updater executable compressed as
// SZDD. The build links it into the program (see cmake/UpdaterImage.cmake); an executable built
// without it has an empty image.

#include <filesystem>
#include <string_view>

namespace vz {

inline constexpr const char* UpdaterImageName = "UPD";

// The bytes of resource "UPD" of the running executable; empty when it carries none.
std::string_view EmbeddedUpdaterImage();

// Writes image unchanged to tempDir/"updater.ex_", expands it there under the name its header
// gives ("updater.exe"), executable by its owner, and deletes "updater.ex_". The expanded file
// replaces an old one only when its length equals the length in the header. Returns the path
// of the expanded updater. Raises vz::Error (nothing is left that could be started) when the
// image is missing, short or damaged, or a file cannot be written.
std::filesystem::path WriteUpdater(const std::filesystem::path& tempDir, std::string_view image);

// The same with the running executable's own image.
std::filesystem::path WriteUpdater(const std::filesystem::path& tempDir);

}  // namespace vz
