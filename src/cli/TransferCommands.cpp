#include "cli/TransferCommands.h"

#include <string>
#include <string_view>

#include "common/ConstValues.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "refdata/BankCode.h"
#include "transfer/BatchTransfer.h"

namespace vz::cli {

int TransferCheck(const TCliEnv& env, const std::filesystem::path& file, bool all) {
  // The check looks at counts, amounts and whether fields are empty only: no reference list is
  // needed, and without an application context the records simply carry no bank names.
  TBT batch;
  batch.LoadFile(file);
  bool faulty = false;
  if (all) {
    for (const TCellFault& fault : batch.RecordFaults()) {
      env.Out.Line(fault.Message);
      faulty = true;
    }
  }
  TBatchCheck check = batch.CheckBatch();
  std::string_view message = check.Message;
  if (message.starts_with("\r\n")) {
    message.remove_prefix(2);
  }
  for (const std::string& line : SplitLines(message)) {
    env.Out.Line(line);
  }
  return check.Pass && !faulty ? ExitOk : ExitCheckFailed;
}

int TransferShow(const TCliEnv& env, const std::filesystem::path& file) {
  TBankCodeList branches;
  branches.LoadFile(env.DataDir / BankCodeFileName);
  TBT batch;
  batch.LoadFile(file);
  for (int i = 0; i < batch.Count(); ++i) {
    const TBTRecord& record = batch.Records(i);
    // The name the import gives a record: the branch list's name for its code, or none.
    std::string bankName = branches.GetBankName(record.BankCode);
    env.Out.Fields({std::to_string(i + 1), FormatMoney(record.Amount), record.PayeeAcNo,
                    record.PayeeAcName, bankName, record.Remark});
  }
  return ExitOk;
}

}  // namespace vz::cli
