// The line loaders of the six reference lists on arbitrary file contents. The first byte picks
// the list; the rest is the file. Every load must end in the entries the line rules give
// (spelled out here with ForEachLine and StrToStrings) or in the error they give, never in a
// crash; the payee list must also survive a save and a reload.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/Errors.h"
#include "common/Gbk.h"
#include "common/TextFile.h"
#include "common/UtilLib.h"
#include "refdata/BankCode.h"
#include "refdata/BankType.h"
#include "refdata/City.h"
#include "refdata/PayeeAccount.h"
#include "refdata/Province.h"
#include "refdata/Remark.h"

namespace {

namespace fs = std::filesystem;
using Records = std::vector<std::vector<std::string>>;

struct Outcome {
  Records records;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

void Check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

// A file with a zero byte gives nothing but the error naming its line; a faulty line's error
// names the file and the line.
Outcome Expected(const fs::path& file, std::string_view text, size_t fields) {
  Outcome out;
  if (size_t zero = vz::LineOfZeroByte(text)) {
    try {
      vz::RaiseZeroByte(file, zero);
    } catch (const vz::Error& e) {
      out.error = e.what();
    }
    return out;
  }
  size_t number = 0;
  try {
    vz::ForEachLine(text, [&](std::string_view line) {
      ++number;
      if (!line.empty() && line[0] == '#') {
        return;
      }
      std::vector<std::string> pieces;
      vz::StrToStrings(line, "|", pieces, true);
      if (pieces.size() < fields) {
        try {
          vz::RaiseListIndex(static_cast<long long>(pieces.size()));
        } catch (const vz::Error& fault) {
          vz::RaiseAtLine(fault, file, number);
        }
      }
      pieces.resize(fields);
      out.records.push_back(pieces);
    });
  } catch (const vz::Error& e) {
    out.error = e.what();
  }
  return out;
}

template <class List, class Fields>
Outcome Load(const fs::path& file, Fields fields) {
  Outcome out;
  List list;
  try {
    list.LoadFile(file);
  } catch (const vz::Error& e) {
    out.error = e.what();
  }
  for (const auto& entry : list) {
    out.records.push_back(fields(*entry.Record));
    Check(entry.Text == out.records.back()[fields.NameIndex]);
  }
  return out;
}

struct ProvinceFields {
  size_t NameIndex = 1;
  std::vector<std::string> operator()(const vz::TProvince& r) const {
    return {std::string(r.Code), std::string(r.Name)};
  }
};
struct CityFields {
  size_t NameIndex = 2;
  std::vector<std::string> operator()(const vz::TCity& r) const {
    return {std::string(r.Code), std::string(r.ProvinceCode), std::string(r.Name)};
  }
};
struct BankTypeFields {
  size_t NameIndex = 1;
  std::vector<std::string> operator()(const vz::TBankType& r) const {
    return {std::string(r.Code), std::string(r.Name)};
  }
};
struct BankCodeFields {
  size_t NameIndex = 5;
  std::vector<std::string> operator()(const vz::TBankCode& r) const {
    return {std::string(r.BankTypeCode), std::string(r.CityCode), std::string(r.Code),
            std::string(r.TransferCode), std::string(r.Spare),    std::string(r.Name)};
  }
};
struct PayeeFields {
  size_t NameIndex = 0;
  std::vector<std::string> operator()(const vz::TPayeeAccount& r) const {
    return {r.AccountNo, r.AccountName, r.BankCode};
  }
};

void Branches(const fs::path& file, std::string_view text) {
  Check(Load<vz::TBankCodeList>(file, BankCodeFields{}) == Expected(file, text, 6));
  // The search over the loaded text agrees with testing every name.
  vz::TBankCodeList list;
  try {
    list.LoadFile(file);
  } catch (const vz::Error&) {
  }
  if (list.IsEmpty()) {
    return;
  }
  const std::string_view name = list[list.Count() / 2].Text;
  const std::vector<std::string> keywords = {std::string(name.substr(name.size() / 3, 3)),
                                             std::string(name.substr(0, 1))};
  std::vector<vz::TEntry<vz::TBankCode>> found;
  list.SearchByKeywords(keywords, found);
  std::vector<vz::TEntry<vz::TBankCode>> expected;
  for (const auto& entry : list) {
    bool all = !keywords[0].empty() && !keywords[1].empty();
    for (const auto& k : keywords) {
      all = all && vz::GbkFind(entry.Text, k) != std::string_view::npos;
    }
    if (all) {
      expected.push_back(entry);
    }
  }
  Check(found.size() == expected.size());
  for (size_t i = 0; i < found.size(); ++i) {
    Check(found[i].Record == expected[i].Record);
  }
}

void Payees(const fs::path& file, std::string_view text) {
  const Outcome loaded = Load<vz::TPayeeAccountList>(file, PayeeFields{});
  Check(loaded == Expected(file, text, 3));
  if (!loaded.error.empty()) {
    return;
  }
  vz::TPayeeAccountList list;
  list.LoadFile(file);
  list.AddOrUpdate(vz::TPayeeAccount{"A1", "n", "c"}, file);
  // Fields that end in a lone lead byte would take the next "|" as their trail byte when read
  // back; the editor never makes such a payee, so the round trip is checked without them.
  for (const auto& record : loaded.records) {
    for (const auto& field : record) {
      if (!field.empty() && vz::IsGbkLeadByte(static_cast<unsigned char>(field.back()))) {
        return;
      }
    }
  }
  vz::TPayeeAccountList again;
  again.LoadFile(file);
  Check(again.Count() == list.Count());
  for (size_t i = 0; i < list.Count(); ++i) {
    Check(again[i].Record->AccountNo == list[i].Record->AccountNo);
    Check(again[i].Record->AccountName == list[i].Record->AccountName);
    Check(again[i].Record->BankCode == list[i].Record->BankCode);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  // Memory-backed when possible: the payee list syncs every save to disk.
  static const fs::path file =
      (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
      ("vz-fuzz-refdata-" + std::to_string(::getpid()) + ".ini");
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  switch (data[0] % 6) {
    case 0:
      Check(Load<vz::TProvinceList>(file, ProvinceFields{}) == Expected(file, text, 2));
      break;
    case 1:
      Check(Load<vz::TCityList>(file, CityFields{}) == Expected(file, text, 3));
      break;
    case 2:
      Check(Load<vz::TBankTypeList>(file, BankTypeFields{}) == Expected(file, text, 2));
      break;
    case 3:
      Branches(file, text);
      break;
    case 4: {
      vz::TRemarkList list;
      if (vz::LineOfZeroByte(text) != 0) {
        try {
          list.LoadFile(file);
          Check(false);
        } catch (const vz::Error&) {
          Check(list.Count() == 0);
        }
        break;
      }
      list.LoadFile(file);
      const std::vector<std::string> lines = vz::SplitLines(text);
      Check(list.Count() == lines.size());
      for (size_t i = 0; i < lines.size(); ++i) {
        Check(list[i].Text == lines[i]);
      }
      break;
    }
    default:
      Payees(file, text);
      break;
  }
  return 0;
}
