/*
 * Turns the file sections of a parsed control profile into the entries of a TFileList. GetFileList
 * clears the list and reads the count from section "files". It keeps the sections whose names
 * FileSectionNumber maps into 1..count, orders them by that number and reads each one with
 * ReadFileDescription. TotalSize and DoneSize add up FileSize values for the progress display.
 */
#include "update/FileList.h"

#include <algorithm>
#include <utility>

#include "common/Gbk.h"

namespace vz {
namespace {

// The number of a section named "file" + a decimal number without leading zeros, in 1..count;
// 0 for any other section.
int32_t FileSectionNumber(std::string_view name, int32_t count) {
  // The prefix is compared without regard to case, so "FILE3" counts like "file3". A bare "file"
  // has no digits and is refused here, which also keeps digits.front() below from reading an empty
  // view.
  if (name.size() < 5 || !GbkEqualsIgnoreCase(name.substr(0, 4), "file")) {
    return 0;
  }
  const std::string_view digits = name.substr(4);
  // A leading zero is refused, so "file01" is not taken for file 1. More than 10 digits could
  // never be in range, and at most 10 digits (9999999999) cannot overflow the 64-bit accumulator.
  if (digits.front() == '0' || digits.size() > 10) {
    return 0;
  }
  int64_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') {
      return 0;
    }
    number = number * 10 + (c - '0');
  }
  // A number above count gives 0: "file7" is 0 with count 5 and 7 with count 7.
  return number <= count ? static_cast<int32_t>(number) : 0;
}

}  // namespace

int64_t TFileList::TotalSize() const {
  int64_t total = 0;
  for (const auto& item : Items) {
    total += item.FileSize;
  }
  return total;
}

int64_t TFileList::DoneSize() const {
  int64_t done = 0;
  // The second test stops at the end of Items when ActiveIndex is beyond it. With sizes 10, 20, 30
  // and ActiveIndex 2 the result is 30.
  for (size_t i = 0; i < ActiveIndex && i < Items.size(); ++i) {
    done += Items[i].FileSize;
  }
  return done;
}

TFileDescription ReadFileDescription(const TProfileSection& section, const PrefixLookup& prefixes) {
  TFileDescription file;
  file.Compressed = section.ReadFlag("compressed");
  // The defaults -1 and 0 mean that no check-sum check and no size-based check are made.
  file.NewCheckSum = section.ReadInteger("newchecksum", -1);
  file.NewSize = section.ReadInteger("newsize", 0);
  file.URL = ExpandPrefixes(section.ReadString("url"), prefixes);
  file.TargetDir = ExpandPrefixes(section.ReadString("targetdir"), prefixes);
  // The backslash lets TargetDir be joined directly with a file name; an empty value stays empty.
  if (!file.TargetDir.empty() && !EndsInBackslash(file.TargetDir)) {
    file.TargetDir += '\\';
  }
  file.LocalVersion = ExpandPrefixes(section.ReadString("localversion"), prefixes);
  // Only url, targetdir and localversion go through ExpandPrefixes; the other texts are kept
  // exactly as written.
  file.NewVersion = section.ReadString("newversion");
  file.Description = section.ReadString("descr");
  file.NewCustomVer = section.ReadString("customversion");
  file.FileSize = section.ReadInteger("filesize", 0);
  file.NewDate = section.ReadString("date");
  file.NewTime = section.ReadString("time");
  file.Mandatory = section.ReadFlag("mandatory");
  file.Hidden = section.ReadFlag("hidden");
  file.Sha256 = section.ReadString("sha256");
  return file;
}

int GetFileList(const TProfile& profile, const PrefixLookup& prefixes, TFileList& files,
                const StatusSink& status) {
  files.Items.clear();
  files.ActiveIndex = 0;
  const int32_t count = profile.ReadInteger("files", "count", 0);
  // A missing, unreadable or non-positive count leaves the list empty and sends no status.
  if (count <= 0) {
    return 0;
  }
  if (status) {
    status(StatusFileUpdateInstruction, "");
  }
  // Only the sections that are there: walking 1..count would cost up to 2^31 lookups.
  // "file1" and "FILE1" are one section; the profile hands over only the first.
  std::vector<std::pair<int32_t, TProfileSection>> sections;
  profile.ForEachSection([&sections, count](const TProfileSection& section) {
    if (const int32_t number = FileSectionNumber(section.Name(), count); number > 0) {
      sections.emplace_back(number, section);
    }
  });
  // Sorting by number puts "file2" before "file10" whatever their order in the file.
  std::stable_sort(sections.begin(), sections.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  files.Items.reserve(sections.size());
  for (const auto& entry : sections) {
    files.Items.push_back(ReadFileDescription(entry.second, prefixes));
  }
  // This can be below count when some numbered sections are absent.
  return static_cast<int>(files.Items.size());
}

}  // namespace vz
