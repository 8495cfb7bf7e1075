#pragma once

// The bank's side of an update: a control file written for the files of one directory, so that
// the directory and the control file can be put on the update server as they are.

#include <filesystem>
#include <string>
#include <vector>

namespace vz {

// The program an update of its own files restarts ("appname").
inline constexpr const char* GuiExecutableName = "vavodozidirarer";
// The control file's name when none is given: the last segment of the default address.
inline constexpr const char* DefaultControlFileName = "update.inf";

struct TPublishOptions {
  std::filesystem::path Dir{};
  // "http://" or "https://" address of the directory on the server; a trailing "/" is dropped.
  std::string BaseUrl{};
  // The control file to write; empty: DefaultControlFileName in Dir. It is not published
  // itself, nor is its signature file.
  std::filesystem::path ControlFile{};
  // Files of the running program, by their installed names. Each is published as name + "_new"
  // (the file of Dir is renamed to it, unless it carries that name already) and left to the
  // updater.
  std::vector<std::string> AppNames{};
};

struct TPublishedFile {
  std::string Name;  // as published (on the server and in the temporary directory)
  std::string Url;
};

struct TPublishResult {
  std::filesystem::path ControlFile{};
  std::vector<TPublishedFile> Files;  // in the order of the file sections
};

// Writes the control file (GBK, CR LF): section "update" with "date" and "time" (the newest
// file's last-modified time, local, "dd/mm/yyyy" and "hh:nn:ss") and "localversion" ("{APP}\"
// + that file's installed name); section "application" ("appupdate=1", "appname", "appcomps")
// when there are program files; "files" with "count"; one file section per regular file of Dir,
// in name order: "url", "localversion", "newsize", "filesize", "newchecksum", "sha256",
// "targetdir" (not for program files) and "newversion" when the file has version information.
// Raises the program's message, before anything is changed, for a base address that is not one,
// a directory with nothing to publish, a name that cannot stand in an address, an empty or too
// large file, a program file that is missing, and a file the engine would take for a program
// file by its name.
TPublishResult PublishUpdate(const TPublishOptions& options);

}  // namespace vz
