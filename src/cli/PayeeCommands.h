#pragma once

// payee list: the remembered payees as the payee maintenance screen lists them.

#include "cli/CliEnv.h"

namespace vz::cli {

// One line per payee in list order: account, tab, name, tab, the name of its branch (empty for
// a code no branch has). A missing payee file is an empty list, as at the program's start, but
// it is not created: listing leaves the program directory as it was.
int PayeeList(const TCliEnv& env);

}  // namespace vz::cli
