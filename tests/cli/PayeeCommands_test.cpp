/*
 * Checks payee list against a payee file written into the scratch data: one line per payee in file
 * order, comment lines skipped, and the branch name looked up by number, left empty when the
 * number is unknown or blank.
 */
#include <gtest/gtest.h>

#include "cli/CliFixture.h"

namespace vz::test {
namespace {

namespace fs = std::filesystem;

using PayeeCli = CliFixture;

TEST_F(PayeeCli, ListsThePayeesInListOrderWithTheirBranchNames) {
  WriteData("PayeeAcccount.ini",
            "6222002|李四|105290000011|\r\n"
            "#a comment\r\n"
            "6222001|张三|999999|\r\n"
            "6222003|王五||\r\n");
  ExpectRun(Run({"payee", "list"}),
            {{}, "6222002\t李四\t建行上海分行\n6222001\t张三\t\n6222003\t王五\t\n", "", 0});

  // A line with only two fields fails with status 2 when the third field is read, and the message
  // names the file and the line.
  WriteData("PayeeAcccount.ini", "6222002|李四|\r\n");
  ExpectRun(
      Run({"payee", "list"}),
      {{}, "", "List index out of bounds (2)\n" + AtLine(DataDir() / "PayeeAcccount.ini", 1), 2});
}

TEST_F(PayeeCli, AMissingPayeeFileIsAnEmptyListAndStaysMissing) {
  ExpectRun(Run({"payee", "list"}), {{}, "", "", 0});
  EXPECT_FALSE(fs::exists(DataDir() / "PayeeAcccount.ini"));
}

}  // namespace
}  // namespace vz::test
