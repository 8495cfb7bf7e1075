#pragma once

// The application context: loads the six reference lists once at start-up, in a fixed order,
// and owns them for the rest of the run.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/UtilLib.h"
#include "refdata/BankCode.h"
#include "refdata/BankType.h"
#include "refdata/City.h"
#include "refdata/PayeeAccount.h"
#include "refdata/Province.h"
#include "refdata/Remark.h"

namespace vz {

// Reports a load step: caption (GBK) and position 0..100.
using TProgressCallback = std::function<void(const std::string& caption, int position)>;

class TContext {
 public:
  // Runs the load sequence from appDir: show, then for each list SetProgress(caption, position)
  // and LoadFile, the payee file created empty when missing, then ("OK...", 100) and hide.
  // A load error propagates; the lists loaded so far are freed.
  explicit TContext(const std::filesystem::path& appDir = GetAppDir(),
                    const TProgressCallback& progress = {},
                    const std::function<void()>& showProgress = {},
                    const std::function<void()>& hideProgress = {});
  // Frees the lists in field order.
  ~TContext();
  TContext(const TContext&) = delete;
  TContext& operator=(const TContext&) = delete;

  std::unique_ptr<TProvinceList> Provinces;
  std::unique_ptr<TCityList> Cities;
  std::unique_ptr<TBankTypeList> BankTypes;
  std::unique_ptr<TBankCodeList> BankCodes;
  std::unique_ptr<TRemarkList> Remarks;
  std::unique_ptr<TPayeeAccountList> PayeeAccounts;
};

// The one context of the run, set by the main routine (tests may set it).
extern TContext* Context;

}  // namespace vz
