#pragma once

// branch search / branch show: the branch list as the bank branch search dialog and the
// transfer editor see it.

#include <string_view>

#include "cli/CliEnv.h"

namespace vz::cli {

// The branches whose names hold every keyword ("+" between them), in file order: code, tab,
// name. No match prints nothing and is ExitOk.
int BranchSearch(const TCliEnv& env, std::string_view keywordsUtf8);

// The names of the branch with this code, its bank type, city and province, one per line (an
// empty line where the reference lists have no entry); ExitCheckFailed when no branch has it.
int BranchShow(const TCliEnv& env, std::string_view codeUtf8);

}  // namespace vz::cli
