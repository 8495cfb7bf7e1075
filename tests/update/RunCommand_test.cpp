#include "update/RunCommand.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/TestSupport.h"

namespace vz {
namespace {

namespace fs = std::filesystem;

TEST(RunCommandTest, StartsTheProgramDirectlyWithoutAShellAndReportsWhatCannotStart) {
  test::ScratchDir dir;
  // The program is named in another letter case and with "\" between names, as a control file
  // would name it.
  fs::create_symlink("/usr/bin/touch", dir / "Touch");
  const fs::path marker = dir / "done; echo x";
  std::string program = PathToGbk(dir.path());
  for (char& c : program)
    if (c == '/')
      c = '\\';
  const std::string line = program + "\\TOUCH \"" + marker.string() + "\"";

  ASSERT_EQ(StartCommandLine(line), 0);
  for (int i = 0; i < 500 && !fs::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(fs::exists(marker)) << "the argument arrived whole, shell characters included";

  EXPECT_EQ(StartCommandLine(program + "\\missing.exe -x"), ENOENT);
  EXPECT_EQ(StartCommandLine("   "), ENOENT);
  EXPECT_EQ(StartCommandLine("no-such-program-on-the-path"), ENOENT);
}

}  // namespace
}  // namespace vz
