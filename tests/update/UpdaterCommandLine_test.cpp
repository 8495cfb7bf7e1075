/*
 * Checks how the command line handed to the updater is built and read back: BuildUpdaterParameters
 * turns a job into one line, and SplitCommandLine must split that line into exactly the expected
 * parameters, so the builder's quoting and the reader's splitting agree. RestartParameters decides
 * what the program is started again with.
 */
#include "update/UpdaterCommandLine.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using Params = std::vector<std::string>;

// Across the cases: the program path is quoted only when it holds a blank and its backslashes
// become slashes; appparam is quoted when empty (sent as a blank) or holding a blank; the temp
// directory is always quoted and ends in exactly one slash; components go unquoted, so a blank
// among them splits them.
TEST(UpdaterCommandLine, BuildsTheParametersTheUpdaterReadsBack) {
  const struct {
    const char* what;
    UpdaterJob job;
    const char* line;
    Params read;
  } cases[] = {
      {"blank in the program path, no appparam",
       {1234, false, "/opt/Program Files/App", "App", " ", "/tmp/", "App_new"},
       "1234 X \"/opt/Program Files/App/App\" \" \" \"/tmp/\" App_new",
       {"1234", "X", "/opt/Program Files/App/App", " ", "/tmp/", "App_new"}},
      {"empty appparam travels as a quoted blank; separator not doubled",
       {7, true, "/opt/app/", "bin\\app", "", "/tmp", "a_NEW b.cab"},
       "7 L /opt/app/bin/app \" \" \"/tmp/\" a_NEW b.cab",
       {"7", "L", "/opt/app/bin/app", " ", "/tmp/", "a_NEW", "b.cab"}},
      {"-x -y stays one parameter; blank in the component directory",
       {42, false, "/opt/app", "app", "-x -y", "/home/u/my temp/", "app_NEW"},
       "42 X /opt/app/app \"-x -y\" \"/home/u/my temp/\" app_NEW",
       {"42", "X", "/opt/app/app", "-x -y", "/home/u/my temp/", "app_NEW"}},
      {"single parameter without blank is not quoted",
       {9, false, "/a", "b", "-q", "/t/", ""},
       "9 X /a/b -q \"/t/\" ",
       {"9", "X", "/a/b", "-q", "/t/"}},
      {"an expanded {APP} in the program name is not put in front twice",
       {3, false, "/opt/app", "/opt/app\\bin\\app", "", "/t/", "app_new"},
       "3 X /opt/app/bin/app \" \" \"/t/\" app_new",
       {"3", "X", "/opt/app/bin/app", " ", "/t/", "app_new"}},
      {"nothing to start again: the program path is null",
       {5, true, "/opt/app", "app", " ", "/tmp/", "app_new", false},
       "5 L null \" \" \"/tmp/\" app_new",
       {"5", "L", "null", " ", "/tmp/", "app_new"}},
  };
  // Each case is checked twice, the exact line built and then its split, so a quoting change on
  // either side shows up.
  for (const auto& c : cases) {
    const std::string line = BuildUpdaterParameters(c.job);
    EXPECT_EQ(line, c.line) << c.what;
    EXPECT_EQ(SplitCommandLine(line), c.read) << c.what;
  }
}

TEST(UpdaterCommandLine, SplitsLikeTheUpdaterReadsItsCommandLine) {
  const struct {
    const char* line;
    Params params;
  } cases[] = {
      // A backslash before the closing quote does not swallow the quote.
      {"1 X \"C:\\Program Files\\App\\App.exe\" \" \" \"C:\\Temp\\\" App.exe_new",
       {"1", "X", "C:\\Program Files\\App\\App.exe", " ", "C:\\Temp\\", "App.exe_new"}},
      {"  a\t b   ", {"a", "b"}},
      {"\"\" x", {"", "x"}},
      {"pre\"fix mid\"dle", {"prefix middle"}},
      {"\"unclosed quote", {"unclosed quote"}},
      {"", {}},
      {"prog -x -y", {"prog", "-x", "-y"}},
  };
  for (const auto& c : cases) {
    // Quotes group blanks and are dropped even mid-word; tabs separate like blanks; empty quotes
    // make an empty parameter; an unclosed quote runs to the end; an empty line gives no
    // parameters.
    EXPECT_EQ(SplitCommandLine(c.line), c.params) << c.line;
  }
}

TEST(UpdaterCommandLine, RestartParametersAreNoneOrOneWholeParameter) {
  // Empty or blank-only appparam means no parameters; anything else, blanks included, is passed as
  // one parameter, so "-x -y" is not split.
  EXPECT_EQ(RestartParameters(" "), Params{});
  EXPECT_EQ(RestartParameters(""), Params{});
  EXPECT_EQ(RestartParameters("-x -y"), Params{"-x -y"});
  EXPECT_EQ(RestartParameters("-q"), Params{"-q"});
}

}  // namespace
}  // namespace vz
