/*
 * Checks that TRemarkList.LoadFile makes each line of a file one remark with its bytes kept as
 * read, that a zero byte anywhere rejects the whole file and leaves the list empty, and that a
 * missing file raises a "Cannot open file" error naming it.
 */
#include "refdata/Remark.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Errors.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

using test::G;

std::vector<std::string> Texts(const TRemarkList& list) {
  std::vector<std::string> out;
  for (const auto& e : list) {
    out.emplace_back(e.Text);
    EXPECT_EQ(e.Record, nullptr);
  }
  return out;
}

TEST(RemarkList, EveryLineIsARemarkByteForByte) {
  // CR, LF and CR LF each end a line, and a final ending adds no empty remark, so "a\r\n" gives
  // just "a" while "" gives none.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {G("工资\r\n\r\n#奖金\r\n货款|预付\r\n  差旅费 \r\n"),
       {G("工资"), "", G("#奖金"), G("货款|预付"), G("  差旅费 ")}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\r\n", {"a"}},
      {"\r\n", {""}},
      {"", {}},
      {"\xFF\x80\r\n", {"\xFF\x80"}},
  };
  for (const auto& [text, remarks] : cases) {
    test::ScratchDir dir;
    TRemarkList list;
    list.LoadFile(dir.Write("Remark.ini", text));
    EXPECT_EQ(Texts(list), remarks) << text;
  }
}

TEST(RemarkList, AZeroByteRefusesTheWholeFile) {
  test::ScratchDir dir;
  TRemarkList list;
  const auto file = dir.Write("Remark.ini", std::string("a\r\nb\0c\r\nd", 9));
  try {
    list.LoadFile(file);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), test::ZeroByteText(file, 2));
  }
  EXPECT_EQ(list.Count(), 0u);
}

TEST(RemarkList, MissingFileRaisesCannotOpen) {
  test::ScratchDir dir;
  TRemarkList list;
  try {
    list.LoadFile(dir / "Remark.ini");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot open file \"" + (dir / "Remark.ini").string()),
              std::string::npos);
  }
}

}  // namespace
}  // namespace vz
