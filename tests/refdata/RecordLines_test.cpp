#include "refdata/RecordLines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "common/TextFile.h"
#include "common/UtilLib.h"
#include "refdata/LineRulesReference.h"
#include "refdata/RefList.h"

namespace vz {
namespace {

using test::Parsed;
using test::Records;

template <size_t N>
Parsed Reference(std::string_view text) {
  return test::ReferenceParse<N>(text);
}

Records& Collect(Records& records, const std::string_view* pieces, size_t n) {
  records.emplace_back(pieces, pieces + n);
  return records;
}

template <size_t N>
Parsed Fast(std::string_view text) {
  Parsed out;
  TRecordLineScanner<N> scanner(text.data());
  auto make = [&](const std::string_view* p) { Collect(out.records, p, N); };
  try {
    scanner.Feed(text.size(), true, make);
  } catch (const Error& e) {
    out.error = e.what();
    out.line = scanner.Line();
  }
  return out;
}

// The same text fed to the scanner in parts, as a file read piece by piece arrives.
template <size_t N>
Parsed FastInParts(std::string_view text, size_t part) {
  Parsed out;
  TRecordLineScanner<N> scanner(text.data());
  try {
    auto make = [&](const std::string_view* p) { Collect(out.records, p, N); };
    for (size_t have = part; have < text.size(); have += part) {
      if (!scanner.Feed(have, false, make)) {
        return out;
      }
    }
    scanner.Feed(text.size(), true, make);
  } catch (const Error& e) {
    out.error = e.what();
    out.line = scanner.Line();
  }
  return out;
}

// The scanner that only counts the pieces: each line it gives, cut with SplitFields, must be
// the record the cutting scanner makes. Fed in parts of part bytes (0: at once).
template <size_t N>
Parsed Counted(std::string_view text, size_t part = 0) {
  Parsed out;
  TRecordLineScanner<N, false> scanner(text.data());
  try {
    auto make = [&](std::string_view line) {
      std::string_view pieces[N];
      Collect(out.records, pieces, SplitFields(line, pieces, N) == N ? N : 0);
    };
    for (size_t have = part; part != 0 && have < text.size(); have += part) {
      if (!scanner.Feed(have, false, make)) {
        return out;
      }
    }
    scanner.Feed(text.size(), true, make);
  } catch (const Error& e) {
    out.error = e.what();
    out.line = scanner.Line();
  }
  return out;
}

std::string Repeat(char c, size_t n) {
  return std::string(n, c);
}

TEST(RecordLines, CutsLikeTheLineAndFieldRules) {
  const std::string cases[] = {
      "1|a|x\r\n2|b|y\r\n",
      "1|a|x\n2|b|y",
      "1|a|x\r2|b|y\r",                            // CR alone ends a line
      "1|a|x\r\r\n2|b|y",                          // CR, then CR LF: a blank line between
      "#c\r\n1|a|x|\r\n",                          // comment; final "|" gives no further piece
      " #1|a|x\r\n",                               // "#" after a blank is data
      "1||x\r\n|||\r\n",                           // empty pieces kept
      "1|a|x|y|z\r\n",                             // extra pieces ignored
      "1|a\r\n2|b|c\r\n",                          // too few pieces: error 2, nothing before
      "1|a|x\r\n\r\n2|b|c\r\n",                    // blank line: error 0 after the first record
      "1|a|x\r\n   \r\n",                          // a line of blanks: one piece
      "1|a|x\r\n2|b|",                             // last field empty without "|": error 2
      std::string("1|a|x\r\n2|b|y\0\r\n3|c", 17),  // nothing after a zero byte
      std::string("\0"
                  "1|a|x",
                  6),
      "1|\x81|x|\r\n",                 // 0x7C as trail byte does not separate
      "1|\xB0\xB0|x\r\n",              // lead-range trail, then a real "|"
      "1|\xB0\xB0\xB0|x|y\r\n",        // odd run: the last lead takes the "|"
      "1|a|x\xB0\r\n2|b|y\r\n",        // a lead at the line end stands alone
      "1|a|\xB0\n|b|y\r\n",            // a line end is never a trail byte
      "1|a|\xFF|b\r\n1|a|\x80|b\r\n",  // 0x80 and 0xFF are no lead bytes
      "",
      "\r\n",
      "#only a comment",
  };
  for (const auto& text : cases) {
    EXPECT_EQ(Fast<3>(text), Reference<3>(text)) << text;
    EXPECT_EQ(Fast<6>(text), Reference<6>(text)) << text;
    EXPECT_EQ(Counted<3>(text), Reference<3>(text)) << text;
  }
  // Sanity of the reference itself on a few of them.
  EXPECT_EQ(Reference<3>("1|a\r\n2|b|c\r\n").error, "List index out of bounds (2)");
  EXPECT_EQ(Reference<3>("1|\x81|x|\r\n").error, "List index out of bounds (2)");
  EXPECT_EQ(Reference<3>("1|\xB0\xB0|x\r\n").records, (Records{{"1", "\xB0\xB0", "x"}}));
}

TEST(RecordLines, BlockBoundariesAndLongLines) {
  std::vector<std::string> cases;
  // Line ends, separators and double-byte characters at every offset around 64 and 128.
  for (size_t pad = 56; pad < 72; ++pad) {
    cases.push_back(Repeat('a', pad) + "|b|c\r\n1|2|3\r\n");
    cases.push_back(Repeat('a', pad) + "\r\n1|2|3\r\n");
    cases.push_back("1|2|" + Repeat('\xB0', pad) + "|x|\r\n4|5|6");
    cases.push_back("1|" + Repeat('\xB0', pad) + "\x81|x|y\r\n");
    cases.push_back("1|2|3" + Repeat('\r', pad % 3 + 1) + "4|5|6");
  }
  cases.push_back(Repeat('x', 100000) + "|" + Repeat('\xD6', 100001) + "|z\r\n");
  for (const auto& text : cases) {
    const Parsed expected = Reference<3>(text);
    EXPECT_EQ(Fast<3>(text), expected) << text.substr(0, 80);
    EXPECT_EQ(Counted<3>(text), expected) << text.substr(0, 80);
    for (size_t part : {64, 128, 192}) {
      EXPECT_EQ(FastInParts<3>(text, part), expected) << part << ' ' << text.substr(0, 80);
      EXPECT_EQ(Counted<3>(text, part), expected) << part << ' ' << text.substr(0, 80);
    }
  }
}

TEST(RecordLines, RandomTextsAgreeWithTheRules) {
  // Bytes that matter to the rules, mixed at random: line ends, separators, comment marks,
  // lead-range bytes, 0x7C trail candidates, bytes outside the lead range, a rare zero.
  const char alphabet[] = {'a',    '1',    '|',    '|',    '\r',   '\n',   '#',    ' ', '\x81',
                           '\xB0', '\xD6', '\xFE', '\x40', '\x7E', '\x80', '\xFF', 'A'};
  std::mt19937 random(20240612);
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 300, 'a');
    for (char& c : text) {
      c = alphabet[random() % sizeof alphabet];
    }
    if (random() % 20 == 0 && !text.empty()) {
      text[random() % text.size()] = '\0';
    }
    ASSERT_EQ(Fast<2>(text), Reference<2>(text)) << round;
    ASSERT_EQ(Fast<6>(text), Reference<6>(text)) << round;
    ASSERT_EQ(FastInParts<3>(text, 64), Reference<3>(text)) << round;
    ASSERT_EQ(Counted<6>(text), Reference<6>(text)) << round;
    ASSERT_EQ(Counted<3>(text, 64), Reference<3>(text)) << round;
  }
}

// The batch classification (wider vectors where the processor has them), the one-block one and
// the byte-by-byte one mark the same bytes.
TEST(RecordLines, BatchClassificationMatchesSingleBlocks) {
  std::mt19937 random(99);
  std::string text(64 * 40, 'a');
  for (char& c : text) {
    c = static_cast<char>(random() % 6 == 0 ? "|\r\n\x80\xFF\0\x81\xFE\x7F"[random() % 9]
                                            : static_cast<char>(random()));
  }
  std::vector<record_lines::TBlockMasks> batch(40);
  record_lines::ClassifyBlocks(text.data(), batch.size(), batch.data());
  for (size_t i = 0; i < batch.size(); ++i) {
    const record_lines::TBlockMasks one = record_lines::ClassifyBlock(text.data() + 64 * i);
    const record_lines::TBlockMasks portable =
        record_lines::ClassifyBlockPortable(text.data() + 64 * i);
    EXPECT_EQ(portable.Separators, one.Separators) << i;
    EXPECT_EQ(portable.Crs, one.Crs) << i;
    EXPECT_EQ(portable.Lfs, one.Lfs) << i;
    EXPECT_EQ(portable.Leads, one.Leads) << i;
    EXPECT_EQ(portable.Zeros, one.Zeros) << i;
    EXPECT_EQ(batch[i].Separators, one.Separators) << i;
    EXPECT_EQ(batch[i].Crs, one.Crs) << i;
    EXPECT_EQ(batch[i].Lfs, one.Lfs) << i;
    EXPECT_EQ(batch[i].Leads, one.Leads) << i;
    EXPECT_EQ(batch[i].Zeros, one.Zeros) << i;
    EXPECT_NE(one.Leads, 0u);
  }
}

TEST(RecordLines, SplitFieldsMatchesStrToStrings) {
  const std::string lines[] = {
      "", "|", "||", "a|", "|a", "a||b|", "\x81|a|b", "\xB0\xB0|\xB0", "a|b|c|d|e|f|g|h", "\xB0"};
  for (const auto& line : lines) {
    std::vector<std::string> expected;
    StrToStrings(line, "|", expected, true);
    std::string_view pieces[16];
    const size_t count = SplitFields(line, pieces, 16);
    EXPECT_EQ(std::vector<std::string>(pieces, pieces + count), expected) << line;
    // Only as many pieces as asked for are looked for.
    EXPECT_EQ(SplitFields(line, pieces, 2), std::min<size_t>(2, expected.size())) << line;
  }
}

}  // namespace
}  // namespace vz
