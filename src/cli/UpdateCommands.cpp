#include "cli/UpdateCommands.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/ConstValues.h"
#include "common/Gbk.h"
#include "common/UpdateSettings.h"
#include "common/UtilLib.h"
#include "update/FileList.h"
#include "update/LocalPaths.h"
#include "update/Profile.h"
#include "update/UpdateChecks.h"
#include "update/UpdateEngine.h"
#include "update/UpdateEngineSetup.h"
#include "update/UpdateInteraction.h"
#include "update/UpdaterRestart.h"
#include "update/UrlNames.h"

namespace vz::cli {
namespace {

namespace fs = std::filesystem;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && GbkEqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// ------------------------------------------------------------ the check's report

struct TCheckReport {
  UpdateCheckResult Result = UpdateCheckResult::ucNoUpdate;
  std::string Current;
  std::string Next;
  std::string Description;
};

int PrintCheck(const TCliEnv& env, const TCheckReport& report, const TFileList& files) {
  env.Out.Fields({"update", UpdateCheckResultName(report.Result)});
  env.Out.Fields({"current", report.Current});
  env.Out.Fields({"new", report.Next});
  env.Out.Fields({"description", report.Description});
  for (const TFileDescription& file : files.Items) {
    const std::string name = FileNameFromURL(file.URL);
    const std::string target = file.TargetDir.empty()
                                   ? std::string()
                                   : PathToGbk(ControlPathToLocal(file.TargetDir + name));
    std::string flags = std::string(file.Mandatory ? "M" : "") + (file.Hidden ? "H" : "");
    env.Out.Fields({"file", name, target, file.Description, flags.empty() ? "-" : flags});
  }
  return report.Result == UpdateCheckResult::ucNoUpdate ? ExitCheckFailed : ExitOk;
}

// ------------------------------------------------------------ the engine of the companion

// The main window's engine, which also hands every status message on with its number.
class TCliEngine : public TUpdateEngine {
 public:
  std::function<void(int number, const std::string& text)> OnNumberedStatus;

  // A status message of a check made outside the engine, with the engine's codes and log.
  void Report(int number, const std::string& param, bool fromFileList) {
    if (fromFileList && number == StatusNoNewVersion) {
      // 930 of the file list carries a status code of its own.
      const StatusMessage* message = FindStatusMessage(number);
      LogStatus(number, param, FileListNoUpdateStatusCode, message ? message->ErrorCode : 0);
    } else {
      Status(number, param);
    }
  }

  void LogStatus(int number, const std::string& param, int statusCode, int errorCode) override {
    TUpdateEngine::LogStatus(number, param, statusCode, errorCode);
    if (OnNumberedStatus) {
      OnNumberedStatus(number, StatusText(number, param));
    }
  }
};

std::string ControlFileAddress(const TCliEnv& env, const TUpdateSource& source) {
  switch (source.kind) {
    case TUpdateSource::Kind::ProgramUrl:
      return ReadUpdateUrl(env.DataDir / UpdateFileName, KeyUpdateUrlApp);
    case TUpdateSource::Kind::DataFileUrl:
      return ReadUpdateUrl(env.DataDir / UpdateFileName, KeyUpdateUrlConfig);
    default:
      return ArgumentToGbk(source.text);
  }
}

void SetUpEngine(TCliEngine& engine, const TCliEnv& env, const TUpdateOptions& options) {
  SetupMainUpdateEngine(engine, env.DataDir);
  if (options.Source.kind != TUpdateSource::Kind::File) {
    engine.URL = ControlFileAddress(env, options.Source);
  }
  if (!options.LogFile.empty()) {
    engine.Logging = true;
    // A bare name would land in the documents folder; on the command line it means the
    // current directory, as every other file name does.
    engine.LogFileName = PathToGbk(fs::absolute(options.LogFile));
  }
}

void PrintStatusLine(const TCliEnv& env, int number, const std::string& text) {
  env.Out.Error("status\t" + std::to_string(number) + "\t" + text);
}

int CheckControlFile(const TCliEnv& env, const TUpdateOptions& options) {
  const TProfile profile = TProfile::Load(options.Source.text);

  // The file is read as it is; the engine only keeps the log.
  TCliEngine engine;
  SetUpEngine(engine, env, options);
  if (options.StatusLines) {
    engine.OnNumberedStatus = [&env](int number, const std::string& text) {
      PrintStatusLine(env, number, text);
    };
  }
  bool fileList = false;
  TUpdateCheckSettings settings;
  settings.Prefixes = StandardPrefixes(env.DataDir);
  settings.Status = [&](int number, const std::string& param) {
    engine.Report(number, param, fileList);
  };

  const TUpdateCheck check = CheckForUpdate(profile, settings);
  TFileList files;
  GetFileList(profile, settings.Prefixes, files, settings.Status);
  fileList = true;
  CheckFileList(files, settings);

  TCheckReport report{check.Result, {}, {}, check.UpdateDescription};
  if (check.NewVersionText || check.CurrentVersionText) {
    report.Current = check.CurrentVersionText.value_or("");
    report.Next = check.NewVersionText.value_or("");
  } else if (check.LocalDate && check.ServerDate) {
    report.Current = FormatDateTimeIso(*check.LocalDate);
    report.Next = FormatDateTimeIso(*check.ServerDate);
  }
  return PrintCheck(env, report, files);
}

// Closes the engine's connection (and deletes its copy of the control file) however the command
// ends; Stop() does it at the point of the run where the wizard does.
class TConnectionGuard {
 public:
  explicit TConnectionGuard(TUpdateEngine& engine) : engine_(&engine) {}
  ~TConnectionGuard() {
    if (engine_ != nullptr) {
      try {
        engine_->StopConnection();
      } catch (...) {
        // Already on the way out with an error of its own (a log file that cannot be written).
      }
    }
  }
  TConnectionGuard(const TConnectionGuard&) = delete;
  TConnectionGuard& operator=(const TConnectionGuard&) = delete;
  void Stop() {
    TUpdateEngine* engine = std::exchange(engine_, nullptr);
    engine->StopConnection();
  }

 private:
  TUpdateEngine* engine_;
};

// The status messages of the step under way, with their numbers.
using TStatusMessages = std::vector<std::pair<int, std::string>>;

void PrintMessages(const TCliEnv& env, const TStatusMessages& messages) {
  for (const auto& [number, text] : messages) {
    env.Out.Error(text);
  }
}

// Whether a status message tells why a download failed.
bool IsDownloadFailure(int number) {
  return number == StatusHttpStatus || number == StatusFileNotFound ||
         number == StatusAuthenticationCancelled || number == StatusCannotDownloadFile;
}

// Opens the connection and fetches the control file; on failure prints why and returns false.
// messages collects the status messages of the step under way.
bool FetchControlFile(const TCliEnv& env, TCliEngine& engine, TStatusMessages& messages) {
  messages.clear();
  const int connection = engine.StartConnection();
  if (connection != 0) {
    PrintMessages(env, messages);
    if (connection == 1) {
      env.Out.Error("The computer has no network connection");
    }
    return false;
  }
  // Every file of the run is fetched without asking, as the wizard runs it.
  engine.UpdateUpdate = TUpdateUpdate::dpSilent;
  messages.clear();
  if (engine.GetUpdateControlFile() != 0) {
    PrintMessages(env, messages);
    return false;
  }
  return true;
}

int CheckAddress(const TCliEnv& env, const TUpdateOptions& options) {
  TCliEngine engine;
  SetUpEngine(engine, env, options);
  TStatusMessages messages;
  engine.OnNumberedStatus = [&](int number, const std::string& text) {
    messages.emplace_back(number, text);
    if (options.StatusLines) {
      PrintStatusLine(env, number, text);
    }
  };
  TConnectionGuard connection(engine);
  if (!FetchControlFile(env, engine, messages)) {
    return ExitError;
  }
  TCheckReport report{engine.CheckForUpdate(), {}, {}, engine.UpdateDescription()};
  engine.GetFileList();
  engine.CheckFileList();
  if (!engine.NewVersionText().empty() || !engine.CurrentVersionText().empty()) {
    report.Current = engine.CurrentVersionText();
    report.Next = engine.NewVersionText();
  } else if (!engine.ControlFile().ReadString("update", "date").empty()) {
    // A date in the control file is what makes the check compare dates.
    report.Current = FormatDateTimeIso(engine.LocalDate());
    report.Next = FormatDateTimeIso(engine.ServerDate());
  }
  connection.Stop();
  return PrintCheck(env, report, engine.Files);
}

// ------------------------------------------------------------ the unattended run

// A box's text for the console: its line breaks (a carriage return, as a box takes them) as
// line ends.
std::string ConsoleText(std::string_view text) {
  std::string out;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] != '\r') {
      out += text[pos];
    } else if (pos + 1 >= text.size() || text[pos + 1] != '\n') {
      out += '\n';
    }
  }
  return out;
}

// The control file's boxes and pages, as text on standard error. Questions are answered Yes only
// when the user said so beforehand.
class TConsoleInteraction : public TUpdatePrompts, public THtmlDialog, public TUrlOpener {
 public:
  TConsoleInteraction(const TCliEnv& env, bool yes) : env_(env), yes_(yes) {}

  void Information(const std::string& text) override { env_.Out.Error(ConsoleText(text)); }
  bool Question(const std::string& text) override {
    env_.Out.Error(ConsoleText(text));
    env_.Out.Error(yes_ ? "-> Yes (--yes)" : "-> No (answer Yes with --yes)");
    return yes_;
  }
  void ShowHtml(const std::string& /*html*/, const std::string& address) override {
    env_.Out.Error("See " + address);
  }
  bool OpenUrl(const std::string& address) override {
    env_.Out.Error("See " + address);
    return true;
  }

 private:
  const TCliEnv& env_;
  bool yes_;
};

// Download progress on standard error: on a terminal one bar per file, redrawn in place;
// otherwise (a log, a mail from cron) one line per file.
class TProgress {
 public:
  explicit TProgress(const TCliEnv& env) : env_(env), terminal_(::isatty(::fileno(stderr)) == 1) {}
  // An error that ends the run starts on a line of its own.
  ~TProgress() { End(); }
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;

  void Begin(size_t index, size_t count, const std::string& name) {
    End();
    label_ = "[" + std::to_string(index + 1) + "/" + std::to_string(count) + "] " + name;
    if (terminal_) {
      open_ = true;
      shown_ = -2;
      Draw(0, 0);
    } else {
      env_.Out.Error(label_);
    }
  }
  void Update(int64_t pos, int64_t size) {
    if (open_) {
      Draw(pos, size);
    }
  }
  void End() {
    if (open_) {
      env_.Out.Progress("\n");
      open_ = false;
    }
  }

 private:
  void Draw(int64_t pos, int64_t size) {
    constexpr int kWidth = 30;
    const int percent = size > 0 ? static_cast<int>(std::min<int64_t>(pos, size) * 100 / size) : -1;
    // Without a size only the bytes move; redraw those at most every 64 KiB.
    const int64_t step = percent >= 0 ? percent : pos / 65536;
    if (step == shown_) {
      return;
    }
    shown_ = step;
    std::string line = "\r" + label_ + " ";
    if (percent >= 0) {
      const int filled = percent * kWidth / 100;
      line += "[" + std::string(filled, '#') + std::string(kWidth - filled, ' ') + "] " +
              std::to_string(percent) + "%";
    } else {
      line += std::to_string(pos) + " bytes";
    }
    env_.Out.Progress(line);
  }

  const TCliEnv& env_;
  const bool terminal_;
  bool open_ = false;
  int64_t shown_ = -2;
  std::string label_;
};

// What became of one file entry of the download.
struct TEntryOutcome {
  std::string Name;
  bool Failed = false;
  bool Component = false;
};

// Where DownloadFiles has put an entry that arrived: its target directory, or the temporary
// directory without one (and for cabinets and patches, which are not moved).
fs::path PlacedPath(const TUpdateEngine& engine, const TFileDescription& file,
                    const std::string& name) {
  if (TUpdateEngine::StaysInTempDir(file, name)) {
    return fs::path(engine.TempDir()) / GbkToPath(name);
  }
  return ResolveLetterCase(ControlPathToLocal(file.TargetDir) / GbkToPath(name));
}

void PrintText(const TCliEnv& env, const std::string& heading,
               const std::vector<std::string>& lines) {
  env.Out.Error(heading);
  for (const std::string& line : lines) {
    env.Out.Error(line);
  }
}

// The files of the program go to the updater, which installs them in the program directory once
// this process has ended and starts nothing. The program directory is checked and the restart
// question asked (answered by --yes) as in the GUI.
int HandOverToUpdater(const TCliEnv& env, TUpdateEngine& engine) {
  UseUpdaterHandOver(engine, {GetProgramDir(), false, {}});
  bool cannotInstall = false;
  engine.CheckHandOver = [check = engine.CheckHandOver, &cannotInstall] {
    std::optional<std::string> problem = check();
    cannotInstall = problem.has_value();
    return problem;
  };
  if (engine.RestartApplication()) {
    env.Out.Error("The updater installs the program's files once this command has ended");
    return ExitOk;
  }
  if (cannotInstall) {
    return ExitError;
  }
  // The restart question was answered No.
  env.Out.Line("declined");
  return ExitCheckFailed;
}

}  // namespace

TUpdateSource UpdateSourceOf(const std::string& word) {
  if (word == "--app") {
    return {TUpdateSource::Kind::ProgramUrl, {}};
  }
  if (word == "--data") {
    return {TUpdateSource::Kind::DataFileUrl, {}};
  }
  if (StartsWithIgnoringCase(word, "http://") || StartsWithIgnoringCase(word, "https://")) {
    return {TUpdateSource::Kind::Address, word};
  }
  return {TUpdateSource::Kind::File, word};
}

int UpdateCheck(const TCliEnv& env, const TUpdateOptions& options) {
  if (options.Source.kind == TUpdateSource::Kind::File) {
    return CheckControlFile(env, options);
  }
  return CheckAddress(env, options);
}

int UpdateApply(const TCliEnv& env, const TUpdateOptions& options) {
  TCliEngine engine;
  SetUpEngine(engine, env, options);
  TConsoleInteraction console(env, options.Yes);
  engine.Prompts = &console;
  engine.HtmlDialog = &console;
  engine.UrlOpener = &console;

  TStatusMessages messages;
  std::vector<TEntryOutcome> outcomes;
  engine.OnNumberedStatus = [&](int number, const std::string& text) {
    messages.emplace_back(number, text);
    if (outcomes.empty()) {
      return;
    }
    if (number == StatusCannotDownloadFile) {
      outcomes.back().Failed = true;
    } else if (number == StatusApplicationComponent) {
      outcomes.back().Component = true;
    }
  };
  TProgress progress(env);
  engine.OnBeforeFileDownload = [&](size_t index, const TFileDescription&, std::string& url) {
    outcomes.resize(index + 1);
    outcomes[index].Name = FileNameFromURL(url);
    progress.Begin(index, engine.Files.Items.size(), outcomes[index].Name);
  };
  engine.OnFileProgress = [&](const std::string&, int64_t pos, int64_t size) {
    progress.Update(pos, size);
  };

  TConnectionGuard connection(engine);
  if (!FetchControlFile(env, engine, messages)) {
    return ExitError;
  }
  if (engine.CheckForUpdate() == UpdateCheckResult::ucNoUpdate) {
    env.Out.Line("nothing to do");
    return ExitCheckFailed;
  }
  if (engine.ProcessActions() != 0) {
    env.Out.Line("declined");
    return ExitCheckFailed;
  }
  if (auto text = engine.GetWhatsNew()) {
    PrintText(env, "What's new", *text);
  }
  if (auto text = engine.GetLicenseText()) {
    PrintText(env, "License agreement", *text);
    env.Out.Error(options.Yes ? "-> I accept (--yes)" : "-> I do not accept (accept with --yes)");
    if (!options.Yes) {
      env.Out.Line("declined");
      return ExitCheckFailed;
    }
  }
  engine.GetFileList();
  if (engine.CheckFileList() != 0) {
    env.Out.Line("nothing to do");
    return ExitCheckFailed;
  }

  messages.clear();
  const int downloads = engine.DownloadFiles();
  progress.End();
  const TStatusMessages downloadMessages = messages;
  const TFileList files = engine.Files;
  if (downloads != 0) {
    // As the wizard does: the run counts as cancelled, so nothing runs after it.
    engine.CancelUpdate();
  }
  engine.FinishUpdate();
  connection.Stop();

  for (size_t i = 0; i < outcomes.size() && i < files.Items.size(); ++i) {
    const TEntryOutcome& outcome = outcomes[i];
    if (outcome.Failed) {
      continue;
    }
    const std::string path = outcome.Component
                                 ? PathToGbk(fs::path(engine.TempDir()) / GbkToPath(outcome.Name))
                                 : PathToGbk(PlacedPath(engine, files.Items[i], outcome.Name));
    env.Out.Fields({outcome.Component ? "component" : "placed", outcome.Name, path});
  }
  if (downloads != 0) {
    for (const auto& [number, text] : downloadMessages) {
      if (IsDownloadFailure(number)) {
        env.Out.Error(text);
      }
    }
    env.Out.Error("Failed to download updates");
    return ExitError;
  }
  if (!engine.RestartNeeded()) {
    if (engine.AppComponentFound()) {
      env.Out.Error(
          "The control file asks for no program update: the program's files stay in "
          "the temporary folder");
    }
    return ExitOk;
  }
  return HandOverToUpdater(env, engine);
}

}  // namespace vz::cli
