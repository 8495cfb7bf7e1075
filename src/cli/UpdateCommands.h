#pragma once

// update check and update apply: what an update would fetch, and the unattended update itself,
// from a control file on disk or on the bank's server.

#include <filesystem>
#include <string>

#include "cli/CliEnv.h"

namespace vz::cli {

// Where the control file comes from.
struct TUpdateSource {
  enum class Kind {
    File,         // a control file on disk
    Address,      // an http(s) address
    ProgramUrl,   // --app: the program update's address from the update settings file
    DataFileUrl,  // --data: the data file update's address from the update settings file
  };
  Kind kind = Kind::File;
  std::string text;  // File and Address: the argument as given (UTF-8)
};

struct TUpdateOptions {
  TUpdateSource Source;
  bool StatusLines = false;       // check: every status message on standard error
  bool Yes = false;               // apply: answer the control file's questions with Yes
  std::filesystem::path LogFile;  // the engine's log file; empty: no log
};

// A source word: --app and --data, an address by its scheme, anything else a file.
TUpdateSource UpdateSourceOf(const std::string& word);

// Decides what the update would fetch and prints, tab-separated: "update" and the result's
// name; "current" and "new" with the two sides compared (the versions, or the local and server
// dates as "yyyy-mm-dd hh:nn:ss"; empty when no check set them); "description" and the update's
// "descr"; then one "file" line per entry still to fetch: file name, local target path (empty
// without a target directory), description and the flags M (mandatory) and H (hidden), or "-".
// "APP" is the data directory. A file is read as it is; an address is fetched through the update
// engine, and when it cannot be, the engine's messages go to standard error (ExitError). With
// StatusLines every status message goes to standard error as "status", number, text.
// ExitCheckFailed when no update is announced.
int UpdateCheck(const TCliEnv& env, const TUpdateOptions& options);

// The data file update without a window, from an address (not a File source): messages, pages
// and texts of the control file go to standard error, its questions and licence count as
// answered Yes only with options.Yes, and every entry still out of date is fetched, with progress
// on standard error. Standard output lists each file put in place ("placed", name, path) and
// each file of the program left for the updater ("component", name, path), or says "nothing to
// do" or "declined". Files of the program are handed to the updater, which installs them once
// this process has ended and starts nothing. ExitOk when the update was applied,
// ExitCheckFailed when there was nothing to do or a question was declined, ExitError when
// something failed (a failed download is named by its address; no updater is started).
int UpdateApply(const TCliEnv& env, const TUpdateOptions& options);

}  // namespace vz::cli
