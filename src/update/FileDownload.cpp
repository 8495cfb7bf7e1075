/*
 * Downloads one HTTP or HTTPS address into a directory through libcurl's multi interface, run on
 * the calling thread. DownloadFile makes a Transfer for each attempt. Run drives the request while
 * OnData feeds Take, which gathers 4096-byte blocks into a 64 KiB buffer that is flushed to a
 * unique temporary file. Each block, and each idle 100 ms tick, pumps the caller's events and
 * polls for a cancel. Finish turns the library result, status and flags into one Outcome, and
 * DownloadFile then logs in and retries, drops the temporary file, or passes it to Accept and
 * moves it over the target.
 */
#include "update/FileDownload.h"

#include <curl/curl.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include "common/Base64.h"
#include "common/Errors.h"
#include "common/TextFile.h"
#include "platform/MoveIntoPlace.h"
#include "platform/Platform.h"
#include "update/UrlNames.h"

namespace vz {
namespace {

constexpr size_t kBlockSize = 4096;
// Sixteen blocks, 65536 bytes: Take always adds whole block-sized steps, so buffered_ reaches
// exactly this value and Block flushes it.
constexpr size_t kWriteBufferSize = 16 * kBlockSize;
constexpr size_t kWriteBackStep = 4 << 20;
// How long Run waits without a finished block before it pumps events and polls for a cancel on its
// own.
constexpr auto kIdleTick = std::chrono::milliseconds(100);
constexpr long kMaxRedirects = 10;

CURLcode EnsureCurlInitialised() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  // call_once runs the global init once per process; later calls return the first result, so a
  // failed init is not retried.
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result;
}

// "Connect to " + the host part of the address.
std::string LoginTitle(const std::string& address) {
  std::string host = address;
  if (auto scheme = host.find("://"); scheme != std::string::npos)
    host.erase(0, scheme + 3);
  if (auto slash = host.find('/'); slash != std::string::npos)
    host.erase(slash);
  return "Connect to " + host;
}

// A name that stays inside the directory it is joined to.
bool IsPlainFileName(const std::string& name) {
  // The two-character string is needed so the set holds both "/" and NUL; a plain literal would
  // stop at the NUL.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool StartsWithNoCase(std::string_view text, std::string_view head) {
  // Only text is folded to lower case, so head must already be lower case.
  if (text.size() < head.size())
    return false;
  for (size_t i = 0; i < head.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != head[i])
      return false;
  }
  return true;
}

// One GET of one address: the body goes block by block into a "UPD" temporary file.
class Transfer {
 public:
  Transfer(FileDownloader& owner, const std::string& target) : owner_(owner), target_(target) {}
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (fd_ >= 0)
      platform::CloseFile(fd_);
  }

  enum class Outcome { Done, NoAnswer, HttpStatus, ReadError, Cancelled, IoError };

  Outcome Run(const std::string& address, const std::string& authorization) {
    // The easy handle runs inside a multi handle, so Run can wait in short slices and keep the
    // caller's interface responsive instead of blocking in one call.
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
      curl_multi_cleanup(multi);
      curl_easy_cleanup(easy);
      return Outcome::NoAnswer;
    }
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    if (!authorization.empty())
      headers = curl_slist_append(headers, ("Authorization: Basic " + authorization).c_str());
    Configure(easy, address, headers);

    curl_multi_add_handle(multi, easy);
    CURLcode result = CURLE_OK;
    lastPoll_ = std::chrono::steady_clock::now();
    // A cancel sets stopped_ and leaves before any done message, so result stays CURLE_OK and
    // Finish decides by cancelled_.
    for (int running = 1; running;) {
      if (curl_multi_perform(multi, &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      if (!running || stopped_)
        break;
      // Waits up to one tick for socket activity; every finished block refreshes lastPoll_, so
      // PumpAndPoll runs only when no block has finished for a whole tick.
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(kIdleTick.count()), nullptr);
      if (std::chrono::steady_clock::now() - lastPoll_ >= kIdleTick) {
        if (!PumpAndPoll())
          break;
      }
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
      if (msg->msg == CURLMSG_DONE)
        result = msg->data.result;
    // Read before the handles are freed; after redirects this is the status of the last response.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &httpStatus_);
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    curl_easy_cleanup(easy);
    // The header list is freed only after cleanup, because the handle uses it for the whole
    // transfer.
    curl_slist_free_all(headers);
    return Finish(result);
  }

  long HttpStatus() const { return httpStatus_; }
  int IoErrno() const { return ioErrno_; }
  bool DataCame() const { return total_ > 0; }
  const std::filesystem::path& TempPath() const { return tempPath_; }

 private:
  void Configure(CURL* easy, const std::string& address, curl_slist* headers) {
    const DownloadSettings& s = owner_.Settings;
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, s.Agent.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Once on HTTPS, a redirect may not fall back to plain HTTP: that would hand the download to
    // whoever sits on the network. The library enforces it for an https address; the header
    // check below also catches a chain that reached HTTPS from an http address.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                     StartsWithNoCase(address, "https:") ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.CaFile.empty())
      curl_easy_setopt(easy, CURLOPT_CAINFO, s.CaFile.c_str());
    if (!s.Proxy.empty())
      curl_easy_setopt(easy, CURLOPT_PROXY, s.Proxy.c_str());
    if (!s.ProxyUserID.empty()) {
      curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, s.ProxyUserID.c_str());
      curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, s.ProxyPassword.c_str());
    }
    // TimeOut limits only the connect phase, in milliseconds; StallSeconds with a 1-byte limit
    // aborts a transfer that sends less than one byte a second for that long, which Finish reports
    // as no answer.
    if (s.TimeOut > 0)
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.TimeOut));
    if (s.StallSeconds > 0) {
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(s.StallSeconds));
    }
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 65536L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    easy_ = easy;
  }

  // Refuses a redirect from an https address to an http one before the library follows it.
  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const std::string_view line(data, size * count);
    if (!StartsWithNoCase(line, "location:"))
      return size * count;
    long status = 0;
    curl_easy_getinfo(transfer->easy_, CURLINFO_RESPONSE_CODE, &status);
    const char* current = nullptr;
    curl_easy_getinfo(transfer->easy_, CURLINFO_EFFECTIVE_URL, &current);
    // Nine bytes is the length of "location:"; leading spaces and tabs are then skipped.
    std::string_view target = line.substr(9);
    while (!target.empty() && (target.front() == ' ' || target.front() == '\t'))
      target.remove_prefix(1);
    if (status >= 300 && status < 400 && current && StartsWithNoCase(current, "https:") &&
        StartsWithNoCase(target, "http:")) {
      transfer->downgraded_ = true;
      // A return other than the line's length makes the library abort the transfer; downgraded_
      // lets Finish tell this abort apart from other failures.
      return 0;
    }
    return size * count;
  }

  static size_t OnData(char* data, size_t size, size_t count, void* self) {
    // Returning 0 for a non-empty piece makes the library abort with a write error.
    return static_cast<Transfer*>(self)->Take(data, size * count) ? size * count : 0;
  }

  // Collects the library's pieces into whole blocks; false stops the transfer.
  bool Take(const char* data, size_t size) {
    if (!answered_ && !Start())
      return false;
    while (size > 0) {
      // Takes at most the rest of the current block at a time: a 10000-byte piece completes two
      // blocks of 4096 and leaves 1808 bytes in filled_ for the next call.
      const size_t n = std::min(size, kBlockSize - filled_);
      std::copy(data, data + n, buffer_.get() + buffered_);
      buffered_ += n;
      filled_ += n;
      data += n;
      size -= n;
      if (filled_ == kBlockSize && !Block())
        return false;
    }
    return true;
  }

  // The first piece of the final answer: check its status, create the temporary file.
  bool Start() {
    answered_ = true;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &httpStatus_);
    // A body that comes with a status of 300 or more, such as a 404 page, is not saved; badStatus_
    // makes Finish report HttpStatus.
    if (httpStatus_ >= 300) {
      badStatus_ = true;
      return false;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // An unknown or zero length gives 0, which turns off the size check in Finish.
    expected_ = length > 0 ? length : 0;
    if (int err = platform::CreateUniqueFile(owner_.TempDir(), "UPD", tempPath_, fd_)) {
      ioErrno_ = err;
      // The path is set to the directory plus "UPD" so that the error report names a path.
      tempPath_ = std::filesystem::path(owner_.TempDir()) / "UPD";
      return false;
    }
    return true;
  }

  // One step of the block loop: messages, append, progress, cancel poll. Blocks reach the file
  // several at a time, which spares a system call per block.
  bool Block() {
    if (owner_.Events.Pump)
      owner_.Events.Pump();
    // total_ counts only completed blocks, including the last short one that Finish passes in.
    total_ += static_cast<int64_t>(filled_);
    filled_ = 0;
    if (buffered_ == kWriteBufferSize && !Flush())
      return false;
    if (owner_.Events.OnFileProgress)
      owner_.Events.OnFileProgress(target_, total_, expected_);
    return Poll();
  }

  bool Flush() {
    if (int err = platform::WriteToFile(fd_, buffer_.get(), buffered_)) {
      ioErrno_ = err;
      return false;
    }
    unsynced_ += buffered_;
    buffered_ = 0;
    // Let the disk work while the network does, instead of all at the end.
    if (unsynced_ >= kWriteBackStep) {
      platform::StartWriteBack(fd_);
      unsynced_ = 0;
    }
    return true;
  }

  bool Poll() {
    lastPoll_ = std::chrono::steady_clock::now();
    bool cancel = false;
    if (owner_.Events.OnProgressCancel)
      owner_.Events.OnProgressCancel(cancel);
    if (cancel) {
      // stopped_ ends Run's loop; the false result also makes OnData abort the library's transfer
      // when the cancel came during data.
      cancelled_ = stopped_ = true;
      if (owner_.Events.Status)
        owner_.Events.Status(964, "");
    }
    return !cancel;
  }

  // While no block completes: keep the user interface alive and the cancel button working.
  bool PumpAndPoll() {
    if (owner_.Events.Pump)
      owner_.Events.Pump();
    return Poll();
  }

  Outcome Finish(CURLcode result) {
    // The checks run in priority order, so a cancel or a local write error wins over anything the
    // network reported.
    if (cancelled_)
      return Outcome::Cancelled;
    if (ioErrno_ != 0)
      return Outcome::IoError;
    // A redirect from HTTPS to HTTP gets no answer from this side.
    if (downgraded_ || (result == CURLE_UNSUPPORTED_PROTOCOL && httpStatus_ >= 300))
      return Outcome::NoAnswer;
    // A connection that stays silent counts as no answer, whenever it falls silent.
    if (result == CURLE_OPERATION_TIMEDOUT)
      return Outcome::NoAnswer;
    if (badStatus_ || result == CURLE_TOO_MANY_REDIRECTS || (!answered_ && httpStatus_ >= 300))
      return Outcome::HttpStatus;
    // Any other library error counts as no answer when no status line ever arrived, and as a read
    // error otherwise.
    if (result != CURLE_OK)
      return httpStatus_ == 0 ? Outcome::NoAnswer : Outcome::ReadError;
    // The last, short block, then the step that finds the end of the data.
    if (filled_ > 0 && !Block())
      return cancelled_ ? Outcome::Cancelled : Outcome::IoError;
    // fd_ is open only when Start ran, so an answer without a body skips the file steps, and
    // DataCame later reports false.
    if (fd_ >= 0 && !Flush())
      return Outcome::IoError;
    if (owner_.Events.Pump)
      owner_.Events.Pump();
    if (owner_.Events.OnFileProgress)
      owner_.Events.OnFileProgress(target_, total_, expected_);
    if (!Poll())
      return Outcome::Cancelled;
    // A known length that differs from the bytes received, for example 5000 expected and 4096
    // received, is a read error.
    if (expected_ > 0 && total_ != expected_)
      return Outcome::ReadError;
    if (fd_ >= 0) {
      // Closed here only on success; on the other paths the destructor closes the file.
      ioErrno_ = platform::SyncAndClose(fd_);
      fd_ = -1;
      if (ioErrno_ != 0)
        return Outcome::IoError;
    }
    return Outcome::Done;
  }

  FileDownloader& owner_;
  // A reference to the caller's string, so that string must outlive the Transfer; DownloadFile's
  // local target does.
  const std::string& target_;
  CURL* easy_ = nullptr;
  std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kWriteBufferSize);
  size_t buffered_ = 0;  // bytes in buffer_ not yet written
  size_t filled_ = 0;    // bytes of the block being assembled
  size_t unsynced_ = 0;  // bytes written since the last write-back hint
  int64_t total_ = 0;
  int64_t expected_ = 0;
  long httpStatus_ = 0;
  bool answered_ = false;
  bool badStatus_ = false;
  bool cancelled_ = false;
  bool stopped_ = false;
  bool downgraded_ = false;
  int ioErrno_ = 0;
  int fd_ = -1;
  std::filesystem::path tempPath_;
  std::chrono::steady_clock::time_point lastPoll_;
};

}  // namespace

bool OpenDownloadSession() {
  // True when the one-time libcurl global init succeeded.
  return EnsureCurlInitialised() == CURLE_OK;
}

std::string FileDownloader::TempDir() const {
  // UseWinTempDir chooses the platform's temporary folder over the configured one.
  return Settings.UseWinTempDir ? platform::TempDirectory().string() : Settings.TempDirectory;
}

bool FileDownloader::DownloadFile(const std::string& address, const std::string& directory) {
  EnsureCurlInitialised();
  auto status = [this](int number, const std::string& param) {
    if (Events.Status)
      Events.Status(number, param);
  };
  auto log = [this](const std::string& line) {
    if (Events.LogLine)
      Events.LogLine(line);
  };
  status(915, address);
  const std::string name = FileNameFromURL(address);
  const std::string target = (std::filesystem::path(directory) / name).string();

  auto login = [&] {
    if (Events.Login && Events.Login(LoginTitle(address), Settings.UserID, Settings.Password))
      return true;
    status(956, "");
    return false;
  };
  // With waAlways, a missing user ID or password asks for a login before anything is sent; a
  // refused login ends with status 956.
  if (Settings.Authenticate == TAuthenticate::waAlways &&
      (Settings.UserID.empty() || Settings.Password.empty()) && !login())
    return false;

  while (true) {
    std::string authorization;
    // Rebuilt on every round from the current Settings, so a retry sends whatever UserID and
    // Password hold then; Basic authentication takes the Base64 of user:password.
    if (!Settings.UserID.empty() || !Settings.Password.empty())
      authorization = Base64Encode(Settings.UserID + ":" + Settings.Password);
    Transfer transfer(*this, target);
    const Transfer::Outcome outcome = transfer.Run(address, authorization);

    auto dropTemporary = [&] {
      const auto& temp = transfer.TempPath();
      if (!temp.empty() && platform::RemoveFile(temp) != 0)
        log("Unable to delete file " + temp.string());
    };
    switch (outcome) {
      case Transfer::Outcome::NoAnswer:
        status(917, address);
        return false;
      case Transfer::Outcome::HttpStatus:
        // Only a 401 under waAuto leads to a login and another round; a refused login ends the
        // download.
        if (transfer.HttpStatus() == 401 && Settings.Authenticate == TAuthenticate::waAuto) {
          if (!login())
            return false;
          continue;
        }
        status(916, std::to_string(transfer.HttpStatus()));
        return false;
      case Transfer::Outcome::IoError:
        dropTemporary();
        RaiseCannotCreate(transfer.TempPath(), transfer.IoErrno());
      case Transfer::Outcome::Cancelled:
        // cancelled_ records whether the last download ended by a cancel; a read error and a
        // completed transfer clear it.
        cancelled_ = true;
        dropTemporary();
        return false;
      case Transfer::Outcome::ReadError:
        cancelled_ = false;
        dropTemporary();
        return false;
      case Transfer::Outcome::Done:
        break;
    }
    cancelled_ = false;
    // An empty answer never replaces a file: an update server that answers with nothing would
    // otherwise wipe the data file it was asked for.
    if (!transfer.DataCame()) {
      dropTemporary();
      return false;
    }
    const std::string temp = transfer.TempPath().string();
    bool accepted = true;
    if (Events.Accept) {
      try {
        accepted = Events.Accept(temp);
      } catch (...) {
        dropTemporary();
        throw;
      }
    }
    if (!accepted) {
      dropTemporary();
      return false;
    }
    if (!IsPlainFileName(name) || platform::MoveIntoPlace(temp, target) != 0) {
      log("Unable to rename file " + temp + " to " + target);
      return false;
    }
    if (Events.OnFileDownloaded)
      Events.OnFileDownloaded(target);
    return true;
  }
}

std::optional<std::vector<std::string>> FileDownloader::DownloadTextFile(
    const std::string& address) {
  const std::string directory = TempDir();
  // Downloads into the temporary directory, reads the lines, then deletes the file; the path is
  // built the same way DownloadFile builds its target.
  if (!DownloadFile(address, directory))
    return std::nullopt;
  const std::filesystem::path path = std::filesystem::path(directory) / FileNameFromURL(address);
  std::vector<std::string> lines = ReadLines(path);
  platform::RemoveFile(path);
  return lines;
}

}  // namespace vz
