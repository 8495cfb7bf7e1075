/*
 * Runs the steps of one update: open the connection, fetch the control file and check its
 * signature, check for an update and check the file list, fetch texts, then finish and hand over
 * for a restart. Every transfer goes through the one downloader_ member. PrepareDownloader copies
 * the engine's public fields into it and wires its event handlers before each transfer. Exceptions
 * raised by handlers wait in pending_ until the transfer ends. Only signature-checked bytes are
 * parsed into profile_, which the later steps read. Status numbers get their codes from the status
 * table before reaching LogStatus.
 */
#include "update/UpdateEngine.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "common/Errors.h"
#include "common/Gbk.h"
#include "platform/Files.h"
#include "platform/LocaleFormats.h"
#include "platform/MoveIntoPlace.h"
#include "platform/NetworkState.h"
#include "platform/Platform.h"
#include "update/LocalPaths.h"
#include "update/RunCommand.h"
#include "update/UpdateLog.h"
#include "update/UpdateSigning.h"
#include "update/UrlNames.h"

namespace vz {

// The keys file and the prefixes are fixed from the program and app directories at construction.
// Callers may replace either one, and the connection test and command starter too, before the
// first operation.
TUpdateEngine::TUpdateEngine()
    : UpdateKeysFile(GetProgramDir() / UpdateKeysFileName),
      Prefixes(StandardPrefixes(GetAppDir())),
      ConnectionTest(&platform::NetworkAvailable),
      StartCommand([](const std::string& commandLine) { return StartCommandLine(commandLine); }) {}

TUpdateEngine::~TUpdateEngine() = default;

std::string TUpdateEngine::TempDir() const {
  // The GBK TempDirectory goes through GbkToPath, so a non-ASCII setting still gives a usable
  // path.
  std::string dir =
      UseWinTempDir ? platform::TempDirectory().string() : GbkToPath(TempDirectory).string();
  // Callers join file names to the result directly, so the slash is added: "C:/tmp" becomes
  // "C:/tmp/", and an empty result becomes "/".
  if (dir.empty() || dir.back() != '/') {
    dir += '/';
  }
  return dir;
}

std::string TUpdateEngine::Expand(const std::string& text) const {
  // Without a prefix lookup the text is returned as written, braces and all.
  return Prefixes ? ExpandPrefixes(text, Prefixes) : text;
}

// ---------------------------------------------------------------- status and log

void TUpdateEngine::Status(int number, const std::string& param) {
  // A number missing from the table still gets a message, with both codes 0.
  const StatusMessage* message = FindStatusMessage(number);
  int statusCode = message ? message->StatusCode : 0;
  int errorCode = message ? message->ErrorCode : 0;
  // The HTTP status is its own error code.
  if (number == StatusHttpStatus) {
    // The parameter text is the HTTP status, so "404" gives error code 404; a non-numeric
    // parameter gives 0.
    errorCode = std::atoi(param.c_str());
  }
  LogStatus(number, param, statusCode, errorCode);
}

void TUpdateEngine::LogStatus(int number, const std::string& param, int statusCode, int errorCode) {
  // The text is built even when nothing is logged and no handler is set.
  const std::string text = StatusText(number, param);
  if (Logging) {
    WriteLogLine(FormatStatusLogLine(Now(), platform::UserDateSeparator(),
                                     platform::UserTimeSeparator(), number, text, statusCode,
                                     errorCode));
  }
  if (OnStatus) {
    OnStatus(text, statusCode, errorCode);
  }
}

void TUpdateEngine::WriteLogLine(const std::string& line) {
  const std::filesystem::path file = UpdateLogPath(platform::DocumentsDirectory(), LogFileName);
  // AppendLogLine returns 0 on success, so any other value means the line was lost and is raised.
  if (int err = AppendLogLine(file, line)) {
    RaiseCannotCreate(file, err);
  }
}

bool TUpdateEngine::Ask(const std::string& text) {
  return Prompts != nullptr && Prompts->Question(text);
}

// ---------------------------------------------------------------- downloads

void TUpdateEngine::PrepareDownloader() {
  // The copy is made again for every transfer, so settings changed between operations reach the
  // next download.
  DownloadSettings& s = downloader_.Settings;
  s.Agent = Agent;
  s.Authenticate = Authenticate;
  s.UserID = UserID;
  s.Password = Password;
  s.Proxy = Proxy;
  s.ProxyUserID = ProxyUserID;
  s.ProxyPassword = ProxyPassword;
  s.TimeOut = TimeOut;
  s.UseWinTempDir = UseWinTempDir;
  s.TempDirectory = GbkToPath(TempDirectory).string();
  s.CaFile = CaFile;

  // The handlers run inside the transfer: what they raise is kept and raised again after it,
  // and a handler that failed stops the transfer at the next cancel poll.
  auto guarded = [this](auto&& call) {
    // Once a handler has failed, every later handler in the same transfer is skipped, so the first
    // exception is the one raised.
    if (pending_) {
      return;
    }
    try {
      call();
    } catch (...) {
      pending_ = std::current_exception();
    }
  };
  DownloadEvents& e = downloader_.Events;
  e.Status = [this, guarded](int number, const std::string& param) {
    guarded([&] { Status(number, param); });
  };
  e.LogLine = [this, guarded](const std::string& line) { guarded([&] { WriteLogLine(line); }); };
  e.OnFileProgress = [this, guarded](const std::string& name, int64_t pos, int64_t size) {
    if (OnFileProgress) {
      guarded([&] { OnFileProgress(name, pos, size); });
    }
  };
  e.OnProgressCancel = [this, guarded](bool& cancel) {
    if (OnProgressCancel) {
      guarded([&] { OnProgressCancel(cancel); });
    }
    // This runs even when OnProgressCancel is unset, so a failed Status or log write still stops
    // the transfer.
    if (pending_) {
      cancel = true;
    }
  };
  e.Pump = [this, guarded] {
    if (ProcessMessages) {
      guarded([&] { ProcessMessages(); });
    }
  };
  e.OnFileDownloaded = [this, guarded](const std::string& name) {
    if (OnFileDownloaded) {
      guarded([&] { OnFileDownloaded(name); });
    }
  };
  // Called between requests, outside the transfer.
  e.Login = Login;
}

// Called after each transfer; with no stored exception it does nothing.
void TUpdateEngine::RethrowPending() {
  if (pending_) {
    // pending_ is cleared before the rethrow, so a later RethrowPending does not raise the same
    // exception twice.
    std::exception_ptr error = std::exchange(pending_, nullptr);
    std::rethrow_exception(error);
  }
}

bool TUpdateEngine::Download(const std::string& address, const std::string& directory,
                             std::function<bool(const std::string& tempPath)> accept) {
  PrepareDownloader();
  // This is replaced on every call; the default empty function means no check on the whole file.
  downloader_.Events.Accept = std::move(accept);
  // Cleared so that an exception left by an earlier transfer is not raised for this one.
  pending_ = nullptr;
  const bool done = downloader_.DownloadFile(address, directory);
  // A login given in the dialog holds for the next downloads too.
  UserID = downloader_.Settings.UserID;
  Password = downloader_.Settings.Password;
  RethrowPending();
  return done;
}

std::optional<std::vector<std::string>> TUpdateEngine::DownloadText(const std::string& address) {
  PrepareDownloader();
  pending_ = nullptr;
  auto lines = downloader_.DownloadTextFile(address);
  UserID = downloader_.Settings.UserID;
  Password = downloader_.Settings.Password;
  RethrowPending();
  return lines;
}

// ---------------------------------------------------------------- connection

int TUpdateEngine::StartConnection() {
  // The checking status is reported first, even when the transport turns out to be unsupported.
  Status(StatusCheckingConnection);
  if (UpdateType != TUpdateType::httpUpdate) {
    // Only HTTP is built; any other transport has no session to open.
    Status(StatusCannotOpenConnection);
    return 2;
  }
  if (UpdateConnect == TUpdateConnect::cnNone) {
    return 0;
  }
  // A loopback address skips the test, and an unset ConnectionTest counts as online.
  const bool online =
      URL.find("127.0.0.1") != std::string::npos || !ConnectionTest || ConnectionTest();
  if (!online) {
    if (UpdateConnect == TUpdateConnect::cnNoConnect) {
      // No-network with cnNoConnect returns without any status message.
      return 1;
    }
    // There is no dialling here: every dial-up setting fails as a dial would.
    Status(StatusDialupFailed);
    return 3;
  }
  Status(StatusFoundConnection);
  if (!OpenDownloadSession()) {
    Status(StatusCannotOpenConnection);
    return 2;
  }
  // Set only after a session opened, which is what makes StopConnection report the closing.
  connected_ = true;
  return 0;
}

void TUpdateEngine::StopConnection() {
  if (connected_) {
    Status(StatusClosedConnection);
  }
  Status(StatusClosedConnection);
  if (!controlFilePath_.empty()) {
    platform::RemoveFile(controlFilePath_);
  }
  connected_ = false;
}

// ---------------------------------------------------------------- control file

int TUpdateEngine::GetUpdateControlFile() {
  // Reset first, so a failed download or a refused signature leaves an empty profile.
  profile_ = TProfile();
  // No remembered-address store exists here, so the address is always URL.
  const std::string address = Expand(URL);
  const std::string dir = TempDir();
  if (!Download(address, dir)) {
    Status(StatusControlFileNotFound);
    return 4;
  }
  Status(StatusControlFileFound);
  // The downloader saves under the last part of the address, so the same name is used here.
  controlFilePath_ = (std::filesystem::path(dir) / FileNameFromURL(address)).string();
  // The bytes that are checked are the bytes that are read.
  std::string bytes;
  // A read failure is raised, not returned as a code, because the file was just written.
  if (int error = platform::ReadWholeFile(controlFilePath_, bytes)) {
    RaiseCannotOpen(controlFilePath_, error);
  }
  if (!SignatureAccepted(address, bytes)) {
    // Nothing of a file that may not be the bank's is acted on.
    platform::RemoveFile(controlFilePath_);
    // Values from an earlier run are reset so that no step acts on them; appParams_ gets the
    // single-space default of the header.
    appUpdate_ = false;
    appName_.clear();
    appParams_.assign(1, ' ');
    appComponents_.clear();
    silentRestart_ = false;
    Status(StatusInvalidSignature);
    return 5;
  }
  // Parsing the same buffer that was verified keeps any change between the check and the read out
  // of play.
  profile_ = TProfile::Parse(std::move(bytes));

  int result = 0;
  // Unlike a refused file signature, a mismatched key still fills in the app fields below, and
  // result 5 is returned at the end.
  if (SignatureCheck && profile_.ReadString("update", "signature") != Signature) {
    Status(StatusInvalidSignature);
    result = 5;
  }
  appUpdate_ = profile_.ReadFlag("application", "appupdate");
  appName_ = Expand(profile_.ReadString("application", "appname"));
  appParams_ = profile_.ReadString("application", "appparam");
  if (OnSetAppParams) {
    OnSetAppParams(appParams_);
  }
  if (appName_.empty()) {
    // Without a program name there is nothing to restart, so the application update is turned off.
    appUpdate_ = false;
  }
  if (appParams_.empty()) {
    appParams_.assign(1, ' ');
  }
  appComponents_ = Expand(profile_.ReadString("application", "appcomps"));
  silentRestart_ = profile_.ReadFlag("application", "silentrestart");
  return result;
}

bool TUpdateEngine::SignatureAccepted(const std::string& address, const std::string& bytes) {
  // Keys are read fresh on every control file, so editing the keys file needs no restart.
  const std::vector<TUpdatePublicKey> keys = ReadUpdateKeys(UpdateKeysFile);
  // With no keys and no requirement, no signature is even fetched.
  if (keys.empty() && !RequireSignature) {
    return true;
  }
  bool tooLarge = false;
  const std::optional<std::string> signature =
      DownloadSignature(address + SignatureSuffix, tooLarge);
  // A missing signature means the download failed without being too large. It is accepted only
  // when no signature is required.
  if (!signature && !tooLarge) {
    return !RequireSignature;
  }
  const std::optional<TUpdateSignature> parsed =
      signature ? ParseSignature(*signature) : std::nullopt;
  // An oversized file leaves signature empty and so parsed is nullopt: refused even when not
  // required. The same holds for an unparsable one.
  return parsed && VerifySignature(bytes, *parsed, keys);
}

std::optional<std::string> TUpdateEngine::DownloadSignature(const std::string& address,
                                                            bool& tooLarge) {
  // A quiet download of its own: no status lines, no progress, and the run's cancelled state
  // stays the control file's. The user interface stays alive and Cancel still works.
  constexpr int64_t kMaxSignatureFile = 4096;
  // Run first so that quiet copies current settings; only the pump and cancel poll are taken, so
  // no status or progress is reported.
  PrepareDownloader();
  FileDownloader quiet;
  quiet.Settings = downloader_.Settings;
  quiet.Events.Pump = downloader_.Events.Pump;
  quiet.Events.OnProgressCancel = downloader_.Events.OnProgressCancel;
  quiet.Events.Accept = [&tooLarge](const std::string& tempPath) {
    // A 5000-byte file exceeds 4096, so Accept returns false, the download fails and tooLarge
    // tells the caller why.
    tooLarge = LocalFileSize(tempPath) > kMaxSignatureFile;
    return !tooLarge;
  };
  pending_ = nullptr;
  const std::string dir = TempDir();
  const bool done = quiet.DownloadFile(address, dir);
  RethrowPending();
  if (!done) {
    return std::nullopt;
  }
  const std::filesystem::path path = std::filesystem::path(dir) / FileNameFromURL(address);
  std::string bytes;
  const int error = platform::ReadWholeFile(path, bytes);
  // The temporary file is removed before any read error is raised, so it is not left behind.
  platform::RemoveFile(path);
  if (error != 0) {
    RaiseCannotOpen(path, error);
  }
  return bytes;
}

// ---------------------------------------------------------------- checks

TUpdateCheckSettings TUpdateEngine::CheckSettings() {
  TUpdateCheckSettings settings;
  settings.VersionCheck = VersionCheck;
  settings.UseCRC32 = UseCRC32;
  settings.Dates.DateFormat = DateFormat;
  settings.Dates.DateSeparator = DateSeparator;
  settings.Dates.TimeFormat = TimeFormat;
  settings.Dates.TimeSeparator = TimeSeparator;
  settings.Prefixes = Prefixes;
  settings.ShortDate = ShortDate;
  // Checks report through this engine, so their statuses are logged and reach OnStatus.
  settings.Status = [this](int number, const std::string& param) { Status(number, param); };
  return settings;
}

UpdateCheckResult TUpdateEngine::CheckForUpdate() {
  const TUpdateCheck check = vz::CheckForUpdate(profile_, CheckSettings());
  updateDescription_ = check.UpdateDescription;
  // Only values the check found overwrite; missing ones keep what an earlier check stored.
  if (check.ServerDate) {
    serverDate_ = *check.ServerDate;
  }
  if (check.LocalDate) {
    localDate_ = *check.LocalDate;
  }
  if (check.NewVersionText) {
    newVersionText_ = *check.NewVersionText;
  }
  if (check.CurrentVersionText) {
    currentVersionText_ = *check.CurrentVersionText;
  }
  UpdateCheckResult result = check.Result;
  // The custom check is consulted only when no built-in check found an update; allow then turns
  // the result into ucCustom.
  if (result == UpdateCheckResult::ucNoUpdate && OnCustomValidate) {
    bool allow = false;
    OnCustomValidate(profile_.ReadString("custom", "validatemsg"),
                     profile_.ReadString("custom", "validateparam"), allow);
    if (allow) {
      result = UpdateCheckResult::ucCustom;
    }
  }
  return result;
}

bool TUpdateEngine::FileNeedsUpdate(std::string& newVersion, std::string& localFile,
                                    int32_t newCheckSum, int32_t newSize) {
  return vz::FileNeedsUpdate(newVersion, localFile, newCheckSum, newSize, CheckSettings());
}

int TUpdateEngine::CheckFileList() {
  TUpdateCheckSettings settings = CheckSettings();
  // 930 of the file list carries a status code of its own.
  settings.Status = [this](int number, const std::string& param) {
    // Only this number swaps in the file-list status code; its error code still comes from the
    // table.
    if (number == StatusNoNewVersion) {
      const StatusMessage* message = FindStatusMessage(number);
      LogStatus(number, param, FileListNoUpdateStatusCode, message ? message->ErrorCode : 0);
    } else {
      Status(number, param);
    }
  };
  return vz::CheckFileList(Files, settings);
}

int TUpdateEngine::GetFileList() {
  // The handler runs after the list is filled, so it sees, and may prune, every entry.
  const int count =
      vz::GetFileList(profile_, Prefixes, Files,
                      [this](int number, const std::string& param) { Status(number, param); });
  if (OnGetFileList) {
    OnGetFileList(Files);
  }
  return count;
}

// ---------------------------------------------------------------- texts

std::optional<std::vector<std::string>> TUpdateEngine::GetText(const std::string& section,
                                                               int number, bool whatsNew) {
  // The address of these texts is taken as written, without prefixes.
  const std::string address = profile_.ReadString(section + LanguageID, "file");
  if (address.empty()) {
    return std::nullopt;
  }
  // The instruction status is given only when the text has an address.
  Status(number);
  auto lines = DownloadText(address);
  auto& handler = whatsNew ? OnDownloadedWhatsNew : OnDownloadedEULA;
  // A failed download returns nullopt without calling the handler.
  if (lines && handler) {
    bool keep = true;
    handler(*lines, keep);
    if (!keep) {
      return std::nullopt;
    }
  }
  return lines;
}

std::optional<std::vector<std::string>> TUpdateEngine::GetWhatsNew() {
  return GetText("whatsnew", StatusWhatsNewInstruction, true);
}

std::optional<std::vector<std::string>> TUpdateEngine::GetLicenseText() {
  return GetText("eula", StatusLicenseInstruction, false);
}

// ---------------------------------------------------------------- closing steps

int TUpdateEngine::FinishUpdate() {
  // A cancelled run skips the runafter command and the finished status.
  if (Cancelled()) {
    return -1;
  }
  // No remembered-address store exists here: the new address is only reported.
  if (!profile_.ReadString("action", "updateURL").empty()) {
    Status(StatusRedirectionInstruction);
  }
  // The command line is prefix-expanded, unlike the text addresses.
  const std::string runAfter = Expand(profile_.ReadString("action", "runafter"));
  if (!runAfter.empty()) {
    RunCommandLine(runAfter);
  }
  Status(StatusFinished);
  return 0;
}

bool TUpdateEngine::RestartNeeded() const {
  // All three must hold: an app update, a run not cancelled, and a downloaded component.
  return appUpdate_ && !Cancelled() && appComponentFound_;
}

void TUpdateEngine::CancelUpdate() {
  // The flag is polled by the downloader and read back by Cancelled.
  downloader_.SetCancelled(true);
}

bool TUpdateEngine::RestartApplication() {
  // The APP prefix is tried first; the current directory is the fallback. The error_code form
  // returns an empty path instead of throwing.
  std::string directory = Prefixes ? Prefixes("APP") : std::string();
  if (directory.empty()) {
    std::error_code error;
    directory = PathToGbk(std::filesystem::current_path(error));
  }
  Status(StatusRestartInDirectory, directory);
  bool cancel = false;
  // The cancel poll runs before any check or question, so a user cancel avoids both.
  if (OnProgressCancel) {
    OnProgressCancel(cancel);
  }
  if (cancel) {
    return false;
  }
  if (CheckHandOver) {
    // Any text returned blocks the hand-over; without prompts the refusal is silent.
    if (std::optional<std::string> problem = CheckHandOver()) {
      if (Prompts) {
        Prompts->Information(*problem);
      }
      return false;
    }
  }
  bool allow = true;
  // The handler decides alone; with a silent restart and no handler, allow stays true without
  // asking.
  if (OnAppRestart) {
    OnAppRestart(allow);
  } else if (!silentRestart_) {
    const StatusMessage* question = FindStatusMessage(StatusPromptShutdown);
    allow = Ask(std::string(question->Text));
  }
  // Agreement without a HandOver set still gives false, as nothing was handed over.
  if (!allow || !HandOver) {
    return false;
  }
  HandOver(*this);
  return true;
}

}  // namespace vz
