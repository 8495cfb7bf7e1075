// vavodozidirarer-cli: the salary and transfer checks and files of the program, without a
// window, for scripts. Arguments, dispatch and exit statuses; the commands live in their units.

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/BranchCommands.h"
#include "cli/CliEnv.h"
#include "cli/CliOutput.h"
#include "cli/PayeeCommands.h"
#include "cli/PublishCommands.h"
#include "cli/SalaryCommands.h"
#include "cli/TransferCommands.h"
#include "cli/UpdateCommands.h"
#include "common/Errors.h"
#include "common/UtilLib.h"
#include "platform/Platform.h"

namespace vz::cli {
namespace {

// This text is printed in full for --help and after every usage error. Its list of commands and
// its exit-status section describe what Dispatch and ExitStatus do, so a new command or status
// needs a matching entry here.
constexpr std::string_view kUsage =
    "Usage: vavodozidirarer-cli [--data-dir DIR] [--gbk] COMMAND ...\n"
    "\n"
    "Commands:\n"
    "  salary check [--all] INPUT      check a standard salary file (.txt and others) or a\n"
    "                                  workbook (.xls, .xlsx, .csv, .tsv); print the summary,\n"
    "                                  or the first fault (--all: every fault, one per line)\n"
    "  salary build [--force] INPUT [-o OUTPUT]\n"
    "                                  check, then write the salary payment file to OUTPUT or\n"
    "                                  under the editor's default name in the current directory;\n"
    "                                  a file of that name is not replaced (status 2) unless\n"
    "                                  --force is given; OUTPUT must not be INPUT\n"
    "  transfer check [--all] FILE     run the batch check on a batch transfer file (--all:\n"
    "                                  every faulty field of the records first, one per line)\n"
    "  transfer show FILE              one line per record: number, amount, account, name,\n"
    "                                  bank, purpose (tab-separated)\n"
    "  branch search KEYWORDS          branches whose names hold every keyword (\"+\" between\n"
    "                                  them): code and name\n"
    "  branch show CODE                names of the branch, its bank type, city and province\n"
    "  payee list                      remembered payees: account, name, branch\n"
    "  update check [--status] [--log FILE] SOURCE\n"
    "                                  what an update from this control file would fetch:\n"
    "                                  result, versions, description, one line per file\n"
    "                                  (--status: the status messages on standard error)\n"
    "  update apply [--yes] [--log FILE] SOURCE\n"
    "                                  fetch and put in place every file still out of date,\n"
    "                                  without a window; the control file's questions and\n"
    "                                  licence count as answered Yes only with --yes; files\n"
    "                                  of the program go to the updater, which installs them\n"
    "                                  once this command has ended\n"
    "  update keygen SECRETFILE PUBLICFILE\n"
    "                                  make a key pair for signing control files; PUBLICFILE\n"
    "                                  holds the line to add to UpdateKeys.txt\n"
    "  update sign CONTROLFILE SECRETFILE\n"
    "                                  sign a control file into CONTROLFILE.sig\n"
    "  update publish DIR BASEURL [-o CONTROLFILE] [--app NAME]...\n"
    "                                  write a control file (default DIR/update.inf) for the\n"
    "                                  files of DIR, served from BASEURL; --app NAME: a file\n"
    "                                  of the program, published as NAME_new for the updater\n"
    "\n"
    "  SOURCE is a control file (check only), an http or https address, --app (the\n"
    "  program update's address) or --data (the data file update's address) from\n"
    "  Update.ini. --log FILE writes the update's status messages to FILE.\n"
    "\n"
    "Options:\n"
    "  --data-dir DIR  read the data files from DIR instead of the program directory\n"
    "  --gbk           write GBK bytes instead of UTF-8\n"
    "  --help          show this text\n"
    "  --version       show the program's version\n"
    "\n"
    "Exit status: 0 success; 1 the input fails the check (or no branch has the code, or\n"
    "no update is announced, or update apply had nothing to do or was declined);\n"
    "2 an error (a file that cannot be read or written, a malformed line, bad usage, a\n"
    "control file or an update file that cannot be fetched).\n";

// Kept apart from vz::Error so Main can tell bad arguments, which get the reason plus the usage
// text, from a command's own failure, which gets the message only; both exit with ExitError.
class UsageError : public std::exception {
 public:
  explicit UsageError(std::string reason) : reason_(std::move(reason)) {}
  const char* what() const noexcept override { return reason_.c_str(); }

 private:
  std::string reason_;
};

// The words after the command group and its verb, with exactly count operands.
void ExpectOperands(const std::vector<std::string>& operands, size_t count,
                    std::string_view command) {
  if (operands.size() < count) {
    throw UsageError(std::string(command) + ": missing operand");
  }
  // Example: with operands {a, b} and a count of 1, operands[count] is b, the first word too many,
  // and it is named in the message.
  if (operands.size() > count) {
    throw UsageError(std::string(command) + ": unexpected operand '" + operands[count] + "'");
  }
}

// update check and update apply: the source (a file, an address, --app or --data) and options.
int RunUpdateCommand(const TCliEnv& env, const std::string& command,
                     const std::vector<std::string>& words) {
  // Only apply accepts --yes and only check accepts --status; the other command's option falls
  // through to the unknown-option branch below.
  const bool apply = command == "update apply";
  TUpdateOptions options;
  std::vector<std::string> sources;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (!apply && word == "--status") {
      options.StatusLines = true;
    } else if (apply && word == "--yes") {
      options.Yes = true;
    } else if (word == "--log" || word.starts_with("--log=")) {
      // --log FILE takes the next word and --log=FILE takes the rest of the same word. A trailing
      // --log, or --log= with nothing after it, leaves file empty, which is a usage error.
      const std::string file = word == "--log" ? (i + 1 < words.size() ? words[++i] : "")
                                               : word.substr(std::string_view("--log=").size());
      if (file.empty()) {
        throw UsageError(command + ": --log needs a file name");
      }
      options.LogFile = file;
    } else if (word.starts_with("--") && word != "--app" && word != "--data") {
      throw UsageError(command + ": unknown option '" + word + "'");
    } else {
      sources.push_back(word);
    }
  }
  // Exactly one source word is allowed, whatever the options around it; UpdateSourceOf turns it
  // into a TUpdateSource.
  ExpectOperands(sources, 1, command);
  options.Source = UpdateSourceOf(sources[0]);
  if (apply) {
    // apply refuses a local control file; only check accepts a source of kind File.
    if (options.Source.kind == TUpdateSource::Kind::File) {
      throw UsageError(command +
                       ": the control file must be an http or https address, --app "
                       "or --data");
    }
    return UpdateApply(env, options);
  }
  return UpdateCheck(env, options);
}

int RunSalaryBuild(const TCliEnv& env, const std::vector<std::string>& words) {
  std::vector<std::string> operands;
  std::filesystem::path output;
  bool haveOutput = false;
  bool force = false;
  for (size_t i = 0; i < words.size(); ++i) {
    // Options and the input may come in any order after the verb.
    if (words[i] == "--force") {
      force = true;
    } else if (words[i] == "-o") {
      if (i + 1 >= words.size()) {
        throw UsageError("salary build: -o needs a file name");
      }
      // A second -o is rejected instead of quietly replacing the first.
      if (haveOutput) {
        throw UsageError("salary build: -o given twice");
      }
      output = words[++i];
      haveOutput = true;
      // An empty word after -o (an empty string passed in by a script) counts as a missing name.
      if (output.empty()) {
        throw UsageError("salary build: -o needs a file name");
      }
    } else {
      operands.push_back(words[i]);
    }
  }
  ExpectOperands(operands, 1, "salary build");
  // output stays an empty path when -o was not given.
  return SalaryBuild(env, operands[0], output, force);
}

// Takes the option "--all" out of a check's words; true when it was there.
bool TakeAllOption(std::vector<std::string>& operands) {
  // Only the first --all is taken out; a second one stays among the operands, and ExpectOperands
  // then reports it as unexpected.
  auto all = std::find(operands.begin(), operands.end(), "--all");
  if (all == operands.end()) {
    return false;
  }
  operands.erase(all);
  return true;
}

int Dispatch(const TCliEnv& env, const std::vector<std::string>& args) {
  // With a single word, an unknown group is named as unknown and a known group is reported as
  // lacking its verb. Example: "payee" alone gives "payee: missing subcommand", while "foo" gives
  // "unknown command 'foo'".
  if (args.size() < 2) {
    if (args.size() == 1 && args[0] != "salary" && args[0] != "transfer" && args[0] != "branch" &&
        args[0] != "payee" && args[0] != "update") {
      throw UsageError("unknown command '" + args[0] + "'");
    }
    throw UsageError(args.empty() ? "missing command" : args[0] + ": missing subcommand");
  }
  // The group and the verb joined by a space select the command, for example "salary check"; the
  // words after them are its operands and options.
  const std::string command = args[0] + " " + args[1];
  std::vector<std::string> operands(args.begin() + 2, args.end());
  if (command == "salary check") {
    // --all may stand before or after the file name.
    bool all = TakeAllOption(operands);
    ExpectOperands(operands, 1, command);
    return SalaryCheck(env, operands[0], all);
  }
  if (command == "salary build") {
    return RunSalaryBuild(env, operands);
  }
  if (command == "transfer check") {
    bool all = TakeAllOption(operands);
    ExpectOperands(operands, 1, command);
    return TransferCheck(env, operands[0], all);
  }
  if (command == "transfer show") {
    ExpectOperands(operands, 1, command);
    return TransferShow(env, operands[0]);
  }
  if (command == "branch search") {
    ExpectOperands(operands, 1, command);
    return BranchSearch(env, operands[0]);
  }
  if (command == "branch show") {
    ExpectOperands(operands, 1, command);
    return BranchShow(env, operands[0]);
  }
  if (command == "payee list") {
    ExpectOperands(operands, 0, command);
    return PayeeList(env);
  }
  if (command == "update check" || command == "update apply") {
    return RunUpdateCommand(env, command, operands);
  }
  // Any other update verb that IsPublishVerb accepts goes to PublishCommand. That function reports
  // bad usage through the callback, which throws UsageError so Main prints the reason together
  // with the usage text.
  if (args[0] == "update" && IsPublishVerb(args[1])) {
    return PublishCommand(env, args[1], operands,
                          [](const std::string& r) { throw UsageError(r); });
  }
  throw UsageError("unknown command '" + command + "'");
}

int Main(int argc, char** argv) {
  // argv[0] is the program name and is skipped. With argc of 0 the range is argv..argv, an empty
  // list, so nothing past argv is read.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::filesystem::path dataDir;
  bool haveDataDir = false;
  bool gbk = false;
  bool help = false;
  bool version = false;
  // next ends at the first word that does not start with "-"; the command starts there. A lone "-"
  // counts as an option and is reported as unknown.
  size_t next = 0;
  std::string usageProblem;
  // Options come before the command; the first other word starts it.
  for (; next < args.size() && args[next].starts_with("-"); ++next) {
    const std::string& option = args[next];
    if (option == "--gbk") {
      gbk = true;
    } else if (option == "--help" || option == "-h") {
      help = true;
    } else if (option == "--version") {
      version = true;
    } else if (option == "--data-dir" || option.starts_with("--data-dir=")) {
      std::string value;
      if (option == "--data-dir") {
        if (next + 1 >= args.size()) {
          usageProblem = "--data-dir needs a directory";
          break;
        }
        value = args[++next];
      } else {
        value = option.substr(std::string_view("--data-dir=").size());
      }
      if (value.empty()) {
        usageProblem = "--data-dir needs a directory";
        break;
      }
      dataDir = value;
      haveDataDir = true;
    } else {
      // A problem stops the scan but is not thrown yet. It is raised inside the try below, and it
      // also cancels --help and --version, which both require usageProblem to be empty.
      usageProblem = "unknown option '" + option + "'";
      break;
    }
  }

  // Created before dispatch so that --gbk also governs the messages of failing commands.
  TCliOutput out(gbk);
  // --help wins over --version when both are given. Neither runs a command, so any words after
  // them are ignored.
  if (usageProblem.empty() && help) {
    out.Plain(stdout, kUsage);
    // Finish turns a lost write, for example to a closed pipe, into ExitError.
    return out.Finish() ? ExitOk : ExitError;
  }
  if (usageProblem.empty() && version) {
    // The version is read from the file of the running executable.
    out.Plain(stdout, GetFileVersion(platform::ExecutablePath()) + "\n");
    return out.Finish() ? ExitOk : ExitError;
  }

  int status = ExitError;
  try {
    if (!usageProblem.empty()) {
      throw UsageError(usageProblem);
    }
    TCliEnv env{haveDataDir ? dataDir : GetAppDir(), out};
    // Dispatch only sees the words from the command onward, because the global options have
    // already been consumed.
    status = Dispatch(env, std::vector<std::string>(args.begin() + next, args.end()));
  } catch (const UsageError& e) {
    // UsageError must be caught before std::exception, from which it derives. Standard error gets
    // the reason, a blank line, then the full usage text.
    out.Plain(stderr, "vavodozidirarer-cli: " + std::string(e.what()) + "\n\n");
    out.Plain(stderr, kUsage);
    return ExitError;
  } catch (const vz::Error& e) {
    // The program's own message, as its error box shows it.
    out.Error(e.what());
    return ExitError;
  } catch (const std::exception& e) {
    // The text of any other exception is written as it is, without the GBK conversion that Error
    // applies.
    out.Plain(stderr, std::string(e.what()) + "\n");
    return ExitError;
  }
  // Even a successful command ends with ExitError when its standard output could not be flushed.
  // The errno left by the failed flush gives the reason.
  if (!out.Finish()) {
    out.Plain(stderr, "Cannot write standard output. " + SystemReason(errno) + "\n");
    return ExitError;
  }
  return status;
}

}  // namespace
}  // namespace vz::cli

// All the work is done in vz::cli::Main, whose return value is one of the ExitStatus values.
int main(int argc, char** argv) {
  return vz::cli::Main(argc, argv);
}
