/*
 * Lists the remembered payees, one field line each, with the branch name looked up in the bank
 * code list by the payee's bank code.
 */
#include "cli/PayeeCommands.h"

#include <system_error>

#include "common/ConstValues.h"
#include "refdata/BankCode.h"
#include "refdata/PayeeAccount.h"

namespace vz::cli {

int PayeeList(const TCliEnv& env) {
  TBankCodeList branches;
  branches.LoadFile(env.DataDir / BankCodeFileName);
  TPayeeAccountList payees;
  const std::filesystem::path payeeFile = env.DataDir / PayeeAccountFileName;
  std::error_code ec;
  // If the existence test itself fails, ec is set and the file is still loaded so that LoadFile
  // reports that error; only a file known to be absent is skipped.
  if (std::filesystem::exists(payeeFile, ec) || ec) {
    payees.LoadFile(payeeFile);
  }
  for (const auto& entry : payees) {
    const TPayeeAccount& payee = *entry.Record;
    env.Out.Fields({payee.AccountNo, payee.AccountName, branches.GetBankName(payee.BankCode)});
  }
  return ExitOk;
}

}  // namespace vz::cli
