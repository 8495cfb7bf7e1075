#pragma once

// The update log: status lines with their date, number and codes, and the file they go to.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/UtilLib.h"

namespace vz {

// "dd/mm/yyyy hh:nn:ss : [number] text (Status:status) (Error:error)", with dateSeparator and
// timeSeparator in the places of "/" and ":" of the date and time.
std::string FormatStatusLogLine(const DateTime& when, char dateSeparator, char timeSeparator,
                                int number, std::string_view text, int statusCode, int errorCode);

// The log file of a log file name: the name itself when it holds "\", "/" or ":" (a control
// file style path, "\" between names), else the user's documents folder + the name.
std::filesystem::path LogFilePath(std::string_view logFileName);

// Appends the line and a CR LF to the file, creating it when it is missing. Raises "Cannot
// create file ..." when the file cannot be written.
void AppendLogLine(const std::filesystem::path& path, std::string_view line);

}  // namespace vz
