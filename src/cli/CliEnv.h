#pragma once

// What every command of the command-line companion is given: the directory of the data files
// and the output.

#include <filesystem>

#include "cli/CliOutput.h"

namespace vz::cli {

struct TCliEnv {
  std::filesystem::path DataDir;  // the program directory, or --data-dir
  TCliOutput& Out;
};

}  // namespace vz::cli
