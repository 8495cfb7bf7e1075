#pragma once

// The transport of the update engine: fetches one address over HTTP or HTTPS into a directory,
// in 4096-byte blocks, with a progress event, a cancel poll and a chance for the user interface
// to process its messages once per block, and puts the file in place only when the whole of it
// has arrived.
//
// Status messages go to Events.Status as numbers with their parameter:
//   915 address     a download starts
//   916 HTTP status the server answered 300 or above (after following up to 10 redirects)
//   917 address     no answer: no connection, no HTTP answer, a TLS failure, a redirect from
//                   an https address to an http one, or the connection stayed silent for
//                   Settings.StallSeconds (also in the middle of the body)
//   956             a login that Settings.Authenticate asked for was cancelled
//   964             the cancel poll asked to stop
// Two log lines go to Events.LogLine: "Unable to delete file " + path and
// "Unable to rename file " + temporary path + " to " + target path.
//
// Everything runs on the calling thread. While waiting for the network, the pump and the cancel
// poll are also called at least every 100 ms, so a cancel takes effect within a block, or within
// a fraction of a second when no data comes at all. The events are called from inside the
// transfer: they must not start another download on the same FileDownloader.
//
// The temporary file ("UPD" + a random suffix, in TempDir()) is made when the first byte of a
// good answer arrives, flushed to disk when the last has, and then renamed over the target
// (platform::MoveIntoPlace, which copies beside the target when the two are on different file
// systems). An answer with no bytes, one cut short, or a name that is empty, "." or ".." never
// replaces anything.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "update/UpdateStatus.h"

namespace vz {

// When to ask the user for a server login.
enum class TAuthenticate { waAlways, waAuto, waNever };

struct DownloadSettings {
  std::string Agent = "TUpdateEngine";  // user agent
  TAuthenticate Authenticate = TAuthenticate::waNever;
  std::string UserID{};  // server login: sent as Basic authorization when either is set
  std::string Password{};
  std::string Proxy{};        // "host:port"; empty uses the system's settings (http_proxy, ...)
  std::string ProxyUserID{};  // proxy login, sent to the proxy only
  std::string ProxyPassword{};
  int TimeOut = 0;  // connect time-out in milliseconds; 0 keeps the library's default
  // A transfer that moves less than one byte a second for this many seconds is given up.
  int StallSeconds = 60;
  bool UseWinTempDir = true;        // temporary files in the system temporary directory
  std::string TempDirectory = ".";  // ... or here when UseWinTempDir is off
  // Certificates to trust for HTTPS; empty uses the system's certificate store.
  std::string CaFile{};
};

struct DownloadEvents {
  StatusSink Status;
  std::function<void(const std::string& line)> LogLine;
  // After every block: the target path, bytes so far, expected size (0 when not known).
  std::function<void(const std::string& fileName, int64_t pos, int64_t size)> OnFileProgress;
  // After every block (and while waiting): set `cancel` to stop the download.
  std::function<void(bool& cancel)> OnProgressCancel;
  // Before every block (and while waiting): let the user interface process pending messages.
  std::function<void()> Pump;
  // After the file has been put in place, with its path.
  std::function<void(const std::string& fileName)> OnFileDownloaded;
  // Checks the whole file under its temporary name before it is put in place; false refuses it
  // (the temporary file is deleted and the download fails, with no status of its own).
  std::function<bool(const std::string& tempPath)> Accept;
  // Asks for a server login, titled `title`; fills both values and returns true for OK.
  // When absent, a login that is needed counts as cancelled.
  std::function<bool(const std::string& title, std::string& userID, std::string& password)> Login;
};

// Readies the network library for the process; false when it cannot be used. Downloads do
// this by themselves; callers that open a session first learn here whether one can be had.
bool OpenDownloadSession();

class FileDownloader {
 public:
  DownloadSettings Settings;
  DownloadEvents Events;

  // Fetches `address` into `directory` + FileNameFromURL(address). True when the whole file
  // has arrived, had at least one byte, and replaced the target. On any failure an existing
  // target is untouched; the data stays in the "UPD" temporary file only when the last step,
  // putting it in place, failed (then the log says so). A temporary file that cannot be
  // created or written raises vz::Error.
  bool DownloadFile(const std::string& address, const std::string& directory);

  // Downloads into the temporary directory, reads the lines (CR LF, CR or LF), deletes the file.
  // Nothing when the download failed.
  std::optional<std::vector<std::string>> DownloadTextFile(const std::string& address);

  // Whether the last download that got an answer from the server was cancelled.
  bool Cancelled() const { return cancelled_; }
  // Sets the flag from outside (a run abandoned by its owner); the next download that gets an
  // answer rewrites it.
  void SetCancelled(bool cancelled) { cancelled_ = cancelled; }

  // The directory that temporary files go to, from the settings.
  std::string TempDir() const;

 private:
  bool cancelled_ = false;
};

}  // namespace vz
