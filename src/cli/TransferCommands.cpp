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
  // needed, and without a branch list the records simply carry no bank names.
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
  // Records read carry the branch list's name for their code, or none, as in the editor.
  TBT batch(&branches);
  batch.LoadFile(file);
  for (int i = 0; i < batch.Count(); ++i) {
    const TBTRecord& record = batch.Records(i);
    env.Out.Fields({std::to_string(i + 1), FormatMoney(record.Amount), record.PayeeAcNo,
                    record.PayeeAcName, record.BankName, record.Remark});
  }
  return ExitOk;
}

}  // namespace vz::cli
