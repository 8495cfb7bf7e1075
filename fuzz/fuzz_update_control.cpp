// Fuzzes the update control file reader: the profile syntax, every key the update reads with the
// value formats behind it (prefixes, dates, versions, integers, message texts, command lines,
// digests) and the file list; and the keys file and signature file readers. The checks against
// local files are left out: they would make the input name files on this machine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "update/ControlValues.h"
#include "update/FileList.h"
#include "update/Profile.h"
#include "update/UpdateSigning.h"
#include "update/UpdaterCommandLine.h"

namespace {

std::string Lookup(std::string_view name) {
  if (name == "APP")
    return "/nonexistent/vz-fuzz/app";
  if (name == "DOC")
    return "C:\\Docs\\";
  return {};
}

void Values(const vz::TProfile& profile, std::string_view section) {
  for (const char* key :
       {"descr", "date", "time", "newversion", "localversion", "msg", "query", "appname",
        "appcomps", "htmldlg", "file", "url", "targetdir", "runbefore", "runafter", "sha256"}) {
    const std::string value = profile.ReadString(section, key);
    (void)vz::ExpandPrefixes(value, Lookup);
    (void)vz::ConvertLineBreaks(value);
    (void)vz::VersionDotted(vz::ParseVersion(value));
    (void)vz::ParseDateTime(value, value);
    (void)vz::SplitCommandLine(value);
    (void)vz::ParseSha256(value);
  }
  for (const char* key : {"newsize", "newchecksum", "count", "appupdate"}) {
    (void)profile.ReadInteger(section, key, -1);
    (void)profile.ReadFlag(section, key);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The same bytes as a keys file and as a signature file, the two other texts of an update.
  (void)vz::ParseUpdateKeys(bytes);
  (void)vz::ParseSignature(bytes);
  const vz::TProfile profile = vz::TProfile::Parse(std::string(bytes));
  for (const char* section : {"update", "application", "action", "whatsnew", "eula", "files"}) {
    Values(profile, section);
  }
  vz::TFileList files;
  vz::GetFileList(profile, Lookup, files, [](int, const std::string&) {});
  (void)files.TotalSize();
  files.ActiveIndex = files.Items.size() / 2;
  (void)files.DoneSize();
  return 0;
}
