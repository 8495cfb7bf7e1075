#pragma once

// transfer check / transfer show: a batch transfer file read as the transfer editor imports it.

#include <filesystem>

#include "cli/CliEnv.h"

namespace vz::cli {

// Reads the file and runs the batch check: each line of its message (without the leading line
// break); ExitOk when the check passes, ExitCheckFailed when it fails. With all, every fault of
// the records comes first, one per line ("第R行,C列,message"), and any of them fails too.
// Errors are raised.
int TransferCheck(const TCliEnv& env, const std::filesystem::path& file, bool all = false);

// One line per record: number, amount in screen form, account, name, bank name, purpose,
// separated by tabs.
int TransferShow(const TCliEnv& env, const std::filesystem::path& file);

}  // namespace vz::cli
