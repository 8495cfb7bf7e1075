#pragma once

// The update log: where it lives and how its lines look. The engine and the updater write the
// same file.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/UtilLib.h"

namespace vz {

// The log file: logFileName itself when it holds "\", "/" or ":" (a "\" standing for "/"),
// else documentsDir + "/" + logFileName.
std::filesystem::path UpdateLogPath(const std::filesystem::path& documentsDir,
                                    std::string_view logFileName);

// "dd/mm/yyyy hh:nn:ss", the pattern that starts every dated line of the log, with the user's
// separators in the places of "/" and ":" where the caller knows them.
std::string FormatLogTime(const DateTime& when, char dateSeparator = '/', char timeSeparator = ':');

// A status line of the engine: the time as above, " : [", the number, "] ", the text,
// " (Status:", the status code, ") (Error:", the error code, ")".
std::string FormatStatusLogLine(const DateTime& when, char dateSeparator, char timeSeparator,
                                int number, std::string_view text, int statusCode, int errorCode);

// Appends line and a line end to the log, creating the file when it is missing. Returns 0 or an
// errno value.
int AppendLogLine(const std::filesystem::path& logFile, std::string_view line);

}  // namespace vz
