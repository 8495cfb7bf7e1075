// The control file's actions around the download: messages, the HTML page, the browser page,
// the query, and the command lines run before and after.

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/TextFile.h"
#include "platform/MoveIntoPlace.h"
#include "update/UpdateEngine.h"
#include "update/UrlNames.h"

namespace vz {
namespace {

bool StartsWithIgnoringCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return text.size() >= n && GbkEqualsIgnoreCase(std::string_view(text).substr(0, n), prefix);
}

// Only web addresses go to the browser: a control file must not start whatever local handler
// another scheme ("file:", a custom one) would reach.
bool IsWebAddress(const std::string& address) {
  return StartsWithIgnoringCase(address, "http://") || StartsWithIgnoringCase(address, "https://");
}

}  // namespace

int TUpdateEngine::ProcessActions() {
  int result = 0;
  const auto action = profile_.Section("action");
  auto read = [&](const char* key) { return action ? action->ReadString(key) : std::string(); };

  if (const std::string msg = ConvertLineBreaks(read("msg")); !msg.empty()) {
    Status(StatusMessageInstruction);
    if (Prompts != nullptr) {
      Prompts->Information(msg);
    }
  }
  if (const std::string page = Expand(read("htmldlg")); !page.empty()) {
    Status(StatusHtmlDialogInstruction);
    ShowHtmlPage(page);
  }
  if (const std::string runBefore = Expand(read("runbefore")); !runBefore.empty()) {
    RunCommandLine(runBefore);
  }
  if (OnCustomProcess) {
    OnCustomProcess(profile_.ReadString("custom", "processmsg"),
                    profile_.ReadString("custom", "processparam"));
  }
  if (const std::string url = Expand(read("showURL")); !url.empty()) {
    Status(StatusShowUrlInstruction);
    OpenShowUrl(url);
  }
  if (const std::string query = ConvertLineBreaks(read("query")); !query.empty()) {
    Status(StatusQueryInstruction);
    if (!Ask(query)) {
      appUpdate_ = false;
      result = -1;
    }
  }
  return result;
}

void TUpdateEngine::ShowHtmlPage(const std::string& address) {
  if (HtmlDialog == nullptr) {
    WriteLogLine("Unable to show page " + address);
    return;
  }
  // The page comes through the engine's own download, so the dialog never loads anything.
  const std::string dir = TempDir();
  if (!Download(address, dir)) {
    return;
  }
  const std::filesystem::path file = std::filesystem::path(dir) / FileNameFromURL(address);
  std::string html = ReadFileBytes(file);
  platform::RemoveFile(file);
  HtmlDialog->ShowHtml(html, address);
}

void TUpdateEngine::OpenShowUrl(const std::string& address) {
  if (!IsWebAddress(address)) {
    WriteLogLine("Refused to open address " + address);
    return;
  }
  if (UrlOpener == nullptr || !UrlOpener->OpenUrl(address)) {
    WriteLogLine("Unable to open address " + address);
  }
}

void TUpdateEngine::RunCommandLine(const std::string& commandLine) {
  const int err = StartCommand ? StartCommand(commandLine) : ENOENT;
  if (err != 0) {
    WriteLogLine("Unable to run " + commandLine + ". " + SystemReason(err));
  }
}

}  // namespace vz
