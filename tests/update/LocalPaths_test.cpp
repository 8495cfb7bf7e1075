#include "update/LocalPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestSupport.h"

namespace vz {
namespace {

namespace fs = std::filesystem;
using test::G;

TEST(LocalPaths, ControlPathsFindTheRealFileWhateverItsLetterCase) {
  test::ScratchDir dir;
  fs::create_directories(dir / "Data" / "Sub");
  dir.Write("Data/BankCode.ini", "x");
  dir.Write("Data/Sub/Help.TXT", "x");
  dir.Write("Data/both.ini", "x");
  dir.Write("Data/BOTH.ini", "x");
  dir.Write("Data/数据.ini", "x");  // file names are UTF-8 here
  const std::string root = dir.path().string();
  const struct {
    std::string control;
    fs::path local;
  } cases[] = {
      {root + "\\Data\\BankCode.ini", dir / "Data/BankCode.ini"},
      {root + "\\data\\bankcode.INI", dir / "Data/BankCode.ini"},
      {root + "\\.\\DATA\\SUB\\help.txt", dir / "Data/Sub/Help.TXT"},
      {root + "/data/sub/", dir / "Data/Sub/"},
      // Several entries match: the exact one, else the first in byte order.
      {root + "\\Data\\both.ini", dir / "Data/both.ini"},
      {root + "\\Data\\Both.ini", dir / "Data/BOTH.ini"},
      // From the first name that matches nothing on, the rest stays as written.
      {root + "\\data\\New\\bankcode.ini", dir / "Data/New/bankcode.ini"},
      {root + "\\DATA\\new.ini", dir / "Data/new.ini"},
      {root + "\\Data\\..\\data\\BANKCODE.ini", dir / "Data/../Data/BankCode.ini"},
      {G(root + "\\data\\数据.INI"), dir / "Data" / fs::u8path("数据.ini")},
      {"", fs::path()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(ControlPathToLocal(c.control), c.local);
  }
}

TEST(LocalPaths, ABackslashThatIsATrailByteStaysInTheName) {
  test::ScratchDir dir;
  // 0xD5 0x5C is one GBK character; its file name on disk is the UTF-8 of that character.
  const fs::path expected = dir.path() / GbkToPath("\xD5\x5C.ini");
  dir.Write(expected.filename().string(), "x");
  EXPECT_EQ(ControlPathToLocal(dir.path().string() + "\\\xD5\x5C.ini"), expected);
}

}  // namespace
}  // namespace vz
