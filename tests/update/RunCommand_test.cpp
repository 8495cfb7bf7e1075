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

TEST(RunCommandTest, SplitsAtBlanksOutsideDoubleQuotesAndKeepsBackslashes) {
  const struct {
    const char* line;
    std::vector<std::string> parts;
  } cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"tool.exe", {"tool.exe"}},
      {"  tool.exe   -a\t-b  ", {"tool.exe", "-a", "-b"}},
      {"\"C:\\Program Files\\App\\App.exe\" -x", {"C:\\Program Files\\App\\App.exe", "-x"}},
      // A trailing backslash before the closing quote does not swallow it.
      {"copy \"C:\\Temp\\\" next", {"copy", "C:\\Temp\\", "next"}},
      {"a\"b c\"d", {"ab cd"}},
      {"tool \"\" x", {"tool", "", "x"}},
      {"tool \"unclosed arg", {"tool", "unclosed arg"}},
      {"run a;rm -rf x|y $(z)", {"run", "a;rm", "-rf", "x|y", "$(z)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitCommandLine(c.line), c.parts);
  }
  // GBK passes byte for byte; a trail byte 0x5C is no backslash of any meaning here anyway.
  const std::string gbk = test::G("程序.exe 参数");
  EXPECT_EQ(SplitCommandLine(gbk),
            (std::vector<std::string>{test::G("程序.exe"), test::G("参数")}));
}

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
