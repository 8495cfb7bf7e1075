#pragma once

// Command lines of an update control file ("runbefore", "runafter"), started without a shell:
// the text is split into the program and its arguments and the program is started directly, so
// nothing in it is ever read as shell syntax. The text is split as the updater's command line
// is (SplitCommandLine of UpdaterCommandLine.h): blanks separate, double quotes group and are
// dropped, a backslash means nothing special.

#include <string_view>

namespace vz {

// Starts a GBK command line of a control file (prefixes already expanded) detached, without
// waiting: its first part is the program, a control file path ("\" between names, found
// without regard to ASCII letter case as ControlPathToLocal does), the other parts its
// arguments. Returns 0, or the errno value of why it could not be started (ENOENT for an empty
// command line).
int StartCommandLine(std::string_view commandLine);

}  // namespace vz
