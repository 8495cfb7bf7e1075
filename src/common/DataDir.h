#pragma once

// Which directory the program keeps its data files in. A copy the user can write to (unpacked
// by the user, or a build's program directory) keeps them beside its executable. An installed
// copy that the user may not write to (under /opt, owned by root) keeps them in a directory of
// the user's own, seeded from the files shipped beside the executable, so the payee file can be
// written and a data update can replace files.

#include <filesystem>
#include <span>

namespace vz {

// The name of the per-user directory inside the user's data folder.
inline constexpr const char* UserDataFolderName = "vavodozidirarer";

// The data files that may ship beside the executable (the payee file too, for a copy handed out
// with a list already in it).
std::span<const char* const> ShippedDataFileNames();

// exeDir when exeDirWritable. Otherwise userDataHome / UserDataFolderName, created when missing
// (with its parents) and given a copy of every shipped data file of exeDir that it lacks; a file
// already there is never replaced. Raises vz::Error naming the directory or file that could not
// be made.
std::filesystem::path ChooseDataDir(const std::filesystem::path& exeDir, bool exeDirWritable,
                                    const std::filesystem::path& userDataHome);

}  // namespace vz
