#pragma once

// The handoff file "UPDATER.INI" in the documents folder: the one value the program hands the
// updater besides its command line, the log file name (section "CONFIG", key "LOGFILENAME").
// The program writes it; the updater reads and deletes it.

#include <filesystem>
#include <string>
#include <string_view>

namespace vz {

inline constexpr const char* HandoffFileName = "UPDATER.INI";
inline constexpr const char* DefaultUpdateLogName = "UPDATE.LOG";

// Writes documentsDir/UPDATER.INI. Raises "Cannot create file ..." when it cannot.
void WriteHandoffFile(const std::filesystem::path& documentsDir, std::string_view logFileName);

// Reads LOGFILENAME from documentsDir/UPDATER.INI ("UPDATE.LOG" when the file or the value is
// missing or empty) and deletes the file.
std::string TakeHandoffLogFileName(const std::filesystem::path& documentsDir);

}  // namespace vz
