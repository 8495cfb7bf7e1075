#pragma once

// A scratch folder for the command-line companion's tests: data/ holds small reference files
// and the shipped salary layout, the folder itself the inputs a test writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliRun.h"
#include "support/TestSupport.h"

namespace vz::test {

class CliFixture : public ::testing::Test {
 protected:
  CliFixture() {
    std::filesystem::create_directory(dir_ / "data");
    WriteData("ProvinceCode.ini", "110000|北京市|\r\n310000|上海市|\r\n");
    WriteData("CityCode.ini", "1101|110000|北京市|\r\n3101|310000|上海市|\r\n");
    WriteData("BankType.ini", "102|中国工商银行|\r\n105|中国建设银行|\r\n");
    WriteData("BankCode.ini",
              "#银行类别代码|地市代码|网点行号|清算行号|备用|网点名称|\r\n"
              "102|1101|102110199993|102110100001||工行北京分行营业部|\r\n"
              "105|3101|105290000011|105290000011||建行上海分行|\r\n"
              "102|9999|102999000001|102999000001||工行北京海淀支行|\r\n");
    std::filesystem::copy_file(SourceDataDir() / "Config.ini", DataDir() / "Config.ini");
  }

  std::filesystem::path DataDir() const { return dir_ / "data"; }

  // Writes the GBK form of utf8 under data/.
  void WriteData(std::string_view name, std::string_view utf8) const {
    dir_.Write("data/" + std::string(name), G(utf8));
  }
  // Writes the GBK form of utf8 into the scratch folder; returns its path as an argument.
  std::string Input(std::string_view name, std::string_view utf8) const {
    return dir_.Write(name, G(utf8)).string();
  }

  // The companion run on data/ with args after the options.
  CliResult Run(std::vector<std::string> args, const std::filesystem::path& cwd = {}) const {
    args.insert(args.begin(), {"--data-dir", DataDir().string()});
    return RunCli(args, cwd);
  }

  ScratchDir dir_;
};

// The line the companion adds under a fault found in a line of a file.
inline std::string AtLine(const std::filesystem::path& file, int line) {
  return "文件\"" + file.string() + "\"第" + std::to_string(line) + "行\n";
}

// One run and what it must give; Err is compared exactly unless ErrPrefix is set.
struct CliCase {
  std::vector<std::string> Args;
  std::string Out;
  std::string Err;
  int Status;
  bool ErrPrefix = false;
};

inline void ExpectRun(const CliResult& run, const CliCase& c) {
  EXPECT_EQ(run.Out, c.Out);
  if (c.ErrPrefix) {
    EXPECT_EQ(run.Err.substr(0, c.Err.size()), c.Err) << run.Err;
  } else {
    EXPECT_EQ(run.Err, c.Err);
  }
  EXPECT_EQ(run.Status, c.Status);
}

}  // namespace vz::test
