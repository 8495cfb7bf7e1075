#include "cli/BranchCommands.h"

#include <string>
#include <vector>

#include "common/ConstValues.h"
#include "common/Errors.h"
#include "common/Gbk.h"
#include "refdata/BankCode.h"
#include "refdata/BankType.h"
#include "refdata/City.h"
#include "refdata/Province.h"
#include "refdata/SearchKeywords.h"

namespace vz::cli {

int BranchSearch(const TCliEnv& env, std::string_view keywordsUtf8) {
  std::vector<std::string> keywords = SplitSearchKeywords(ArgumentToGbk(keywordsUtf8));
  // Only the names are searched: the file is scanned without building the branch list.
  for (const TFoundBranch& branch : SearchBranchFile(env.DataDir / BankCodeFileName, keywords)) {
    env.Out.Fields({branch.Code, branch.Name});
  }
  return ExitOk;
}

int BranchShow(const TCliEnv& env, std::string_view codeUtf8) {
  std::string code = ArgumentToGbk(codeUtf8);
  // The lists in the order the program loads them, so a broken file is reported alike.
  TProvinceList provinces;
  provinces.LoadFile(env.DataDir / ProvinceFileName);
  TCityList cities;
  cities.LoadFile(env.DataDir / CityFileName);
  TBankTypeList bankTypes;
  bankTypes.LoadFile(env.DataDir / BankTypeFileName);
  TBankCodeList branches;
  branches.LoadFile(env.DataDir / BankCodeFileName);

  const TBankCode* branch = branches.FindByCode(code);
  if (branch == nullptr) {
    return ExitCheckFailed;
  }
  // Walked as the transfer editor walks from a branch to its drop-downs.
  const TBankType* bankType = bankTypes.FindByCode(branch->BankTypeCode);
  const TCity* city = cities.FindByCode(branch->CityCode);
  const TProvince* province = city ? provinces.FindByCode(city->ProvinceCode) : nullptr;
  env.Out.Line(branch->Name);
  env.Out.Line(bankType ? bankType->Name : std::string_view());
  env.Out.Line(city ? city->Name : std::string_view());
  env.Out.Line(province ? province->Name : std::string_view());
  return ExitOk;
}

}  // namespace vz::cli
