#pragma once

// A scratch program directory for GUI tests: a copy of the shipped data files (data/ of the
// source tree), which a test may then break or replace file by file.

#include <filesystem>

#include "support/TestSupport.h"

namespace vz::test {

class ProgramDir : public ScratchDir {
 public:
  ProgramDir();
};

}  // namespace vz::test
