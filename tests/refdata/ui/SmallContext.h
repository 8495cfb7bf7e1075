#pragma once

// A program directory of small reference files (written as GBK from UTF-8 lines) and the
// application context loaded from it, installed as vz::Context for the object's lifetime.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "common/ConstValues.h"
#include "refdata/BaseContext.h"
#include "support/TestSupport.h"

namespace vz::test {

class SmallContext {
 public:
  // branches: "BankTypeCode|CityCode|Code|TransferCode|Spare|Name|"; payees:
  // "AccountNo|AccountName|BankCode|". Provinces, cities, bank types and remarks hold one line.
  SmallContext(std::initializer_list<std::string_view> branches,
               std::initializer_list<std::string_view> payees = {}) {
    dir_.Write(ProvinceFileName, G("110000|北京市|\r\n"));
    dir_.Write(CityFileName, G("1101|110000|北京市|\r\n"));
    dir_.Write(BankTypeFileName, G("102|中国工商银行|\r\n"));
    dir_.Write(RemarkFileName, G("货款\r\n"));
    dir_.Write(BankCodeFileName, Lines(branches));
    dir_.Write(PayeeAccountFileName, Lines(payees));
    context_ = std::make_unique<TContext>(dir_.path());
    previous_ = Context;
    Context = context_.get();
  }
  ~SmallContext() { Context = previous_; }
  SmallContext(const SmallContext&) = delete;
  SmallContext& operator=(const SmallContext&) = delete;

  TContext& context() { return *context_; }
  const ScratchDir& dir() const { return dir_; }
  std::filesystem::path PayeeFile() const { return dir_ / PayeeAccountFileName; }

  // GBK lines, each followed by CR LF.
  static std::string Lines(std::initializer_list<std::string_view> utf8Lines) {
    std::string text;
    for (std::string_view line : utf8Lines) {
      text += G(line) + "\r\n";
    }
    return text;
  }

 private:
  ScratchDir dir_;
  std::unique_ptr<TContext> context_;
  TContext* previous_ = nullptr;
};

}  // namespace vz::test
