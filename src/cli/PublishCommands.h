#pragma once

// The bank's side of updates: update keygen, update sign and update publish.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliEnv.h"

namespace vz::cli {

// True for the verbs of this unit ("keygen", "sign", "publish").
bool IsPublishVerb(std::string_view verb);

// Runs "update " + verb with the words after the verb. usage is called with the reason when the
// words do not fit the command; it must not return.
//   keygen SECRETFILE PUBLICFILE   a new key pair; prints the public key's line
//   sign CONTROLFILE SECRETFILE    writes CONTROLFILE.sig; prints its path
//   publish DIR BASEURL [-o CONTROLFILE] [--app NAME]...
//                                  writes the control file; prints "file", name and address
//                                  for each file, then "control" and the control file's path
int PublishCommand(const TCliEnv& env, std::string_view verb, const std::vector<std::string>& words,
                   const std::function<void(const std::string& reason)>& usage);

}  // namespace vz::cli
