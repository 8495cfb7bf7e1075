/*
 * Checks ChooseDataDir. It takes the executable's directory, whether that directory is writable,
 * and a per-user share directory, and returns where the data files live. A writable program
 * directory is used as it is. Otherwise share/UserDataFolderName is created with owner-only
 * permissions and filled with copies of the shipped data files that lie beside the executable.
 * Later calls keep every file already there, even one a reinstall ships anew, and copy back only
 * the files that are missing. A folder that cannot be made raises an Error that starts with its
 * path.
 */
#include "common/DataDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "common/ConstValues.h"
#include "common/Errors.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

namespace fs = std::filesystem;

// Lists entry names one level deep, as a set, so comparisons ignore order.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// An installed program directory: the shipped data files (no payee file) beside the executables.
struct Installed {
  test::ScratchDir exe;
  test::ScratchDir home;
  // Each shipped file gets distinct content naming itself, so every copy can be matched byte for
  // byte. An executable-looking file and an unrelated text file sit beside them; neither may be
  // copied.
  Installed() {
    for (const char* name : ShippedDataFileNames()) {
      if (std::string(name) != PayeeAccountFileName) {
        exe.Write(name, std::string("shipped ") + name + "\r\n");
      }
    }
    exe.Write("vavodozidirarer",
              "\x7f"
              "ELF");
    exe.Write("notes.txt", "not a data file");
  }
  fs::path UserDir() const { return home / "share" / UserDataFolderName; }
};

TEST(ChooseDataDir, AWritableProgramDirectoryKeepsItsDataAndNothingIsMadeElsewhere) {
  Installed installed;
  // The true argument marks the program directory as writable.
  EXPECT_EQ(ChooseDataDir(installed.exe.path(), true, installed.home / "share"),
            installed.exe.path());
  EXPECT_TRUE(Names(installed.home.path()).empty());
}

TEST(ChooseDataDir, OtherwiseTheUsersDirectoryIsMadeAndSeededWithTheShippedDataFilesOnly) {
  Installed installed;
  const fs::path dir = ChooseDataDir(installed.exe.path(), false, installed.home / "share");
  EXPECT_EQ(dir, installed.UserDir());
  // Masking with perms::all keeps only the mode bits, which must be read, write and execute for
  // the owner and nothing for anyone else.
  EXPECT_EQ((fs::status(dir).permissions() & fs::perms::all), fs::perms::owner_all);

  std::set<std::string> expected;
  for (const char* name : ShippedDataFileNames()) {
    if (std::string(name) != PayeeAccountFileName) {
      expected.insert(name);
      EXPECT_EQ(ReadFileBytes(dir / name), ReadFileBytes(installed.exe / name)) << name;
    }
  }
  EXPECT_EQ(Names(dir), expected);  // no executables, no stray files, no temporary files
}

TEST(ChooseDataDir, TheUsersFilesAreNeverReplacedAndMissingOnesComeBack) {
  Installed installed;
  const fs::path dir = ChooseDataDir(installed.exe.path(), false, installed.home / "share");
  // The user's payees, a data file an update replaced, and one the user deleted.
  const std::string payees = test::G("6222000011112222|张三|102100099996|\r\n");
  // The files are written as bytes so the later comparisons see exactly this content.
  std::ofstream(dir / PayeeAccountFileName, std::ios::binary) << payees;
  std::ofstream(dir / BankCodeFileName, std::ios::binary) << "updated\r\n";
  fs::remove(dir / CityFileName);
  // A reinstall ships a payee file and new data files.
  installed.exe.Write(PayeeAccountFileName, "shipped payees\r\n");
  installed.exe.Write(BankCodeFileName, "newer shipped\r\n");

  // The second call finds the existing directory and returns it again rather than making a new
  // one.
  EXPECT_EQ(ChooseDataDir(installed.exe.path(), false, installed.home / "share"), dir);
  EXPECT_EQ(ReadFileBytes(dir / PayeeAccountFileName), payees);
  EXPECT_EQ(ReadFileBytes(dir / BankCodeFileName), "updated\r\n");
  EXPECT_EQ(ReadFileBytes(dir / CityFileName), ReadFileBytes(installed.exe / CityFileName));
  // Besides the restored city file, the user's payee file is the only other file, so the count
  // matches the full shipped list.
  EXPECT_EQ(Names(dir).size(), ShippedDataFileNames().size());
}

TEST(ChooseDataDir, ADirectoryThatCannotBeMadeIsReportedByName) {
  Installed installed;
  // A regular file named "share" stands where the parent folder should be, so the user folder
  // below it cannot be created.
  const auto blocker = installed.home.Write("share", "a file where the folder should be");
  try {
    ChooseDataDir(installed.exe.path(), false, blocker);
    FAIL() << "no error";
  } catch (const Error& e) {
    // Only the prefix is fixed: the quoted path of the folder, then ". ", after which a reason
    // follows.
    EXPECT_EQ(
        std::string(e.what()).rfind(
            "Cannot create directory \"" + (blocker / UserDataFolderName).string() + "\". ", 0),
        0u)
        << e.what();
  }
}

}  // namespace
}  // namespace vz
