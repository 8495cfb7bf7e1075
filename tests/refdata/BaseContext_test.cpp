/*
 * Tests TContext, which loads the province, city, bank type, bank code, remark and payee account
 * lists from one directory in that order and reports each step through callbacks. WriteDataFiles
 * writes the five required files with one consistent record each. Recorder supplies the step, show
 * and hide callbacks and logs them, so the tests can check the progress order and where a failed
 * load stops. The tests also cover the payee file being created when missing, the error for each
 * missing file, faulty payee content, the global Context pointer and the data files shipped in the
 * source tree.
 */
#include "refdata/BaseContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/ConstValues.h"
#include "common/Errors.h"
#include "common/TextFile.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

namespace fs = std::filesystem;
using test::G;
using Steps = std::vector<std::pair<std::string, int>>;

// A small program directory with all five shipped files.
void WriteDataFiles(const test::ScratchDir& dir) {
  // The bank code row uses city 1101 and bank type 102 from the lines above. Its third field,
  // 102110000017, is the code the progress test looks up, and its sixth field is the branch name
  // that lookup returns.
  dir.Write(ProvinceFileName, G("110000|北京市\r\n"));
  dir.Write(CityFileName, G("1101|110000|北京市\r\n"));
  dir.Write(BankTypeFileName, G("102|中国工商银行\r\n"));
  dir.Write(BankCodeFileName, G("102|1101|102110000017|102110099993||中国工商银行北京分行|\r\n"));
  dir.Write(RemarkFileName, G("工资\r\n"));
}

// steps keeps each caption and position pair. events interleaves "step", "show" and "hide", so a
// test can check that show comes first and hide last, or that a failed load ends on a step.
struct Recorder {
  Steps steps;
  std::vector<std::string> events;
  // The callbacks capture this, so the recorder must stay alive for as long as the context can
  // call them.
  TContext Load(const fs::path& dir) {
    return TContext(
        dir,
        [this](const std::string& caption, int position) {
          steps.emplace_back(caption, position);
          events.push_back("step");
        },
        [this] { events.push_back("show"); }, [this] { events.push_back("hide"); });
  }
};

// The expected progress has one caption per list at positions 20 to 90, then "OK..." at 100. A
// load that stops at the k-th list reports only the first k entries of this table.
const Steps& AllSteps() {
  static const Steps steps = {{G("正在初始化(Provinces)..."), 20},
                              {G("正在初始化(Citys)..."), 40},
                              {G("正在初始化(BankTypes)..."), 60},
                              {G("正在初始化(BankCodes)..."), 70},
                              {G("正在初始化(Remarks)..."), 80},
                              {G("正在初始化(PayeeAccounts)..."), 90},
                              {"OK...", 100}};
  return steps;
}

TEST(Context, LoadsTheSixListsInOrderWithProgress) {
  test::ScratchDir dir;
  WriteDataFiles(dir);
  // A payee line with account, name and bank code, so the payee list loads one record.
  dir.Write(PayeeAccountFileName, "6222|a|102110000017|\r\n");
  Recorder recorder;
  TContext context = recorder.Load(dir.path());
  EXPECT_EQ(recorder.steps, AllSteps());
  EXPECT_EQ(recorder.events.front(), "show");
  EXPECT_EQ(recorder.events.back(), "hide");
  EXPECT_EQ(context.Provinces->Count(), 1u);
  EXPECT_EQ(context.Cities->Count(), 1u);
  EXPECT_EQ(context.BankTypes->Count(), 1u);
  EXPECT_EQ(context.BankCodes->GetBankName("102110000017"), G("中国工商银行北京分行"));
  EXPECT_EQ(context.Remarks->Count(), 1u);
  EXPECT_EQ(context.PayeeAccounts->Count(), 1u);
}

TEST(Context, MissingPayeeFileIsCreatedEmpty) {
  test::ScratchDir dir;
  WriteDataFiles(dir);
  // This context is built without callbacks. The absent payee file is created with zero bytes and
  // the list stays empty.
  TContext context(dir.path());
  EXPECT_TRUE(context.PayeeAccounts->IsEmpty());
  ASSERT_TRUE(fs::exists(dir / PayeeAccountFileName));
  EXPECT_EQ(fs::file_size(dir / PayeeAccountFileName), 0u);
}

// Without one of the other files the load stops at its step with the error naming the file;
// the progress is not hidden.
TEST(Context, MissingFileStopsTheLoadAtItsStep) {
  // Each missing file is paired with the count of steps expected. A step is reported before its
  // file is opened, so a missing province file still gives one step, and a missing remark file
  // gives five.
  const std::pair<const char*, size_t> files[] = {
      {ProvinceFileName, 1}, {CityFileName, 2},   {BankTypeFileName, 3},
      {BankCodeFileName, 4}, {RemarkFileName, 5},
  };
  for (const auto& [name, steps] : files) {
    test::ScratchDir dir;
    WriteDataFiles(dir);
    fs::remove(dir / name);
    Recorder recorder;
    try {
      recorder.Load(dir.path());
      ADD_FAILURE() << name;
    } catch (const Error& e) {
      // The message is searched rather than compared, because the quoted path is followed by
      // further text.
      EXPECT_NE(std::string(e.what()).find("Cannot open file \"" + (dir / name).string() + "\""),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(recorder.steps, Steps(AllSteps().begin(), AllSteps().begin() + steps)) << name;
    // The last event is a step, so hide is never sent after a failed load.
    EXPECT_EQ(recorder.events.back(), "step") << name;
    // The load stops before the payee step, so the payee file is not created.
    EXPECT_FALSE(fs::exists(dir / PayeeAccountFileName)) << name;
  }
}

TEST(Context, FaultyContentEndsTheLoad) {
  test::ScratchDir dir;
  WriteDataFiles(dir);
  dir.Write(PayeeAccountFileName, "1|a\r\n");
  try {
    TContext context(dir.path());
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.what(),
              "List index out of bounds (2)" + test::AtLineText(dir / PayeeAccountFileName, 1));
  }
  // An unreadable payee file fails like the others.
  fs::remove(dir / PayeeAccountFileName);
  // A directory under the payee file's name cannot be read as a file, so the constructor throws
  // instead of creating it.
  fs::create_directory(dir / PayeeAccountFileName);
  EXPECT_THROW(TContext context(dir.path()), Error);
}

TEST(Context, GlobalContextIsSetByItsOwner) {
  test::ScratchDir dir;
  WriteDataFiles(dir);
  // Context starts null, and the test sets and clears it itself; building a TContext does not
  // assign it.
  ASSERT_EQ(Context, nullptr);
  {
    TContext context(dir.path());
    // Context points at a local object, so it is cleared before the scope ends to keep it from
    // dangling in later tests.
    Context = &context;
    EXPECT_EQ(Context->Remarks->Entries().front().Text, G("工资"));
    Context = nullptr;
  }
}

// The data files shipped with the program load as they are.
TEST(Context, ShippedDataLoads) {
  // No payee file is copied, so loading the shipped data must create an empty one.
  const fs::path source = test::SourceDataDir();
  ASSERT_TRUE(fs::exists(source / BankCodeFileName)) << source;
  test::ScratchDir dir;
  for (const char* name :
       {ProvinceFileName, CityFileName, BankTypeFileName, BankCodeFileName, RemarkFileName}) {
    fs::copy_file(source / name, dir / name);
  }
  TContext context(dir.path());
  // Lower bounds keep the checks independent of the exact size of the shipped lists.
  EXPECT_GT(context.Provinces->Count(), 30u);
  EXPECT_GT(context.Cities->Count(), context.Provinces->Count());
  EXPECT_GT(context.BankTypes->Count(), 0u);
  EXPECT_GT(context.BankCodes->Count(), 1000u);
  EXPECT_GT(context.Remarks->Count(), 0u);
  EXPECT_TRUE(context.PayeeAccounts->IsEmpty());
  // Every branch's city and bank type are in the lists, so the editor can walk back from it.
  for (const auto& entry : *context.BankCodes) {
    ASSERT_NE(context.Cities->FindByCode(entry.Record->CityCode), nullptr) << entry.Record->Code;
    ASSERT_NE(context.BankTypes->FindByCode(entry.Record->BankTypeCode), nullptr);
  }
}

}  // namespace
}  // namespace vz
