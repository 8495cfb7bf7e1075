#pragma once

// Reading a reference data file line by line without holding it whole: the file passes through
// a window that stays in the cache, and each record line is cut as TRecordLineScanner cuts it.

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "refdata/FileReader.h"
#include "refdata/RecordLines.h"

namespace vz {

// Calls window(text, size) with the window's text each time more of what file reads has come
// in (the first time with its start; size is the file's, or the part's), then make(pieces) for
// each record line completed in it, pieces viewing the window (without CutPieces: make(line),
// as TRecordLineScanner says). The window's bytes are followed by at least 64 readable bytes.
// Raises "Cannot open file ..." when the file cannot be read, and the scanner's error for a line
// with too few pieces, after the lines before it were made. A part must start where a line
// starts (after a LF) and is read as a text of its own. Returns false when a zero byte ended the
// text before the end of what file reads.
template <size_t FieldCount, bool CutPieces = true, class W, class F>
bool ForEachRecordLineOfReader(TFileReader& file, W&& window, F&& make) {
  constexpr size_t kSlack = 64;
  size_t capacity = 256 * 1024;
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity + kSlack);
  TRecordLineScanner<FieldCount, CutPieces> scanner(buffer.get());
  size_t have = 0;
  while (true) {
    const size_t got = file.Read(buffer.get() + have, capacity - have);
    have += got;
    window(std::string_view(buffer.get(), have), file.Size());
    if (!scanner.Feed(have, got == 0, make) || got == 0) {
      return !scanner.MetZero();
    }
    // Keep the unfinished line at the start of the window; a line longer than half the window
    // doubles it.
    const size_t done = scanner.LineStart();
    std::memmove(buffer.get(), buffer.get() + done, have - done);
    have -= done;
    scanner.Rebase(buffer.get(), done);
    if (have > capacity / 2) {
      auto wider = std::make_unique_for_overwrite<char[]>(2 * capacity + kSlack);
      std::memcpy(wider.get(), buffer.get(), have);
      scanner.Rebase(wider.get(), 0);
      buffer = std::move(wider);
      capacity *= 2;
    }
  }
}

// The same for the whole file at path.
template <size_t FieldCount, bool CutPieces = true, class W, class F>
void ForEachRecordLineOfFile(const std::filesystem::path& path, W&& window, F&& make) {
  TFileReader file(path);
  ForEachRecordLineOfReader<FieldCount, CutPieces>(file, window, make);
}

}  // namespace vz
