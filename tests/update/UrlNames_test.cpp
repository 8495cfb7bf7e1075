/*
 * Checks that FileNameFromURL keeps whatever follows the last slash or backslash, query text
 * included, gives an empty name for a trailing slash, and returns a name with no slash unchanged.
 */
#include "update/UrlNames.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

TEST(FileNameFromURL, TakesTheTextAfterTheLastSlashOfEitherKind) {
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"http://example.test/upd/BankCode.ini", "BankCode.ini"},
      {"http://example.test/upd/get.php?f=a.ini", "get.php?f=a.ini"},
      {"http://example.test/a\\b\\c.dat", "c.dat"},
      {"http://example.test/dir/", ""},
      {"plain.ini", "plain.ini"},
      {"\\\\server\\share/x\\y.txt", "y.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileNameFromURL(c.url), c.name) << c.url;
}

}  // namespace
}  // namespace vz
