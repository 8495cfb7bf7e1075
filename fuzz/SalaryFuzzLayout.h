#pragma once

// What the salary fuzz targets share: a three-column salary layout (digits, text, amount) and
// the conversion of a read worksheet into salary lines, whose errors are expected outcomes.

#include "common/Config.h"
#include "common/Errors.h"
#include "salary/Data.h"

namespace vz::fuzz {

inline const TConfig& SalaryLayout() {
  static const TConfig layout = [] {
    TConfig config;
    config.AddField("Account,N,a");
    config.AddField("Name,C,n");
    config.AddField("Money,M,m");
    return config;
  }();
  return layout;
}

inline void ConvertToLines(const TWorksheet& sheet) {
  try {
    TDataList list(SalaryLayout());
    list.ReadSheet(sheet);
    (void)list.ToLines("|");
  } catch (const Error&) {
  }
}

}  // namespace vz::fuzz
