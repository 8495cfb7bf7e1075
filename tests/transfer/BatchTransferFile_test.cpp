/*
 * Tests how a TBT batch writes and reads its bar-separated text file: one line per record holding
 * amount, payee account, payee name, branch code, transfer code and purpose, each closed by a bar,
 * lines ending in CRLF. The fixture builds a data directory whose BankCode.ini, holding two
 * branches, is loaded into the branch list every batch uses, plus a separate output directory. The
 * cases cover amount text and exact round trips, per-line parsing rules, errors for faulty lines,
 * zero bytes, missing and unwritable files, and saves refused for fields that could not be read
 * back.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "common/TextFile.h"
#include "refdata/BankCode.h"
#include "support/TestSupport.h"
#include "transfer/BatchTransfer.h"

namespace vz {
namespace {

using test::G;

// Matches the first branch line of the fixture's BankCode.ini, so records built with it resolve to
// that branch.
const char* const kBranchCode = "102110199993";
const char* const kTransferCode = "102110100001";

// An application context whose branch list holds two branches; the other lists are empty.
class BatchFile : public ::testing::Test {
 protected:
  // Each list file is created empty; only BankCode.ini gets lines, its first one a # comment, and
  // only it is loaded.
  void SetUp() override {
    for (const char* name :
         {"ProvinceCode.ini", "CityCode.ini", "BankType.ini", "Remark.ini", "PayeeAcccount.ini"}) {
      data_.Write(name, "");
    }
    data_.Write("BankCode.ini", G("#银行类别代码|地市代码|网点行号|清算行号|备用|网点名称|\r\n"
                                  "102|1101|102110199993|102110100001||工行北京分行营业部|\r\n"
                                  "105|1101|105100000017|105100000017||建行北京分行|\r\n"));
    branches_.LoadFile(data_.path() / "BankCode.ini");
  }

  // BankName is set to what the branch list holds for kBranchCode, so a record read back from a
  // file can compare equal to one built here.
  static TBTRecord Transfer(double amount, std::string remark = G("货款")) {
    TBTRecord record;
    record.PayeeAcNo = "6222020200112233";
    record.PayeeAcName = G("张三");
    record.BankCode = kBranchCode;
    record.BankName = G("工行北京分行营业部");
    record.TransferCode = kTransferCode;
    record.Amount = amount;
    record.Remark = std::move(remark);
    return record;
  }

  // Returns the message of the Error that f throws, or "(no error)" when f returns normally; other
  // exception types pass through.
  static std::string ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const Error& e) {
      return e.what();
    }
    return "(no error)";
  }

  test::ScratchDir data_;
  test::ScratchDir dir_;
  TBankCodeList branches_;
};

TEST_F(BatchFile, SaveWritesOneLinePerRecordEachFieldClosedByBar) {
  TBT batch(&branches_);
  // 12.50 must come out as 12.5, and the empty purpose leaves two bars side by side.
  batch.AddRecord(Transfer(12.50, ""));
  batch.AddRecord(Transfer(1500, G("工资")));
  auto file = dir_ / "out.txt";
  batch.SaveFile(file);
  EXPECT_EQ(ReadFileBytes(file), "12.5|6222020200112233|" + G("张三") +
                                     "|102110199993|102110100001||\r\n1500|6222020200112233|" +
                                     G("张三") + "|102110199993|102110100001|" + G("工资") +
                                     "|\r\n");

  // An empty batch replaces the content with zero bytes; no temporary file stays behind.
  TBT(&branches_).SaveFile(file);
  EXPECT_EQ(ReadFileBytes(file), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

TEST_F(BatchFile, AmountsAreWrittenInShortFormAndReadBackExactly) {
  // Each amount is saved alone; the text before the first bar must be the short form, with an
  // uppercase E for exponents and no plus sign, and reading it back must give the same double.
  const std::pair<double, const char*> cases[] = {
      {0.01, "0.01"},
      {12.5, "12.5"},
      {99.99, "99.99"},
      {19999.99, "19999.99"},
      {20000, "20000"},
      {-3, "-3"},
      {0, "0"},
      {0.0000001, "1E-7"},
      {123456789012.345, "123456789012.345"},
      {1e16, "1E16"},
  };
  for (const auto& [amount, text] : cases) {
    TBT batch(&branches_);
    batch.AddRecord(Transfer(amount));
    std::string saved = batch.SaveText();
    EXPECT_EQ(saved.substr(0, saved.find('|')), text);
    TBT back(&branches_);
    back.LoadText(saved);
    ASSERT_EQ(back.Count(), 1) << text;
    // Compared with ==, not a tolerance, so the written text must keep every digit needed to
    // rebuild the identical double.
    EXPECT_EQ(back.Records(0).Amount, amount) << text;
  }
}

TEST_F(BatchFile, SaveAndReadBackGiveTheSameRecords) {
  TBT batch(&branches_);
  for (double amount : {0.01, 12.5, 19999.99, 20000.0, 0.0000001, 123456789012.345}) {
    batch.AddRecord(Transfer(amount));
  }
  // An empty purpose and an account with inner and outer spaces must survive the round trip
  // unchanged.
  TBTRecord odd = Transfer(7, "");
  odd.PayeeAcNo = " 62 22 ";
  odd.PayeeAcName = G("纜東 Ltd #1");  // trail bytes 0x7C: not field separators
  batch.AddRecord(odd);
  // A code not in the branch list still round-trips; its BankName is empty on both sides.
  TBTRecord unknownBranch = Transfer(8);
  unknownBranch.BankCode = "999";
  unknownBranch.BankName = "";  // the branch list has no such code
  batch.AddRecord(unknownBranch);

  // The file name is GBK bytes rather than plain ASCII.
  auto file = dir_ / G("批量转账_2024-05-01.txt");
  batch.SaveFile(file);
  TBT back(&branches_);
  back.LoadFile(file);
  ASSERT_EQ(back.Count(), batch.Count());
  for (int i = 0; i < batch.Count(); ++i) {
    EXPECT_EQ(back.Records(i), batch.Records(i)) << i;
  }
}

TEST_F(BatchFile, LinesAreReadByTheFileRules) {
  struct Case {
    const char* name;
    std::string line;
    std::optional<TBTRecord> record;  // none: a comment
  };
  auto with = [](double amount, std::string remark) { return Transfer(amount, std::move(remark)); };
  TBTRecord unknown = Transfer(1, "x");
  // 000 is not in the branch list, so the read record gets an empty BankName.
  unknown.BankCode = "000";
  unknown.BankName = "";
  TBTRecord blanks = Transfer(1, " x ");
  blanks.PayeeAcNo = " 6222 ";
  const std::string tail = "|6222020200112233|" + G("张三") + "|102110199993|102110100001|";
  // Each line goes through AddLine alone: the final bar is optional, text after the sixth field is
  // dropped, spaces around the amount are trimmed while those in other fields stay, and a lone
  // point reads as 0.
  const Case cases[] = {
      {"closed", "12.5" + tail + "x|", with(12.5, "x")},
      {"not closed", "12.5" + tail + "x", with(12.5, "x")},
      {"empty purpose", "12.5" + tail + "|", with(12.5, "")},
      {"seventh field ignored", "1" + tail + "x|extra|", with(1, "x")},
      {"spaces around amount", " 12.5 " + tail + "x|", with(12.5, "x")},
      {"exponent", "1e3" + tail + "x|", with(1000, "x")},
      {"plus sign", "+5" + tail + "x|", with(5, "x")},
      {"lone point", "." + tail + "x|", with(0, "x")},
      {"blanks kept", "1| 6222 |" + G("张三") + "|102110199993|102110100001| x |", blanks},
      {"unknown branch", "1|6222020200112233|" + G("张三") + "|000|102110100001|x|", unknown},
      {"comment", "#" + tail, std::nullopt},
      {"lone comment mark", "#", std::nullopt},
  };
  for (const auto& c : cases) {
    TBT batch(&branches_);
    batch.AddLine(c.line);
    // A comment line adds nothing; every other valid line here adds exactly one record.
    ASSERT_EQ(batch.Count(), c.record ? 1 : 0) << c.name;
    if (c.record) {
      EXPECT_EQ(batch.Records(0), *c.record) << c.name;
    }
  }
}

TEST_F(BatchFile, FaultyLinesRaiseTheirErrors) {
  const std::string tail = "|6222|" + G("张三") + "|102110199993|102110100001|";
  // The message names the index of the first missing field: "12.5|6222" has fields 0 and 1, so
  // field 2 is missing, and an empty line already lacks field 0; a comment mark counts only in the
  // first column.
  const std::pair<std::string, std::string> cases[] = {
      {"", "List index out of bounds (0)"},
      {"12.5|6222", "List index out of bounds (2)"},
      {"12.5" + tail, "List index out of bounds (5)"},  // empty purpose without closing "|"
      {"1,000" + tail + "x|", "'1,000' is not a valid floating point value"},
      {"12a" + tail + "x|", "'12a' is not a valid floating point value"},
      {"abc", "'abc' is not a valid floating point value"},              // amount is read first
      {" #" + tail + "x|", "' #' is not a valid floating point value"},  // not a comment
  };
  for (const auto& c : cases) {
    TBT batch(&branches_);
    EXPECT_EQ(ErrorOf([&] { batch.AddLine(c.first); }), c.second) << c.first;
    // A faulty line adds no partial record.
    EXPECT_EQ(batch.Count(), 0) << c.first;
  }
}

TEST_F(BatchFile, ReadingStopsAtTheFirstFaultyLineKeepingWhatCameBefore) {
  const std::string tail = "|6222|" + G("张三") + "|102110199993|102110100001|x|";
  TBT batch(&branches_);
  batch.AddRecord(Transfer(99));  // loading appends
  auto file = dir_.Write(
      "in.txt", "#header\r\n1" + tail + "\n2" + tail + "\r3" + tail + "\r\n\r\n4" + tail + "\r\n");
  EXPECT_EQ(ErrorOf([&] { batch.LoadFile(file); }),
            "List index out of bounds (0)" + test::AtLineText(file, 5));
  // The record added before loading plus the three records read before the faulty line.
  ASSERT_EQ(batch.Count(), 4);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(batch.Records(i).Amount, i);
  }

  // A zero byte ends the text; a final line end makes no empty line.
  TBT zero(&branches_);
  zero.LoadText("1" + tail + "\r\n2" + tail + std::string(1, '\0') + "garbage\r\n");
  EXPECT_EQ(zero.Count(), 2);

  TBT empty(&branches_);
  // An empty file is no error and adds nothing.
  empty.LoadFile(dir_.Write("empty.txt", ""));
  EXPECT_EQ(empty.Count(), 0);

  // From a file a zero byte is an error, and no record of the file is added.
  auto zeroFile = dir_.Write(
      "zero.txt", "1" + tail + "\r\n2" + tail + std::string(1, '\0') + "\r\n3" + tail + "\r\n");
  EXPECT_EQ(ErrorOf([&] { empty.LoadFile(zeroFile); }), test::ZeroByteText(zeroFile, 2));
  EXPECT_EQ(empty.Count(), 0);
}

TEST_F(BatchFile, MissingFileRaisesCannotOpenAndAddsNothing) {
  TBT batch(&branches_);
  auto missing = dir_ / "missing.txt";
  // The message quotes the path and appends the system's text for ENOENT.
  EXPECT_EQ(ErrorOf([&] { batch.LoadFile(missing); }),
            "Cannot open file \"" + missing.string() + "\". " + SystemReason(ENOENT));
  EXPECT_EQ(batch.Count(), 0);
}

TEST_F(BatchFile, SaveRefusesFieldsThatWouldNotReadBackAndWritesNothing) {
  struct Case {
    // Pointer to the string member of TBTRecord that the case overwrites, so one loop covers every
    // field.
    std::string TBTRecord::*field;
    std::string value;
    std::string message;
  };
  // Records are numbered from 1 in the message, and each bad value is put into the second record.
  const std::string prefix = G("无法保存：第2条记录的");
  const Case cases[] = {
      {&TBTRecord::Remark, "a|b", prefix + G("付款用途含有分隔符“|”")},
      {&TBTRecord::PayeeAcName, "a\r\nb", prefix + G("收款方名称含有回车或换行符")},
      {&TBTRecord::PayeeAcNo, "6222\n", prefix + G("收款方账号含有回车或换行符")},
      {&TBTRecord::BankCode, "\r102", prefix + G("收款方开户行代码含有回车或换行符")},
      {&TBTRecord::TransferCode,
       std::string("1\0"
                   "2",
                   3),
       prefix + G("收款方开户行转账代码含有空字符")},
      // A lead byte without its trail byte would join the "|" after it into one character.
      {&TBTRecord::Remark, "abc\xB9", prefix + G("付款用途以不完整的汉字结尾")},
  };
  // An existing file with known content, to show that a refused save leaves it untouched.
  auto file = dir_.Write("old.txt", "old\r\n");
  for (const auto& c : cases) {
    TBT batch(&branches_);
    batch.AddRecord(Transfer(1));
    // AddRecord's result is used as a pointer to the stored record, and the field is overwritten
    // through it after adding.
    batch.AddRecord(Transfer(2))->*c.field = c.value;
    EXPECT_EQ(ErrorOf([&] { batch.SaveFile(file); }), c.message);
    EXPECT_EQ(ReadFileBytes(file), "old\r\n");
    // A file that did not exist must not be created by a refused save.
    auto fresh = dir_ / "fresh.txt";
    EXPECT_THROW(batch.SaveFile(fresh), Error);
    EXPECT_FALSE(std::filesystem::exists(fresh));
  }

  TBT nan(&branches_);
  // NaN has no text that reads back as an equal value, so its save is refused as well.
  nan.AddRecord(Transfer(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(ErrorOf([&] { nan.SaveFile(file); }), G("无法保存：第1条记录的交易金额不是有效的数字"));
  EXPECT_EQ(ReadFileBytes(file), "old\r\n");
}

TEST_F(BatchFile, FileThatCannotBeCreatedKeepsItsOldContent) {
  TBT batch(&branches_);
  batch.AddRecord(Transfer(1));
  auto readOnly = dir_.Write("ro.txt", "old\r\n");
  // Only the owner read permission is left, so creating the file for writing is refused with
  // EACCES.
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
  EXPECT_EQ(ErrorOf([&] { batch.SaveFile(readOnly); }),
            "Cannot create file \"" + readOnly.string() + "\". " + SystemReason(EACCES));
  EXPECT_EQ(ReadFileBytes(readOnly), "old\r\n");

  // The parent directory does not exist, so the same message form carries ENOENT.
  auto inMissingDir = dir_ / "no" / "such.txt";
  EXPECT_EQ(ErrorOf([&] { batch.SaveFile(inMissingDir); }),
            "Cannot create file \"" + inMissingDir.string() + "\". " + SystemReason(ENOENT));
}

}  // namespace
}  // namespace vz
