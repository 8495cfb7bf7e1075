#include "update/UpdateSnapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/Gbk.h"
#include "common/TextFile.h"
#include "support/TestSupport.h"
#include "update/UpdateEngine.h"

namespace vz {
namespace {

namespace fs = std::filesystem;

TFileDescription Entry(const std::string& name, const std::string& targetDir) {
  TFileDescription entry;
  entry.URL = "http://127.0.0.1/upd/" + name;
  entry.TargetDir = targetDir;
  return entry;
}

// Whatever a run did to the targets, Restore puts each back as it was before the run: its bytes
// and mode under its own spelling, or no file where there was none. Entries without a target
// directory are not the snapshot's business.
TEST(UpdateSnapshotTest, RestorePutsEveryTargetBackAsItWas) {
  test::ScratchDir app, temp;
  const std::string dir = PathToGbk(app.path()) + "\\";
  app.Write("A.ini", "old a");
  fs::permissions(app / "A.ini",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  app.Write("b.INI", "old b");
  temp.Write("Loose.ini", "downloaded");

  TUpdateEngine engine;
  engine.Files.Items = {Entry("A.ini", dir), Entry("B.ini", dir), Entry("C.ini", dir),
                        Entry("Loose.ini", "")};
  TUpdateSnapshot snapshot(engine);

  // What a run may leave: replaced files with other modes, a new file.
  fs::remove(app / "A.ini");
  app.Write("A.ini", "new a");
  app.Write("b.INI", "new b");
  app.Write("C.ini", "new c");

  EXPECT_EQ(snapshot.Restore(), 0);
  EXPECT_EQ(ReadFileBytes(app / "A.ini"), "old a");
  EXPECT_EQ(fs::status(app / "A.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(ReadFileBytes(app / "b.INI"), "old b");
  EXPECT_FALSE(fs::exists(app / "B.ini"));
  EXPECT_FALSE(fs::exists(app / "C.ini"));
  EXPECT_EQ(ReadFileBytes(temp / "Loose.ini"), "downloaded");
  // Nothing else is left in the directory (no staged copies).
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(app.path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 2u);
}

}  // namespace
}  // namespace vz
