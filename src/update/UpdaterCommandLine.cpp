/*
 * Builds and reads the updater's blank-separated command line. BuildUpdaterParameters joins the
 * job's fields, taking the restart path from RestartProgramPath and quoting through QuoteIfBlank.
 * SplitCommandLine drops those quotes again, and RestartParameters turns the fourth parameter back
 * into the program's arguments.
 */
#include "update/UpdaterCommandLine.h"

#include <algorithm>

namespace vz {

std::string QuoteIfBlank(std::string_view text) {
  // Only a blank triggers quoting, not a tab: "a b" becomes "\"a b\"".
  if (text.find(' ') == std::string_view::npos) {
    return std::string(text);
  }
  return "\"" + std::string(text) + "\"";
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> params;
  std::string current;
  bool inParam = false;
  bool quoted = false;
  for (char c : commandLine) {
    if (!quoted && (c == ' ' || c == '\t')) {
      if (inParam) {
        params.push_back(std::move(current));
        current.clear();
        inParam = false;
      }
      continue;
    }
    inParam = true;
    // A quote marks a parameter as started even when no characters follow, so a "" b splits into
    // "a", "", "b".
    if (c == '"') {
      quoted = !quoted;
    } else {
      current += c;
    }
  }
  if (inParam) {
    params.push_back(std::move(current));
  }
  return params;
}

std::string RestartProgramPath(std::string_view programDir, std::string_view appName) {
  std::string name(appName);
  std::replace(name.begin(), name.end(), '\\', '/');
  std::string path(programDir);
  // "{APP}\x" in the control file arrives expanded: already the whole path.
  std::string dir = path;
  if (dir.empty() || dir.back() != '/') {
    dir += '/';
  }
  // The name must be longer than the directory: with dir "/opt/app/", the name "/opt/app/bin/x" is
  // returned unchanged.
  if (name.size() > dir.size() && name.compare(0, dir.size(), dir) == 0) {
    return name;
  }
  // "/opt/" with "/x" and "/opt" with "x" both give "/opt/x".
  if (!path.empty() && path.back() == '/' && !name.empty() && name.front() == '/') {
    name.erase(0, 1);
  } else if ((path.empty() || path.back() != '/') && (name.empty() || name.front() != '/')) {
    path += '/';
  }
  return path + name;
}

std::string BuildUpdaterParameters(const UpdaterJob& job) {
  std::string dir = job.componentDir;
  if (dir.empty() || dir.back() != '/') {
    dir += '/';
  }
  // An empty parameter string becomes " ", which QuoteIfBlank sends as a quoted blank.
  const std::string params = job.appParams.empty() ? std::string(" ") : job.appParams;
  return std::to_string(job.processId) + (job.logging ? " L " : " X ") +
         (job.restartProgram ? QuoteIfBlank(RestartProgramPath(job.programDir, job.appName))
                             : std::string("null")) +
         " " + QuoteIfBlank(params) + " \"" + dir + "\" " + job.appComponents;
}

std::vector<std::string> RestartParameters(std::string_view appParams) {
  if (appParams.find_first_not_of(' ') == std::string_view::npos) {
    return {};
  }
  return {std::string(appParams)};
}

}  // namespace vz
