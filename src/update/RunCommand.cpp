#include "update/RunCommand.h"

#include <cerrno>

#include "common/Gbk.h"
#include "platform/DetachedProcess.h"
#include "update/LocalPaths.h"

namespace vz {

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> parts;
  std::string part;
  bool inPart = false;
  bool quoted = false;
  for (char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      inPart = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inPart)
        parts.push_back(std::move(part));
      part.clear();
      inPart = false;
    } else {
      part += c;
      inPart = true;
    }
  }
  if (inPart)
    parts.push_back(std::move(part));
  return parts;
}

int StartCommandLine(std::string_view commandLine) {
  const std::vector<std::string> parts = SplitCommandLine(commandLine);
  if (parts.empty() || parts.front().empty())
    return ENOENT;
  std::vector<std::string> arguments;
  for (size_t i = 1; i < parts.size(); ++i)
    arguments.push_back(GbkToPath(parts[i]).string());
  return platform::StartDetached(ControlPathToLocal(parts.front()), arguments);
}

}  // namespace vz
