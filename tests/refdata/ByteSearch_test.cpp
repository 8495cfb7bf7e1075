#include "refdata/ByteSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vz {
namespace {

TEST(ByteSearch, AgreesWithPlainFind) {
  // Texts long enough for the 64-byte steps, over a small alphabet so that partial matches
  // abound; needles of every length from 0 to 5 taken from the text or made up.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string hay(random() % 200, 'a');
    for (char& c : hay) {
      c = "ab\xB0\xA1|"[random() % 5];
    }
    std::string needle(random() % 6, 'a');
    for (char& c : needle) {
      c = "ab\xB0\xA1|"[random() % 5];
    }
    const size_t from = random() % (hay.size() + 2);
    ASSERT_EQ(FindBytes(hay, needle, from), std::string_view(hay).find(needle, from))
        << round << ' ' << hay << ' ' << needle << ' ' << from;
  }
}

TEST(ByteSearch, EdgesOfTheText) {
  const std::string hay = std::string(100, 'x') + "ab";
  EXPECT_EQ(FindBytes(hay, "ab"), 100u);
  EXPECT_EQ(FindBytes(hay, "xab"), 99u);
  EXPECT_EQ(FindBytes(hay, "abc"), std::string_view::npos);
  EXPECT_EQ(FindBytes(hay, "b", 102), std::string_view::npos);
  EXPECT_EQ(FindBytes(hay, "", 102), 102u);
  EXPECT_EQ(FindBytes(hay, "", 103), std::string_view::npos);
  EXPECT_EQ(FindBytes("", "a"), std::string_view::npos);
}

}  // namespace
}  // namespace vz
