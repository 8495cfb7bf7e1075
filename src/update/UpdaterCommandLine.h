#pragma once

// The updater's command line. Parameters are separated by blanks; a parameter that contains a
// blank travels in double quotes, which are removed when it is read; a backslash means nothing
// special, so a directory ending in "\" or "/" may stand right before a closing quote.
//
//   1  process id of the program, decimal
//   2  "L" with logging, "X" without
//   3  full path of the program to start again, or "null"
//   4  its parameters; a single blank means none
//   5  the directory holding the components, with its trailing separator
//   6+ the component names, as the control file's "appcomps" gives them
//
// The same splitting serves every command line the update starts without a shell.

#include <string>
#include <string_view>
#include <vector>

namespace vz {

// text in double quotes when it contains a blank, else unchanged.
std::string QuoteIfBlank(std::string_view text);

// Splits a command line into its parameters: blanks and tabs outside double quotes separate
// them, every double quote switches quoting on or off and is dropped, "" gives an empty
// parameter. The first parameter of a command line is the program.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

struct UpdaterJob {
  long long processId = 0;
  bool logging = false;
  std::string programDir;      // the program's directory, as the updater's working directory
  std::string appName;         // the program's file name relative to programDir
  std::string appParams;       // " " or empty for none
  std::string componentDir;    // where the components lie (the temporary directory)
  std::string appComponents;   // blank-separated names, passed on as they stand
  bool restartProgram = true;  // false: "null", the updater starts nothing when it is done
};

// The program to start again: programDir and appName joined by one "/" (never doubled); a "\"
// of appName stands for "/". An appName that already starts with programDir is taken whole.
std::string RestartProgramPath(std::string_view programDir, std::string_view appName);

// The updater's parameters as one command line: id, " L " or " X ", the quoted-if-blank program
// path, a blank, the quoted-if-blank parameters (" " when empty, so it is sent as a quoted
// blank), a blank, the component directory with a trailing "/" in double quotes, a blank, and
// the component names.
std::string BuildUpdaterParameters(const UpdaterJob& job);

// The parameters the updater starts the program with, from parameter 4: none when it is a single
// blank (or empty or blanks only), otherwise the whole text as one parameter.
std::vector<std::string> RestartParameters(std::string_view appParams);

}  // namespace vz
