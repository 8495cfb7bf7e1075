#pragma once

// Reading a reference data file line by line without holding it whole: the file passes through
// a window that stays in the cache, and each record line is cut as TRecordLineScanner cuts it.

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "common/Errors.h"
#include "common/TextFile.h"
#include "refdata/FileReader.h"
#include "refdata/RecordLines.h"

namespace vz {

// Calls window(text, size) with the window's text each time more of what file reads has come
// in (the first time with its start; size is the file's, or the part's), then make(pieces) for
// each record line completed in it, pieces viewing the window (without CutPieces: make(line),
// as TRecordLineScanner says). The window's bytes are followed by at least 64 readable bytes.
// Raises "Cannot open file ..." when the file cannot be read. A line with too few pieces raises
// the scanner's error again naming the file and the line (RaiseAtLine), after the lines before
// it were made. A zero byte calls zero() and raises RaiseZeroByte with its line: the lines after
// it would be lost unseen. A zero byte anywhere outweighs a faulty line before it (the file is
// read again to look). A part must start where a line starts (after a LF) and is read as a text
// of its own: its lines count from its start.
template <size_t FieldCount, bool CutPieces = true, class W, class F, class Z>
void ForEachRecordLineOfReader(TFileReader& file, W&& window, F&& make, Z&& zero) {
  constexpr size_t kSlack = 64;
  size_t capacity = 256 * 1024;
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity + kSlack);
  TRecordLineScanner<FieldCount, CutPieces> scanner(buffer.get());
  size_t have = 0;
  while (true) {
    const size_t got = file.Read(buffer.get() + have, capacity - have);
    have += got;
    window(std::string_view(buffer.get(), have), file.Size());
    bool more = false;
    size_t zeroLine = 0;
    try {
      more = scanner.Feed(have, got == 0, make);
      zeroLine = scanner.ZeroLine();
    } catch (const Error& fault) {
      zeroLine = scanner.ZeroLine() != 0 ? scanner.ZeroLine() : LineOfZeroByte(file.ReadAgain());
      if (zeroLine == 0) {
        RaiseAtLine(fault, file.Path(), scanner.Line());
      }
    }
    if (zeroLine != 0) {
      zero();
      RaiseZeroByte(file.Path(), zeroLine);
    }
    if (!more || got == 0) {
      return;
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

}  // namespace vz
