/*
 * Tests the batch's record list and its two checks. Records are added and deleted as objects the
 * batch keeps, so pointers that callers hold stay valid while other records move, and each
 * position outside the list raises an Error. FindDuplicate matches only the exact account text and
 * the exact double. CheckBatch builds one message from sections that each begin with CR LF and
 * "#": the record limit, the invalid amounts named by 1-based record number, then the count of
 * large amounts after "|". RecordFaults gives one row-and-column message per faulty field.
 */
#include "transfer/BatchTransfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ConstValues.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "support/TestSupport.h"

namespace vz {
namespace {

// Sets only the account and the amount; every other field keeps its default, so the duplicate and
// check tests depend on these two alone.
TBTRecord Payment(std::string acNo, double amount) {
  TBTRecord record;
  record.PayeeAcNo = std::move(acNo);
  record.Amount = amount;
  return record;
}

// Collects the accounts in batch order, so one comparison checks both which records remain and
// their order after a delete.
std::vector<std::string> AccountsOf(const TBT& batch) {
  std::vector<std::string> accounts;
  for (int i = 0; i < batch.Count(); ++i) {
    accounts.push_back(batch.Records(i).PayeeAcNo);
  }
  return accounts;
}

TEST(BatchRecords, AddDeleteAndClearKeepOrderAndAddresses) {
  TBT batch;
  EXPECT_EQ(batch.Count(), 0);
  std::vector<TBTRecord*> added;
  // Five records with the same amount, so only the account tells them apart.
  for (const char* acNo : {"1", "2", "3", "4", "5"}) {
    added.push_back(batch.AddRecord(Payment(acNo, 10)));
  }
  EXPECT_EQ(batch.IndexOf(added[4]), 4);

  EXPECT_TRUE(batch.DeleteRecord(added[2]));
  EXPECT_EQ(AccountsOf(batch), (std::vector<std::string>{"1", "2", "4", "5"}));
  // The records that moved up are the same objects: screens keep their pointers.
  EXPECT_EQ(&batch.Records(2), added[3]);
  EXPECT_EQ(batch.IndexOf(added[2]), -1);

  // A record the batch does not own is left alone.
  TBTRecord stranger = Payment("1", 10);
  EXPECT_FALSE(batch.DeleteRecord(&stranger));
  EXPECT_EQ(batch.Count(), 4);

  // The change shows through added[0], so Records returns the stored object rather than a copy.
  batch.Records(0).Remark = "changed in place";
  EXPECT_EQ(added[0]->Remark, "changed in place");

  batch.ClearRecords();
  EXPECT_EQ(batch.Count(), 0);
}

TEST(BatchRecords, PositionOutsideTheBatchRaisesListIndex) {
  TBT batch;
  batch.AddRecord(Payment("1", 1));
  // For a batch of one, both one past the end and -1 are outside it, and the message carries the
  // index exactly as passed.
  for (int index : {1, -1}) {
    try {
      batch.Records(index);
      // Reached only if Records did not throw; streaming the index names the case that failed.
      FAIL() << index;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
}

TEST(BatchRecords, FindDuplicateNeedsTheSameAccountBytesAndAmount) {
  TBT batch;
  batch.AddRecord(Payment("6222abc", 100.00));
  // Stored as a sum so that the cases can test exact comparison: 0.1 + 0.2 and the literal 0.3 are
  // different doubles.
  batch.AddRecord(Payment("6222001", 0.1 + 0.2));
  struct Case {
    const char* acNo;
    double amount;
    bool found;
  };
  // A blank on either side, a change of letter case and one fen more each miss, and the empty
  // account with amount 0 matches nothing.
  const Case cases[] = {
      {"6222abc", 100.00, true},
      {"6222abc ", 100.00, false},
      {" 6222abc", 100.00, false},
      {"6222ABC", 100.00, false},
      {"6222abc", 100.01, false},
      {"6222001", 0.1 + 0.2, true},
      {"6222001", 0.3, false},  // not the same double
      {"", 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(batch.FindDuplicate(c.acNo, c.amount), c.found) << c.acNo << " " << c.amount;
  }
}

TEST(BatchCheck, RecordLimitAndInvalidAmountsFailLargeAmountsAreCounted) {
  const std::string tooMany = "\r\n#" + MsgTooManyTransfers();
  const std::string large = "\r\n#" + MsgLargeTransfer() + "|";
  const std::string invalid = test::G("\r\n#错误：第");
  const std::string invalidEnd =
      test::G("条记录的交易金额不是有效金额（金额应大于0，最多两位小数）");
  struct Case {
    int records;
    std::vector<double> largeAmounts;  // replace the first records' amounts
    bool pass;
    std::string message;
  };
  // Sections keep a fixed order: limit, invalid, large. Only the limit and invalid amounts clear
  // Pass; large amounts only add a count. 20000.00 is itself counted, so {20000, 30000, 1e9} gives
  // "3". 1e20 is both invalid and large, so it appears in both sections.
  const Case cases[] = {
      {0, {}, true, ""},
      {200, {}, true, ""},
      {201, {}, false, tooMany},
      {201, {20000, 30000, 1e9}, false, tooMany + large + "3"},
      {150, {20000.00, 25000}, true, large + "2"},
      {200, {20000.00}, true, large + "1"},
      {3, {19999.99}, true, ""},
      // Amounts the bank does not take fail the check, named by record number.
      {3, {19999.999999}, false, invalid + "1" + invalidEnd},
      {4, {0, 12.345, 1e-3}, false, invalid + "1,2,3" + invalidEnd},
      {201, {-5}, false, tooMany + invalid + "1" + invalidEnd},
      {2, {1e20}, false, invalid + "1" + invalidEnd + large + "1"},
  };
  for (const auto& c : cases) {
    TBT batch;
    // Records past the listed amounts get 19999.99, just under the large threshold, so they add
    // nothing to the message. Accounts are the record indexes, so no two records share one.
    for (int i = 0; i < c.records; ++i) {
      batch.AddRecord(Payment(std::to_string(i), i < static_cast<int>(c.largeAmounts.size())
                                                     ? c.largeAmounts[static_cast<size_t>(i)]
                                                     : 19999.99));
    }
    TBatchCheck check = batch.CheckBatch();
    EXPECT_EQ(check.Pass, c.pass) << c.records;
    EXPECT_EQ(check.Message, c.message) << c.records;
  }
}

TEST(BatchCheck, RecordFaultsNameEveryFaultyFieldInOrder) {
  // Fills every field, so each fault below comes only from the field the test then empties.
  auto full = [](std::string acNo, double amount) {
    TBTRecord record = Payment(std::move(acNo), amount);
    record.PayeeAcName = "Li";
    record.BankCode = "102110199993";
    record.TransferCode = "102110100001";
    record.Remark = "pay";
    return record;
  };
  TBT batch;
  batch.AddRecord(full("6222", 100));
  // Record 2 has a blank account, an amount with three decimals, an empty name and a tab as
  // purpose. The blank and the tab count as empty, giving four faults at columns 1, 2, 3 and 5.
  TBTRecord empty = full(" ", 12.345);
  empty.PayeeAcName = "";
  empty.Remark = "\t";
  batch.AddRecord(empty);
  batch.AddRecord(full("6223", 0));
  TBTRecord noBranch = full("6224", 5);
  noBranch.BankCode = "";
  batch.AddRecord(noBranch);
  std::vector<std::string> messages;
  // Messages come back in GBK and are compared as UTF-8. They are ordered by record, then by
  // column within a record.
  for (const TCellFault& fault : batch.RecordFaults()) {
    messages.push_back(GbkToUtf8(fault.Message));
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"第2行,1列,不是有效金额", "第2行,2列,不能为空",
                                                "第2行,3列,不能为空", "第2行,5列,不能为空",
                                                "第3行,1列,不是有效金额", "第4行,4列,不能为空"}));
  EXPECT_TRUE(TBT().RecordFaults().empty());
}

TEST(BatchCheck, WarningTextsAreTheProgramsOwn) {
  TBT batch;
  // 201 records, only the first at 20000, so the message is the limit warning followed by a large
  // count of 1.
  for (int i = 0; i < 201; ++i) {
    batch.AddRecord(Payment("1", i == 0 ? 20000 : 1));
  }
  EXPECT_EQ(
      batch.CheckBatch().Message,
      test::G("\r\n#警告：转账记录条数超过200条\r\n#注意：您有转账金额大于￥20000.00的记录|1"));
}

}  // namespace
}  // namespace vz
