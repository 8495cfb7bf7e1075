// The data files shipped beside the executable, and the generator of full-size reference data:
// each file is clean GBK with CR LF line ends, every record line has its fields, and the lists
// refer to each other consistently, so the cascading lists of the transfer editor work.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/Config.h"
#include "common/ConstValues.h"
#include "common/Gbk.h"
#include "common/TextFile.h"
#include "common/UtilLib.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

namespace fs = std::filesystem;
using Records = std::vector<std::vector<std::string>>;

// No byte-order mark, CR LF after every line (the last one too), and nothing that is not GBK.
void ExpectCleanGbkText(const fs::path& file) {
  SCOPED_TRACE(file.string());
  const std::string bytes = ReadFileBytes(file);
  ASSERT_FALSE(bytes.empty());
  EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(bytes.find('\0'), std::string::npos);
  EXPECT_EQ(GbkToUtf8(bytes).find("\xEF\xBF\xBD"), std::string::npos) << "not valid GBK";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at " << i;
    } else if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at " << i;
    }
  }
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

// The record lines of a reference file as the lists read them: comment lines skipped, every
// other line cut at "|" keeping empty pieces. A line with too few pieces would stop the
// program's start-up, so it fails here.
Records ReadRecords(const fs::path& file, size_t fieldCount) {
  Records records;
  const std::vector<std::string> lines = ReadLines(file);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty() && lines[i][0] == CommentMark[0]) {
      continue;
    }
    std::vector<std::string> pieces;
    StrToStrings(lines[i], FieldSeparator, pieces, true);
    EXPECT_GE(pieces.size(), fieldCount)
        << file.filename() << " line " << i + 1 << ": " << GbkToUtf8(lines[i]);
    if (pieces.size() >= fieldCount) {
      records.push_back(std::move(pieces));
    }
  }
  return records;
}

bool IsDigits(const std::string& text, size_t length) {
  return text.size() == length && text.find_first_not_of("0123456789") == std::string::npos;
}

// The reference files of dir and their cross references; returns the number of branches.
size_t ExpectConsistentReferenceData(const fs::path& dir) {
  for (const char* name : {ProvinceFileName, CityFileName, BankTypeFileName, BankCodeFileName,
                           RemarkFileName, ConfigFileName}) {
    ExpectCleanGbkText(dir / name);
  }

  std::set<std::string> provinces;
  for (const auto& r : ReadRecords(dir / ProvinceFileName, 2)) {
    EXPECT_TRUE(provinces.insert(r[0]).second) << "duplicate province " << r[0];
    EXPECT_FALSE(r[1].empty());
  }
  std::set<std::string> cities;
  std::set<std::string> provincesWithCities;
  for (const auto& r : ReadRecords(dir / CityFileName, 3)) {
    EXPECT_TRUE(cities.insert(r[0]).second) << "duplicate city " << r[0];
    EXPECT_TRUE(provinces.count(r[1])) << "city " << r[0] << " of unknown province " << r[1];
    EXPECT_FALSE(r[2].empty());
    provincesWithCities.insert(r[1]);
  }
  EXPECT_EQ(provincesWithCities, provinces) << "a province without cities";
  std::set<std::string> bankTypes;
  for (const auto& r : ReadRecords(dir / BankTypeFileName, 2)) {
    EXPECT_TRUE(bankTypes.insert(r[0]).second) << "duplicate bank type " << r[0];
    EXPECT_FALSE(r[1].empty());
  }

  const Records branches = ReadRecords(dir / BankCodeFileName, 6);
  std::set<std::string> codes;
  for (const auto& r : branches) {
    SCOPED_TRACE(GbkToUtf8(r[5]));
    EXPECT_TRUE(bankTypes.count(r[0])) << "unknown bank type " << r[0];
    EXPECT_TRUE(cities.count(r[1])) << "unknown city " << r[1];
    EXPECT_TRUE(IsDigits(r[2], 12)) << r[2];
    EXPECT_TRUE(codes.insert(r[2]).second) << "duplicate branch code " << r[2];
    EXPECT_EQ(r[2].substr(0, 7), r[0] + r[1]) << "code not bank type + city";
    EXPECT_TRUE(IsDigits(r[3], 12)) << "transfer code " << r[3];
    EXPECT_FALSE(r[5].empty());
  }
  for (const auto& r : branches) {
    EXPECT_TRUE(codes.count(r[3])) << "transfer code of no branch " << r[3];
  }

  // Every line of the remark file is offered as a purpose: no blank, no comment-like line,
  // nothing the transfer file cannot hold.
  for (const std::string& remark : ReadLines(dir / RemarkFileName)) {
    EXPECT_FALSE(TrimBlanks(remark).empty());
    EXPECT_NE(remark[0], CommentMark[0]) << GbkToUtf8(remark);
    EXPECT_EQ(remark.find(FieldSeparator), std::string::npos) << GbkToUtf8(remark);
  }

  // The salary layout needs a digits column and the totalled amount column.
  TConfig config;
  config.LoadFile(dir / ConfigFileName);
  EXPECT_FALSE(config.DataVersion.empty());
  const int money = config.IndexOfField(FieldMoney);
  EXPECT_GE(money, 0) << "no Money field";
  if (money >= 0) {
    EXPECT_EQ(config.GetFieldType(static_cast<size_t>(money)), "M");
  }
  bool hasDigitsColumn = false;
  for (const auto& field : config.Fields) {
    hasDigitsColumn = hasDigitsColumn || field->FieldType == "N";
    EXPECT_FALSE(field->Caption.empty());
  }
  EXPECT_TRUE(hasDigitsColumn);
  return branches.size();
}

TEST(ShippedData, ReferenceFilesAreConsistent) {
  const fs::path dir = test::SourceDataDir();
  const size_t branches = ExpectConsistentReferenceData(dir);
  EXPECT_GE(branches, 3000u);
  EXPECT_EQ(ReadRecords(dir / ProvinceFileName, 2).size(), 34u);
  EXPECT_GT(ReadRecords(dir / CityFileName, 3).size(), 300u);
  EXPECT_GE(ReadRecords(dir / BankTypeFileName, 2).size(), 20u);
}

TEST(ShippedData, HelpAndUpdateSettings) {
  const fs::path dir = test::SourceDataDir();
  ExpectCleanGbkText(dir / HelpFileName);
  ExpectCleanGbkText(dir / UpdateFileName);
  EXPECT_GT(ReadLines(dir / HelpFileName).size(), 10u);

  std::map<std::string, std::string> settings;
  for (const std::string& line : ReadLines(dir / UpdateFileName)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) {
      settings.emplace(line.substr(0, eq), std::string(TrimBlanks(line.substr(eq + 1))));
    }
  }
  for (const char* key : {KeyUpdateUrlApp, KeyUpdateUrlConfig}) {
    ASSERT_TRUE(settings.count(key)) << key;
    EXPECT_EQ(settings[key].rfind("http://", 0), 0u) << settings[key];
  }
  EXPECT_NE(settings[KeyUpdateUrlApp], settings[KeyUpdateUrlConfig]);

  // The payee list is the user's own: the program creates it empty at its first start.
  EXPECT_FALSE(fs::exists(dir / PayeeAccountFileName));
}

TEST(ShippedData, GeneratorWritesConsistentFullSet) {
  const fs::path python = "/usr/bin/python3";
  if (!fs::exists(python)) {
    GTEST_SKIP() << "no " << python;
  }
  test::ScratchDir scratch;
  const fs::path script = fs::path(VZ_SOURCE_DIR) / "scripts" / "gen_refdata.py";
  const std::string command = python.string() + " '" + script.string() + "' '" +
                              scratch.path().string() + "' --branches 500";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(ExpectConsistentReferenceData(scratch.path()), 500u);
}

}  // namespace
}  // namespace vz
