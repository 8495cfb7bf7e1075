// Reading a data file whole or a part of it.

#include "refdata/FileReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/Errors.h"
#include "common/TextFile.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

std::string ReadAll(TFileReader& file, size_t piece) {
  std::string text;
  std::string buffer(piece, '\0');
  while (size_t got = file.Read(buffer.data(), buffer.size())) {
    text.append(buffer, 0, got);
  }
  return text;
}

// A part gives its bytes and no more, in any size of reads, its size as its own, and reads
// itself again; an end beyond the file stops at the file's end.
TEST(FileReader, APartReadsItsOwnBytesOnly) {
  test::ScratchDir dir;
  std::string text;
  for (int i = 0; i < 5000; ++i) {
    text += std::to_string(i) + "\n";
  }
  const auto path = dir.Write("BankCode.ini", text);
  const struct {
    size_t from;
    size_t to;
  } parts[] = {{0, 7},
               {100, 20000},
               {text.size() - 5, text.size() + 100},
               {0, SIZE_MAX},
               {text.size(), SIZE_MAX},
               {text.size() + 1, SIZE_MAX}};
  for (const auto& p : parts) {
    SCOPED_TRACE(std::to_string(p.from) + "-" + std::to_string(p.to));
    const std::string expected = p.from < text.size() ? text.substr(p.from, p.to - p.from) : "";
    for (size_t piece : {1, 4096}) {
      TFileReader part(path, p.from, p.to);
      EXPECT_EQ(part.Size(), expected.size());
      EXPECT_EQ(ReadAll(part, piece), expected);
      EXPECT_EQ(part.ReadAgain(), expected);
    }
  }
  TFileReader whole(path);
  EXPECT_EQ(ReadAll(whole, 1000), text);
  EXPECT_EQ(whole.ReadAgain(), text);
}

TEST(FileReader, WhatIsNoRegularFileOrTooLargeIsRefused) {
  test::ScratchDir dir;
  // Sparse: the size is what counts, nothing is read.
  const auto large = dir / "BankCode.ini";
  WriteFileAtomic(large, "");
  std::filesystem::resize_file(large, platform::MaxInputFileBytes + 1);
  EXPECT_THROW(TFileReader{large}, Error);

  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);  // no writer: opening must not wait
  for (const auto& path : {dir / "fifo", dir / "missing.ini", std::filesystem::path("/dev/zero")}) {
    EXPECT_THROW(TFileReader(path, 0, 100), Error) << path;
    EXPECT_THROW(TFileReader{path}, Error) << path;
  }
}

}  // namespace
}  // namespace vz
