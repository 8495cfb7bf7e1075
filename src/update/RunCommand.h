#pragma once

// Command lines of an update control file ("runbefore", "runafter"), started without a shell:
// the text is split into the program and its arguments and the program is started directly, so
// nothing in it is ever read as shell syntax.

#include <string>
#include <string_view>
#include <vector>

namespace vz {

// Splits a command line the way the updater's command line is read: blanks (spaces and tabs)
// separate the parts; a double quote starts or ends a quoted stretch in which blanks belong to
// the part, and is itself removed; a backslash has no special meaning ("C:\Temp\" in double
// quotes is C:\Temp\). "" gives an empty part. GBK text passes byte for byte: neither a blank
// nor a double quote can be the trail byte of a double-byte character.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Starts a GBK command line of a control file (prefixes already expanded) detached, without
// waiting: its first part is the program, a control file path ("\" between names, found
// without regard to ASCII letter case as ControlPathToLocal does), the other parts its
// arguments. Returns 0, or the errno value of why it could not be started (ENOENT for an empty
// command line).
int StartCommandLine(std::string_view commandLine);

}  // namespace vz
