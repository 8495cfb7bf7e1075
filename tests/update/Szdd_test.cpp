/*
 * Tests for the SZDD compressor and expander and for WriteUpdater, which turns a compressed
 * updater image into a runnable file. CompressSzdd output is fed back through ExpandSzddFile to
 * check round trips, headers are read with ParseSzddHeader, and damaged images must raise Error
 * while leaving the target untouched and no temporary file behind.
 */
#include "update/Szdd.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "common/Errors.h"
#include "support/TestSupport.h"
#include "update/SzddExpand.h"
#include "update/UpdaterImage.h"

namespace vz {
namespace {

using test::ScratchDir;

// The fixed seed gives the same bytes on every run; values lie in 0..alphabet-1, so a small
// alphabet gives highly repetitive data with many matches, and 256 gives data that hardly
// compresses.
std::string Random(size_t size, unsigned seed, int alphabet) {
  std::mt19937 gen(seed);
  std::string s(size, '\0');
  for (char& c : s) {
    c = static_cast<char>(gen() % alphabet);
  }
  return s;
}

// What libmspack's expander makes of our compressor's output.
std::string RoundTrip(const ScratchDir& dir, std::string_view data) {
  // Every case reuses the same scratch directory, overwriting in.da_ and out.dat.
  auto packed = dir.Write("in.da_", CompressSzdd(data, 't'));
  ExpandSzddFile(packed, dir / "out.dat");
  return ReadFileBytes(dir / "out.dat");
}

TEST(Szdd, LibmspackExpandsWhatWeCompress) {
  std::string longRuns =
      std::string(5000, 'a') + std::string(70, ' ') + "xyz" + std::string(9000, 'b');
  std::string periodic;
  for (int i = 0; i < 3000; ++i) {
    periodic += "abcdefghijklmnopq"[i % 17];
  }
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"blanks only: matches in the initial window", std::string(10000, ' ')},
      {"leading blanks then text", std::string(20, ' ') + "hello hello hello"},
      {"long runs overlapping their own output", longRuns},
      {"period beyond the longest match", periodic},
      {"incompressible", Random(70000, 1, 256)},
      {"few symbols, matches across the window edge", Random(200000, 2, 3)},
      {"zero bytes and 0xFF", std::string(3000, '\0') + std::string(3000, '\xFF')},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    EXPECT_EQ(RoundTrip(dir, c.data), c.data) << c.what;
  }
}

TEST(Szdd, HeaderCarriesNameLetterAndLength) {
  const std::string packed = CompressSzdd("hello", 'e');
  // The first 10 bytes are the fixed signature, the letter 'A' and the missing character; the
  // expanded length follows from byte 10, and a 13-byte prefix is too short to hold it.
  ASSERT_EQ(packed.substr(0, 10), std::string("SZDD\x88\xF0\x27\x33"
                                              "Ae",
                                              10));
  auto header = ParseSzddHeader(packed);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->missingChar, 'e');
  EXPECT_EQ(header->length, 5u);
  EXPECT_FALSE(ParseSzddHeader(packed.substr(0, 13)));
  EXPECT_FALSE(ParseSzddHeader("KWAJ" + packed.substr(4)));
  // SzddExpandedName replaces a trailing '_' with the missing character; without '_', or with
  // character 0, the name stays as it is.
  EXPECT_EQ(SzddExpandedName("updater.ex_", 'e'), "updater.exe");
  EXPECT_EQ(SzddExpandedName("plain.txt", 'e'), "plain.txt");
  EXPECT_EQ(SzddExpandedName("noletter.ex_", 0), "noletter.ex_");
}

TEST(Szdd, ShortOrForeignImagesAreRefusedAndLeaveNoTarget) {
  const std::string good = CompressSzdd(Random(50000, 3, 256), 't');
  std::string longer = good;
  longer[10] = static_cast<char>(longer[10] + 1);  // header claims one byte more
  const struct {
    const char* what;
    std::string image;
  } cases[] = {
      {"cut in the data", good.substr(0, good.size() / 2)},
      {"header only", good.substr(0, SzddHeaderSize)},
      {"length in the header too big", longer},
      {"not SZDD", "MZ this is no compressed file at all"},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    auto packed = dir.Write("bad.tx_", c.image);
    dir.Write("bad.txt", "old content");
    EXPECT_THROW(ExpandSzddFile(packed, dir / "bad.txt"), Error) << c.what;
    EXPECT_EQ(ReadFileBytes(dir / "bad.txt"), "old content") << c.what;
    // Only bad.tx_ and bad.txt may remain; a temporary file that a failed expansion left behind
    // would raise the count.
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
      (void)e;
      ++files;
    }
    EXPECT_EQ(files, 2u) << c.what << ": a temporary file was left";
  }
}

TEST(WriteUpdater, ExpandsTheImageBesideItAndRemovesThePackedFile) {
  ScratchDir dir;
  const std::string program = "#!/bin/sh\necho updater\n" + Random(30000, 4, 40);
  auto path = WriteUpdater(dir.path(), CompressSzdd(program, 'e'));
  EXPECT_EQ(path, dir / "updater.exe");
  EXPECT_EQ(ReadFileBytes(path), program);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The owner must be able to execute the expanded updater so that it can be started.
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  EXPECT_FALSE(std::filesystem::exists(dir / "updater.ex_"));
}

TEST(WriteUpdater, ADamagedOrMissingImageIsAnErrorAndNothingIsLeftToStart) {
  ScratchDir dir;
  const std::string image = CompressSzdd(Random(30000, 5, 256), 'e');
  for (const std::string& bad : {image.substr(0, image.size() - 100), std::string()}) {
    try {
      WriteUpdater(dir.path(), bad);
      ADD_FAILURE() << "no error for an image of " << bad.size() << " bytes";
    } catch (const Error& e) {
      // The message text tells an empty image from a truncated one.
      EXPECT_NE(std::string(e.what()).find(bad.empty() ? "carries no updater" : "cut short"),
                std::string::npos)
          << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "updater.exe"));
    EXPECT_FALSE(std::filesystem::exists(dir / "updater.ex_"));
  }
  // An executable built without the image has none.
  EXPECT_TRUE(EmbeddedUpdaterImage().empty());
}

}  // namespace
}  // namespace vz
