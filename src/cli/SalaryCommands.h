#pragma once

// salary check / salary build: a standard salary file or a workbook through the salary editor's
// sheet, its check and its summary, and the salary payment file it saves.

#include <filesystem>

#include "cli/CliEnv.h"

namespace vz::cli {

// Fills a sheet from input as an import does and checks it: the summary and ExitOk, or the
// check's message and ExitCheckFailed; with all, every fault one per line instead of the first.
// Errors are raised.
int SalaryCheck(const TCliEnv& env, const std::filesystem::path& input, bool all = false);

// As SalaryCheck, then writes the salary payment file to output (empty: the default name
// "代发工资_..." in the current directory, which replaces an existing file only with force);
// prints the summary and the path written. An output that is the input file (by any path) is
// refused before anything is read.
int SalaryBuild(const TCliEnv& env, const std::filesystem::path& input,
                const std::filesystem::path& output, bool force = false);

}  // namespace vz::cli
