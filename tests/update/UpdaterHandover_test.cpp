/*
 * Checks three hand-over helpers: the handoff file that passes the log file name to the updater,
 * where the log path resolves, and the probe of whether the program directory can be written.
 */
#include "update/UpdaterHandover.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "update/HandoffFile.h"
#include "update/UpdateLog.h"

namespace vz {
namespace {

using test::ScratchDir;

TEST(HandoffFile, CarriesTheLogFileNameOnceAndFallsBackToTheDefault) {
  ScratchDir docs;
  WriteHandoffFile(docs.path(), "my log.txt");
  // Taking the name deletes UPDATER.INI, so a second take, or a file whose LOGFILENAME is empty,
  // gives the default UPDATE.LOG.
  EXPECT_EQ(TakeHandoffLogFileName(docs.path()), "my log.txt");
  EXPECT_FALSE(std::filesystem::exists(docs / "UPDATER.INI"));
  EXPECT_EQ(TakeHandoffLogFileName(docs.path()), "UPDATE.LOG");
  docs.Write("UPDATER.INI", "[CONFIG]\r\nLOGFILENAME=\r\n");
  EXPECT_EQ(TakeHandoffLogFileName(docs.path()), "UPDATE.LOG");
}

TEST(UpdateLog, NamesWithASeparatorArePathsOthersLiveInTheDocumentsFolder) {
  EXPECT_EQ(UpdateLogPath("/home/u/Documents", "UPDATE.LOG"), "/home/u/Documents/UPDATE.LOG");
  EXPECT_EQ(UpdateLogPath("/home/u/Documents", "/var/log/upd.log"), "/var/log/upd.log");
  // A backslash counts as a separator and becomes a slash; such a relative path stays relative
  // rather than going under the documents folder.
  EXPECT_EQ(UpdateLogPath("/home/u/Documents", "logs\\upd.log"), "logs/upd.log");
  // Day comes before month, each field zero-padded.
  EXPECT_EQ(FormatLogTime({2026, 3, 5, 9, 7, 1}), "05/03/2026 09:07:01");
}

TEST(CheckProgramDirectory, APlaceThatCannotBeWrittenIsNamedWithTheWayOut) {
  ScratchDir dir;
  // A writable directory gives no message and keeps no probe file; a missing one gives a message
  // naming the path and pointing to an administrator.
  EXPECT_EQ(CheckProgramDirectory(dir.path()), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "the probe file was left behind";
  auto message = CheckProgramDirectory(dir / "missing");
  ASSERT_TRUE(message);
  EXPECT_NE(message->find((dir / "missing").string()), std::string::npos) << *message;
  EXPECT_NE(message->find("administrator"), std::string::npos) << *message;
}

}  // namespace
}  // namespace vz
