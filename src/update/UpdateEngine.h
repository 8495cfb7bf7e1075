#pragma once

// The update engine: one update run as a fixed series of operations that the update wizard (or
// the command line) calls one after another on the main thread:
//
//   StartConnection        0 connected; 1 no network; 2 the session could not be opened;
//                          3 dial-up failed (never dialled here)
//   GetUpdateControlFile   0 read; 4 control file not found; 5 wrong signature (the "signature"
//                          key, or a signature file that is required, or present and
//                          not verifying: then nothing of the file is read)
//   CheckForUpdate         an UpdateCheckResult
//   ProcessActions         0 go on; -1 the user declined the query
//   GetWhatsNew            the lines of the text, or none
//   GetLicenseText         the lines of the text, or none
//   GetFileList            the number of file sections
//   CheckFileList          0; -1 when no file is left
//   DownloadFiles          0 every download succeeded; -1 at least one failed
//   FinishUpdate           0; -1 when the run was cancelled
//   StopConnection         always last; harmless when repeated
//   RestartNeeded          whether RestartApplication has files of the program to hand over
//
// Each operation is called only when the one before allowed it; the caller may stop after any
// and always ends with StopConnection. Progress goes out as numbered status messages (LogStatus:
// the OnStatus event, and the log file when Logging is on). Failures of the network or the
// server come back as result codes; an error of the platform (a temporary file or a log file
// that cannot be written, a failure raised by an event handler) raises vz::Error and ends the
// operation.
//
// Texts are GBK. Local paths of the control file ("{APP}\Help.txt") are expanded through
// Prefixes and found as ControlPathToLocal says.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/UtilLib.h"
#include "update/ControlValues.h"
#include "update/FileDownload.h"
#include "update/FileList.h"
#include "update/Profile.h"
#include "update/UpdateChecks.h"
#include "update/UpdateInteraction.h"

namespace vz {

// Transport of the control file and all files. Only httpUpdate (HTTP and HTTPS) is built; with
// the others StartConnection reports that the session cannot be opened.
enum class TUpdateType { ftpUpdate, httpUpdate, fileUpdate };

// What StartConnection does when the computer has no network: cnNoConnect gives up (result 1);
// cnNone skips the test. Dialling is not built: the four dial-up values give result 3.
enum class TUpdateConnect {
  cnNoConnect,
  cnConnectPrompt,
  cnConnectSilent,
  cnConnectPromptHangup,
  cnConnectSilentHangup,
  cnNone
};

// Whether DownloadFiles asks before downloading.
enum class TUpdateUpdate { dpPromptOnce, dpPromptAll, dpSilent };

// Where a redirected control file address and the date of the last update would be remembered.
// Counts as configured when Key is set; there is no such store here, so it is never read.
struct TLastURLEntry {
  enum class TRegRoot { lurLOCALUSER, lurLOCALMACHINE };
  bool Save = false;
  std::string Key;
  std::string Section;
  TRegRoot RegRoot = TRegRoot::lurLOCALUSER;
};

// An HTTP POST after an update. Not built: the engine never posts, whatever Enabled says.
struct TPostUpdateInfo {
  std::string Server;
  std::string Action;
  std::string Data;
  bool Enabled = false;
};

class TUpdateEngine {
 public:
  TUpdateEngine();
  virtual ~TUpdateEngine();
  TUpdateEngine(const TUpdateEngine&) = delete;
  TUpdateEngine& operator=(const TUpdateEngine&) = delete;

  // ------------------------------------------------------------ settings
  std::string URL;                      // address of the control file
  std::string Agent = "TUpdateEngine";  // user agent of the requests
  TUpdateType UpdateType = TUpdateType::httpUpdate;
  TUpdateConnect UpdateConnect = TUpdateConnect::cnNoConnect;
  TUpdateUpdate UpdateUpdate = TUpdateUpdate::dpPromptAll;
  VersionCheckMode VersionCheck = VersionCheckMode::vcUpdateOnly;
  TAuthenticate Authenticate = TAuthenticate::waNever;  // when to ask for a server login
  std::string UserID;                                   // server login
  std::string Password;
  std::string Proxy;  // "host:port"; empty: the system's settings
  std::string ProxyUserID;
  std::string ProxyPassword;
  int TimeOut = 0;                         // connect time-out in ms; 0: the default
  std::string Signature = "UpdateEngine";  // expected "signature" of the control file
  bool SignatureCheck = false;
  // Signed control files: the control file's address + ".sig" holds an Ed25519 signature of
  // its bytes, checked against the public keys of UpdateKeysFile (initially UpdateKeys.txt in
  // the program directory; a missing file has no keys). With RequireSignature a control file
  // without a signature that verifies is refused. Without it a signature that is there must
  // verify, and one that is missing is accepted; with no keys at all nothing is fetched, as
  // there is nothing to check a signature against.
  bool RequireSignature = false;
  std::filesystem::path UpdateKeysFile;
  std::string DateFormat = "dd/mm/yyyy";  // form of the control file's dates and times
  char DateSeparator = '/';
  std::string TimeFormat = "hh:nn";
  char TimeSeparator = ':';
  bool Logging = false;  // status lines into the log file
  std::string LogFileName = "UPDATE.LOG";
  bool UseWinTempDir = true;        // downloads into the system temporary directory,
  std::string TempDirectory = ".";  // ... or into this one
  bool UseCRC32 = false;            // check sums by the CRC variant
  bool ExtractCAB = false;          // expanding downloads is not built: only false works
  bool KeepIntermediateFiles = false;
  bool ApplyPatch = false;   // binary patches are not built
  std::string LanguageID;    // suffix of the "whatsnew" and "eula" section names
  std::string FTPDirectory;  // FTP transport (not built)
  bool FTPPassive = false;
  std::string Host;
  int Port = 21;
  bool ExistingConnection = false;  // request flags without a counterpart here
  bool HTTPKeepAliveAuthentication = false;
  TLastURLEntry LastURLEntry;
  TPostUpdateInfo PostUpdateInfo;
  // The engine's own version; fixed.
  static std::string Version() { return "2.0.5.0"; }

  // What the platform supplies. Prefixes expands "{APP}" and the other directory prefixes
  // (initially the prefixes of the program directory). CaFile: certificates to trust for HTTPS
  // (empty: the system's store). The three interfaces are borrowed, not owned; without
  // prompts nothing is shown and every question counts as answered No; without an HTML
  // dialog or a URL opener the page is not shown and the log says so.
  PrefixLookup Prefixes;
  std::string CaFile;
  TUpdatePrompts* Prompts = nullptr;
  THtmlDialog* HtmlDialog = nullptr;
  TUrlOpener* UrlOpener = nullptr;
  // Lets the user interface process pending messages once per downloaded block.
  std::function<void()> ProcessMessages;
  // The connection test of StartConnection (initially platform::NetworkAvailable).
  std::function<bool()> ConnectionTest;
  // Starts a command line of "runbefore" or "runafter" without waiting (initially
  // StartCommandLine); 0 or an errno value.
  std::function<int(const std::string& commandLine)> StartCommand;
  // The login dialog "Connect to " + host that Authenticate asks for (waAlways, or waAuto on
  // status 401): fills both values and returns true for OK. Unset: the login counts as cancelled.
  std::function<bool(const std::string& title, std::string& userID, std::string& password)> Login;
  // The user's short date, for the server date of status 929 (unset: "yyyy-mm-dd").
  std::function<std::string(const DateTime&)> ShortDate;

  // ------------------------------------------------------------ events (called when set)
  // Every status message: its text and both codes.
  std::function<void(const std::string& text, int statusCode, int errorCode)> OnStatus;
  // After every block of a download: the full local path, bytes so far, expected size (0 when
  // the server gives none).
  std::function<void(const std::string& fileName, int64_t pos, int64_t size)> OnFileProgress;
  // Polled after every block and by RestartApplication: set cancel to stop.
  std::function<void(bool& cancel)> OnProgressCancel;
  // After a downloaded file was put in place, with its path.
  std::function<void(const std::string& fileName)> OnFileDownloaded;
  // Before each file entry is downloaded; may change the address for this download.
  std::function<void(size_t fileIdx, const TFileDescription& file, std::string& url)>
      OnBeforeFileDownload;
  // After GetFileList has filled the list.
  std::function<void(TFileList& list)> OnGetFileList;
  // After the what's-new or licence text arrived; may change it, or clear res to drop it.
  std::function<void(std::vector<std::string>& text, bool& res)> OnDownloadedWhatsNew;
  std::function<void(std::vector<std::string>& text, bool& res)> OnDownloadedEULA;
  // Called by the user interface that ran the operations, after a run whose downloads all
  // succeeded, once the connection is closed.
  std::function<void()> OnSuccess;
  // Decides in place of the restart question.
  std::function<void(bool& allow)> OnAppRestart;
  // A host check of the update as a whole: "validatemsg" and "validateparam" of section
  // "custom"; allow gives ucCustom when no other check found an update.
  std::function<void(const std::string& msg, const std::string& param, bool& allow)>
      OnCustomValidate;
  // Section "custom"'s "processmsg" and "processparam", during ProcessActions.
  std::function<void(const std::string& msg, const std::string& param)> OnCustomProcess;
  // May change AppParams as read from the control file.
  std::function<void(std::string& appParams)> OnSetAppParams;

  // The hand-over to the updater, called by RestartApplication once the user agreed. It writes
  // the updater, starts it with the job (AppName, AppParams, AppComponents, the temporary
  // directory TempDir(), LogFileName, Logging) and ends the program; when it returns without
  // ending the program, the run simply goes on. Unset: RestartApplication does nothing more
  // and says so by its result.
  std::function<void(TUpdateEngine& engine)> HandOver;
  // Asked before the restart question: why the program's files could not be installed, shown
  // as an information box; nothing is handed over then. Unset: nothing to check.
  std::function<std::optional<std::string>()> CheckHandOver;

  // ------------------------------------------------------------ state kept between operations
  bool Connected() const { return connected_; }
  // Local path of the downloaded control file; kept after StopConnection deleted the file.
  const std::string& ControlFilePath() const { return controlFilePath_; }
  bool AppUpdate() const { return appUpdate_; }
  const std::string& AppName() const { return appName_; }
  const std::string& AppParams() const { return appParams_; }  // " " when none was given
  const std::string& AppComponents() const { return appComponents_; }
  bool SilentRestart() const { return silentRestart_; }
  // An application component was downloaded; never cleared.
  bool AppComponentFound() const { return appComponentFound_; }
  // The last download that got an answer was cancelled, or the run was abandoned.
  bool Cancelled() const { return downloader_.Cancelled(); }
  const std::string& UpdateDescription() const { return updateDescription_; }
  const DateTime& ServerDate() const { return serverDate_; }
  const DateTime& LocalDate() const { return localDate_; }
  const std::string& NewVersionText() const { return newVersionText_; }
  const std::string& CurrentVersionText() const { return currentVersionText_; }
  // The file entries still to be downloaded; the wizard removes those the user deselects.
  TFileList Files;
  // The control file as last read (empty before the first and after a failed read).
  const TProfile& ControlFile() const { return profile_; }
  // The directory downloads go to first, ending in "/".
  std::string TempDir() const;

  // ------------------------------------------------------------ operations
  virtual int StartConnection();
  virtual int GetUpdateControlFile();
  virtual UpdateCheckResult CheckForUpdate();
  virtual int ProcessActions();
  virtual std::optional<std::vector<std::string>> GetWhatsNew();
  virtual std::optional<std::vector<std::string>> GetLicenseText();
  virtual int GetFileList();
  virtual int CheckFileList();
  virtual int DownloadFiles();
  virtual int FinishUpdate();
  virtual void StopConnection();
  bool RestartNeeded() const;
  // Whether DownloadFiles leaves the downloaded file `name` in the temporary directory for the
  // updater: a file of the running program, by a substring test of the names as the control
  // files expect.
  bool IsAppComponent(const std::string& name) const;
  // Whether DownloadFiles leaves the entry's file where it was downloaded: no target directory,
  // a cabinet or a patch.
  static bool StaysInTempDir(const TFileDescription& entry, const std::string& name);
  void CancelUpdate();
  // Status 959, the cancel poll, CheckHandOver, then the restart question "Shutdown
  // application to update executable files ?" (unless SilentRestart; OnAppRestart decides in its
  // place when set), then HandOver. True when HandOver was called.
  bool RestartApplication();
  // Whether one local file is out of date (the update checks' rule, with this engine's settings).
  virtual bool FileNeedsUpdate(std::string& newVersion, std::string& localFile, int32_t newCheckSum,
                               int32_t newSize);

  // One status message: its text (the number's text with param in it) with both codes to
  // OnStatus, and with Logging on a line to the log file.
  virtual void LogStatus(int number, const std::string& param, int statusCode, int errorCode);
  // Appends a line to the log file (LogFileName itself when it holds "\", "/" or ":", else in
  // the user's documents folder). Raises vz::Error when it cannot be written.
  void WriteLogLine(const std::string& line);

 protected:
  // A status message by number, with the codes of the status table.
  void Status(int number, const std::string& param = {});
  // Downloads an address into a directory with this engine's settings and events.
  // accept, when set, checks the whole file before it is put in place (false fails the download).
  bool Download(const std::string& address, const std::string& directory,
                std::function<bool(const std::string& tempPath)> accept = {});
  std::optional<std::vector<std::string>> DownloadText(const std::string& address);
  // The settings the update checks work with.
  TUpdateCheckSettings CheckSettings();
  std::string Expand(const std::string& text) const;
  // Asks a Yes/No question; false without prompts.
  bool Ask(const std::string& text);

 private:
  void PrepareDownloader();
  void RethrowPending();
  bool SignatureAccepted(const std::string& address, const std::string& bytes);
  std::optional<std::string> DownloadSignature(const std::string& address, bool& tooLarge);
  bool DownloadEntry(size_t index, int& result);
  std::optional<std::vector<std::string>> GetText(const std::string& section, int number,
                                                  bool whatsNew);
  void ShowHtmlPage(const std::string& address);
  void OpenShowUrl(const std::string& address);
  void RunCommandLine(const std::string& commandLine);

  FileDownloader downloader_;
  // An exception an event handler raised inside a transfer, raised again once the transfer is
  // over: it must not cross the network library.
  std::exception_ptr pending_;
  TProfile profile_;
  bool connected_ = false;
  std::string controlFilePath_;
  bool appUpdate_ = false;
  std::string appName_;
  std::string appParams_;
  std::string appComponents_;
  bool silentRestart_ = false;
  bool appComponentFound_ = false;
  std::string updateDescription_;
  DateTime serverDate_ = NoDateTime;
  DateTime localDate_ = NoDateTime;
  std::string newVersionText_;
  std::string currentVersionText_;
};

}  // namespace vz
