/*
 * Builds the application's reference lists in a fixed order and reports progress through optional
 * callbacks. The lists are kept as owned members of one context object, which other code reaches
 * through a global pointer.
 */
#include "refdata/BaseContext.h"

#include "common/ConstValues.h"
#include "common/Gbk.h"

namespace vz {

// Null until the main routine or a test assigns a context; code that reads it earlier gets null.
TContext* Context = nullptr;

TContext::TContext(const std::filesystem::path& appDir, const TProgressCallback& progress,
                   const std::function<void()>& showProgress,
                   const std::function<void()>& hideProgress) {
  // Each callback may be empty, and an empty one is skipped.
  auto setProgress = [&](const std::string& caption, int position) {
    if (progress) {
      progress(caption, position);
    }
  };
  if (showProgress) {
    showProgress();
  }
  // The position is set before each file is read: it announces the step about to run.
  setProgress(VZ_GBK("正在初始化(Provinces)..."), 20);
  Provinces = std::make_unique<TProvinceList>();
  Provinces->LoadFile(appDir / ProvinceFileName);

  setProgress(VZ_GBK("正在初始化(Citys)..."), 40);
  Cities = std::make_unique<TCityList>();
  Cities->LoadFile(appDir / CityFileName);

  setProgress(VZ_GBK("正在初始化(BankTypes)..."), 60);
  BankTypes = std::make_unique<TBankTypeList>();
  BankTypes->LoadFile(appDir / BankTypeFileName);

  setProgress(VZ_GBK("正在初始化(BankCodes)..."), 70);
  BankCodes = std::make_unique<TBankCodeList>();
  BankCodes->LoadFile(appDir / BankCodeFileName);

  setProgress(VZ_GBK("正在初始化(Remarks)..."), 80);
  Remarks = std::make_unique<TRemarkList>();
  Remarks->LoadFile(appDir / RemarkFileName);

  setProgress(VZ_GBK("正在初始化(PayeeAccounts)..."), 90);
  PayeeAccounts = std::make_unique<TPayeeAccountList>();
  // Only the payee file is made when missing: the user's list starts empty.
  EnsureFile(appDir / PayeeAccountFileName, true);
  PayeeAccounts->LoadFile(appDir / PayeeAccountFileName);

  setProgress("OK...", 100);
  if (hideProgress) {
    hideProgress();
  }
}

// The explicit resets free the lists first to last. Without them, the members would be destroyed
// in reverse declaration order.
TContext::~TContext() {
  Provinces.reset();
  Cities.reset();
  BankTypes.reset();
  BankCodes.reset();
  Remarks.reset();
  PayeeAccounts.reset();
}

}  // namespace vz
