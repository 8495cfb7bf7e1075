/*
 * Turns the files of one directory into an update control file and returns the address of each
 * published file. PublishUpdate first checks everything (base address, program files, directory
 * listing, names, sizes, digests) and builds the whole text in memory. Only then does it rename
 * program files to their "_new" names and write the control file, so each check can refuse the run
 * before the directory is touched. The helpers in the anonymous namespace check names and
 * addresses and pad numbers. Candidate carries each file from the listing to its file section.
 */
#include "update/UpdatePublish.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <system_error>

#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/TextFile.h"
#include "update/ControlValues.h"
#include "update/UpdateSigning.h"

namespace vz {
namespace {

namespace fs = std::filesystem;

// Letters, digits and ". _ - ~ +": a name that stands in an address as it is, holds no
// directory prefix ("{APP}") and means the same on every system.
bool IsPublishableName(const std::string& name) {
  // Empty and the directory names "." and ".." would pass the character test below, so they are
  // refused first.
  if (name.empty() || name == "." || name == "..") {
    return false;
  }
  // Only ASCII passes: a byte of 0x80 or above fails every range, whether char is signed or not.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == '~' || c == '+';
  });
}

// Both prefixes pass through GbkUpperAscii before comparing; a text shorter than head never
// matches.
bool StartsWithNoCase(const std::string& text, const std::string& head) {
  return text.size() >= head.size() &&
         GbkUpperAscii(text.substr(0, head.size())) == GbkUpperAscii(head);
}

// An absolute http or https address of printable ASCII without blanks or braces, ending in
// something after the host; the trailing "/" dropped.
std::string CheckBaseUrl(std::string url) {
  // Printability is judged on the address as given, before trailing slashes are removed; a
  // backslash is refused too.
  const bool printable = std::all_of(url.begin(), url.end(), [](char c) {
    return c > ' ' && c < 0x7F && c != '{' && c != '}' && c != '\\';
  });
  while (!url.empty() && url.back() == '/') {
    url.pop_back();
  }
  // scheme is the length of the matching prefix, or 0 when neither matches.
  const size_t scheme = StartsWithNoCase(url, "https://")  ? 8
                        : StartsWithNoCase(url, "http://") ? 7
                                                           : 0;
  if (!printable || scheme == 0 || url.size() <= scheme) {
    throw Error("\"" + url + "\" is not an http or https address for the update files.");
  }
  return url;
}

// Two digits with a leading zero: 7 gives "07", while values over 99 print in full.
std::string Two(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

bool SamePath(const fs::path& a, const fs::path& b) {
  std::error_code error;
  // An error, such as a control file that does not exist yet, counts as a different file, so the
  // listing keeps the entry.
  return fs::equivalent(a, b, error);
}

// One file to publish; name and installed differ only for program files, where name is installed +
// "_new".
struct Candidate {
  std::string name;       // as published
  std::string installed;  // the name of the installed file
  fs::path path;          // in the directory, before any renaming
  bool app = false;
};

}  // namespace

TPublishResult PublishUpdate(const TPublishOptions& options) {
  const std::string baseUrl = CheckBaseUrl(options.BaseUrl);
  const fs::path& dir = options.Dir;
  std::error_code error;
  // The code from is_directory is passed on; a path that exists but is no directory gives ENOTDIR.
  if (!fs::is_directory(dir, error)) {
    RaiseCannotOpen(dir, error ? error.value() : ENOTDIR);
  }
  // Both the control file and its ".sig" file are left out of the listing below by file identity,
  // not by name.
  const fs::path controlFile =
      options.ControlFile.empty() ? dir / DefaultControlFileName : options.ControlFile;
  fs::path signatureFile = controlFile;
  signatureFile += SignatureSuffix;

  // The program files first: each must be there under its name or already under name + "_new".
  std::set<std::string> appFiles;  // names in the directory that are program files
  std::vector<Candidate> files;
  // A name given twice is skipped by the appFiles check, since its file was recorded the first
  // time.
  for (const std::string& installed : options.AppNames) {
    if (!IsPublishableName(installed)) {
      throw Error("\"" + installed + "\" cannot be published: a name may hold only letters, " +
                  "digits and . _ - ~ +");
    }
    const std::string published = installed + "_new";
    if (appFiles.count(installed) || appFiles.count(published)) {
      continue;
    }
    // If a file cannot be examined, the check returns false and that file counts as absent; the
    // error of the first check is overwritten by the second.
    const bool plain = fs::is_regular_file(dir / installed, error);
    const bool renamed = fs::is_regular_file(dir / published, error);
    if (plain && renamed) {
      throw Error("Both \"" + installed + "\" and \"" + published + "\" are in \"" +
                  PathToGbk(dir) + "\": remove the one that is not to be published.");
    }
    if (!plain && !renamed) {
      throw Error("The program file \"" + installed + "\" is not in \"" + PathToGbk(dir) + "\".");
    }
    // appFiles holds the name actually found in the directory, so the listing below does not add
    // that file again as an ordinary one.
    appFiles.insert(plain ? installed : published);
    // For AppNames "core.bin" with only "core.bin" present, name is "core.bin_new" and path is
    // dir/core.bin.
    files.push_back({published, installed, dir / (plain ? installed : published), true});
  }

  std::vector<std::string> names;
  // An entry whose type cannot be read is skipped, and the next increment resets error; a failed
  // increment ends the loop and is raised after it.
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) {
      continue;
    }
    const fs::path& path = it->path();
    if (SamePath(path, controlFile) || SamePath(path, signatureFile)) {
      continue;
    }
    names.push_back(path.filename().string());
  }
  if (error) {
    RaiseCannotOpen(dir, error.value());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (appFiles.count(name) == 0) {
      files.push_back({name, name, dir / name, false});
    }
  }
  if (files.empty()) {
    throw Error("There are no files to publish in \"" + PathToGbk(dir) + "\".");
  }
  // All files are ordered by published name, which fixes the numbering of the file sections; names
  // are unique, since a program file present under both names was refused above.
  std::stable_sort(files.begin(), files.end(),
                   [](const Candidate& a, const Candidate& b) { return a.name < b.name; });

  std::string appComponents;
  for (const Candidate& file : files) {
    if (file.app) {
      // appcomps lists the published program names, separated by spaces, in the sorted order.
      appComponents += (appComponents.empty() ? "" : " ") + file.name;
    }
  }
  // The engine takes any download whose name occurs in "appcomps" for a program file and
  // leaves it to the updater; an ordinary file must not be taken for one.
  for (const Candidate& file : files) {
    // This checks the ordinary names from the listing; program names were checked when they were
    // read.
    if (!IsPublishableName(file.name)) {
      throw Error("\"" + PathToGbk(file.path) + "\" cannot be published: a name may hold only " +
                  "letters, digits and . _ - ~ +");
    }
    // This is a substring test that ignores ASCII case: an ordinary "a.dll" is refused when
    // "data.dll_new" is listed.
    if (!file.app &&
        GbkUpperAscii(appComponents).find(GbkUpperAscii(file.name)) != std::string::npos) {
      throw Error("\"" + file.name + "\" would be taken for a program file, as its name is part " +
                  "of \"" + appComponents + "\": rename it.");
    }
  }

  // The sections, and the newest file for the update as a whole.
  std::string sections;
  std::optional<DateTime> newest;
  const Candidate* newestFile = nullptr;
  TPublishResult result;
  result.ControlFile = controlFile;
  // Sections are numbered from file1, and result.Files follows the same order.
  for (size_t i = 0; i < files.size(); ++i) {
    const Candidate& file = files[i];
    const int64_t size = LocalFileSize(file.path);
    // A size that is not positive, meaning an empty file or a failed read, is refused.
    if (size <= 0) {
      throw Error("\"" + PathToGbk(file.path) + "\" is empty or cannot be read: an empty " +
                  "download never replaces a file.");
    }
    // A size must fit a signed 32-bit integer: 2147483647 bytes at most.
    if (size > std::numeric_limits<int32_t>::max()) {
      throw Error("\"" + PathToGbk(file.path) + "\" is too large for an update (2 GB at most).");
    }
    const std::optional<TSha256> digest = FileSha256(file.path);
    const std::optional<DateTime> modified = FileModifiedTime(file.path);
    if (!digest || !modified) {
      RaiseCannotOpen(file.path, EIO);
    }
    // Strict greater-than keeps the earliest file in name order when two share the newest time.
    if (!newest || DateTimeOrder(*modified) > DateTimeOrder(*newest)) {
      newest = modified;
      newestFile = &file;
    }
    const std::string url = baseUrl + "/" + file.name;
    result.Files.push_back({file.name, url});
    sections += "[file" + std::to_string(i + 1) + "]\r\n";
    sections += "url=" + url + "\r\n";
    // localversion names the installed file under {APP}, not the published "_new" one.
    sections += "localversion={APP}\\" + file.installed + "\r\n";
    sections += "newsize=" + std::to_string(size) + "\r\n";
    // newsize and filesize carry the same byte count.
    sections += "filesize=" + std::to_string(size) + "\r\n";
    sections += "newchecksum=" + std::to_string(FileCheckSum(file.path)) + "\r\n";
    sections += "sha256=" + Sha256Hex(*digest) + "\r\n";
    if (!file.app) {
      sections += "targetdir={APP}\\\r\n";
    }
    // newversion is written only when ReadFileVersion finds version information.
    if (const TVersion version = ReadFileVersion(file.path); version.IsVersion()) {
      sections += "newversion=" + VersionDotted(version) + "\r\n";
    }
  }

  std::string text = "[update]\r\n";
  // newest and newestFile are set here, because files is not empty and the first file always sets
  // them; the year is written without padding.
  text += "date=" + Two(newest->day) + "/" + Two(newest->month) + "/" +
          std::to_string(newest->year) + "\r\n";
  text +=
      "time=" + Two(newest->hour) + ":" + Two(newest->minute) + ":" + Two(newest->second) + "\r\n";
  // The update as a whole takes the newest file's installed name as its localversion.
  text += "localversion={APP}\\" + newestFile->installed + "\r\n";
  // The application section is written only when at least one program file was found.
  if (!appComponents.empty()) {
    text += "[application]\r\n";
    text += "appupdate=1\r\n";
    text += std::string("appname=") + GuiExecutableName + "\r\n";
    text += "appcomps=" + appComponents + "\r\n";
  }
  text += "[files]\r\n";
  text += "count=" + std::to_string(files.size()) + "\r\n";
  text += sections;

  // Everything is known to be publishable: now the directory may change.
  for (const Candidate& file : files) {
    const fs::path target = dir / file.name;
    if (file.app && file.path != target) {
      fs::rename(file.path, target, error);
      if (error) {
        RaiseCannotCreate(target, error.value());
      }
    }
  }
  // The control file is written last, after the renames, through WriteFileAtomic.
  WriteFileAtomic(controlFile, text);
  return result;
}

}  // namespace vz
