/*
 * Splits a control-file command line into program and arguments, maps the program to a local path
 * and each argument through GbkToPath, and starts it detached.
 */
#include "update/RunCommand.h"

#include <cerrno>
#include <string>
#include <vector>

#include "common/Gbk.h"
#include "platform/Processes.h"
#include "update/LocalPaths.h"
#include "update/UpdaterCommandLine.h"

namespace vz {

int StartCommandLine(std::string_view commandLine) {
  const std::vector<std::string> parts = SplitCommandLine(commandLine);
  // A split with no parts, or an empty first part, names no program, so ENOENT is returned as for
  // an empty line.
  if (parts.empty() || parts.front().empty())
    return ENOENT;
  std::vector<std::string> arguments;
  for (size_t i = 1; i < parts.size(); ++i)
    arguments.push_back(GbkToPath(parts[i]).string());
  return platform::StartDetached(ControlPathToLocal(parts.front()), arguments);
}

}  // namespace vz
