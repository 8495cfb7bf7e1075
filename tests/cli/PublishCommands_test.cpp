/*
 * Drives the update key, signing and publishing commands and checks what each prints and writes.
 * In the second test the steps depend on one another: keygen makes the pair, publish writes the
 * control file, sign signs it with the private key, and the library's own verification accepts the
 * signature under the public key file.
 */
#include <gtest/gtest.h>

#include "cli/CliFixture.h"
#include "common/TextFile.h"
#include "update/UpdateSigning.h"

namespace vz::test {
namespace {

namespace fs = std::filesystem;

using PublishCli = CliFixture;

TEST_F(PublishCli, MisuseEndsWithTheUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {"update", "keygen", "a.key"},
      {"update", "keygen", "a.key", "a.pub", "b"},
      {"update", "sign", "update.inf"},
      {"update", "publish", "dir"},
      {"update", "publish", "dir", "http://h/u", "extra"},
      {"update", "publish", "dir", "http://h/u", "-o"},
      {"update", "publish", "dir", "http://h/u", "-o", "a", "-o", "b"},
      {"update", "publish", "dir", "http://h/u", "--app"},
      {"update", "publish", "dir", "http://h/u", "--force"},
  };
  // Each case lacks an argument, repeats an option, leaves an option without its value or adds a
  // stray argument. All must end with status 2, with an error line naming the update subcommand
  // followed by the usage.
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    const CliResult run = Run(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.rfind("vavodozidirarer-cli: update ", 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find("\nUsage: vavodozidirarer-cli"), std::string::npos);
  }
}

TEST_F(PublishCli, KeygenSignAndPublishReportWhatTheyWrote) {
  const fs::path key = dir_ / "bank.key";
  const fs::path pub = dir_ / "bank.pub";
  const CliResult keygen = Run({"update", "keygen", key.string(), pub.string()});
  ASSERT_EQ(keygen.Status, 0) << keygen.Err;
  // keygen prints the first line of the public key file it wrote.
  EXPECT_EQ(keygen.Out, ReadLines(pub).at(0) + "\n");
  // Never over an existing key.
  ExpectRun(Run({"update", "keygen", key.string(), (dir_ / "other.pub").string()}),
            {{}, "", "Cannot create file \"" + key.string() + "\". File exists\n", 2});

  fs::create_directory(dir_ / "out");
  dir_.Write("out/Help.txt", "help");
  // A folder with a single file gives one file line, whose URL is the base address joined with the
  // file name, then a control line with the -o path.
  ExpectRun(Run({"update", "publish", (dir_ / "out").string(), "http://h/u", "-o",
                 (dir_ / "u.inf").string()}),
            {{},
             "file\tHelp.txt\thttp://h/u/Help.txt\ncontrol\t" + (dir_ / "u.inf").string() + "\n",
             "",
             0});
  ExpectRun(Run({"update", "sign", (dir_ / "u.inf").string(), key.string()}),
            {{}, (dir_ / "u.inf.sig").string() + "\n", "", 0});
  // The signature must verify the exact bytes of the control file under the keys read from the
  // public key file.
  EXPECT_TRUE(VerifySignature(ReadFileBytes(dir_ / "u.inf"),
                              *ParseSignature(ReadFileBytes(dir_ / "u.inf.sig")),
                              ReadUpdateKeys(pub)));
  // A directory with nothing in it is an error in the program's words.
  fs::create_directory(dir_ / "empty");
  ExpectRun(
      Run({"update", "publish", (dir_ / "empty").string(), "http://h/u"}),
      {{}, "", "There are no files to publish in \"" + (dir_ / "empty").string() + "\".\n", 2});
}

}  // namespace
}  // namespace vz::test
