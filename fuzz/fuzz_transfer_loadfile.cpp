// Fuzzes the reading of a batch transfer file (the bytes as LoadFile reads them), with a small
// branch list in the application context. Whatever reads without error and saves must read
// back from the saved text to the same records and save to the same text.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "common/Errors.h"
#include "refdata/BaseContext.h"
#include "transfer/BatchTransfer.h"

namespace {

std::unique_ptr<vz::TContext> g_context;

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool SameTexts(const vz::TBTRecord& a, const vz::TBTRecord& b) {
  return a.PayeeAcNo == b.PayeeAcNo && a.PayeeAcName == b.PayeeAcName && a.BankCode == b.BankCode &&
         a.BankName == b.BankName && a.TransferCode == b.TransferCode && a.Remark == b.Remark;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dirName[] = "/tmp/vz-fuzz-transfer-XXXXXX";
  if (::mkdtemp(dirName) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  std::filesystem::path dir(dirName);
  for (const char* name :
       {"ProvinceCode.ini", "CityCode.ini", "BankType.ini", "Remark.ini", "PayeeAcccount.ini"}) {
    WriteFile(dir / name, "");
  }
  WriteFile(dir / "BankCode.ini",
            "102|1101|102110199993|102110100001||\xB9\xA4\xD0\xD0|\r\n"
            "105|1101|105100000017|105100000017||\xBD\xA8\xD0\xD0|\r\n");
  g_context = std::make_unique<vz::TContext>(dir);
  std::filesystem::remove_all(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vz::TBT batch(g_context->BankCodes.get());
  try {
    batch.LoadText(bytes);
  } catch (const vz::Error&) {
    // The records before the failing line stay; they are saved like any others.
  }
  (void)batch.CheckBatch();

  std::string saved;
  try {
    saved = batch.SaveText();
  } catch (const vz::Error&) {
    return 0;  // a field the file cannot hold: refused, nothing to compare
  }
  vz::TBT back(g_context->BankCodes.get());
  back.LoadText(saved);  // must not raise
  if (back.Count() != batch.Count() || back.SaveText() != saved) {
    std::abort();
  }
  for (int i = 0; i < batch.Count(); ++i) {
    if (!SameTexts(back.Records(i), batch.Records(i))) {
      std::abort();
    }
  }
  return 0;
}
