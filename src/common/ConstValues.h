#pragma once

// Named values that all code uses instead of literals. Texts with Chinese characters are GBK,
// converted once from the UTF-8 of the source on first use.

#include <string>

namespace vz {

const std::string& AppTitle();  // "Tervane银行网上银行助手"

inline constexpr const char* ConfigFileName = "Config.ini";
inline constexpr const char* HelpFileName = "Help.txt";
const std::string& PayeeNameTitle();     // "收款人名称"
const std::string& PayeeAccountTitle();  // "收款人账号"
const std::string& PayeeBankTitle();     // "收款行名称"

inline constexpr const char* ProvinceFileName = "ProvinceCode.ini";
inline constexpr const char* CityFileName = "CityCode.ini";
inline constexpr const char* BankTypeFileName = "BankType.ini";
inline constexpr const char* BankCodeFileName = "BankCode.ini";
inline constexpr const char* RemarkFileName = "Remark.ini";
// Three letters c: the name the bank's program has always used.
inline constexpr const char* PayeeAccountFileName = "PayeeAcccount.ini";
inline constexpr const char* UpdateFileName = "Update.ini";

inline constexpr const char* KeyDataVersion = "DataVersion";
inline constexpr const char* KeyFields = "Fields";
inline constexpr const char* FieldMoney = "Money";

inline constexpr const char* FrameBatchPayName = "FrameBatchPay";
inline constexpr const char* FrameBatchTransferName = "FrameBatchTransfer";
inline constexpr const char* FrameDictConfigName = "FrameDictConfig";

inline constexpr const char* FieldPartSeparator = ",";
inline constexpr const char* FieldSeparator = "|";
inline constexpr const char* CommentMark = "#";
inline constexpr const char* KeywordSeparator = "+";

inline constexpr const char* DefaultUpdateUrl =
    "http://update.tervanebank.com.cn/software/vavodozidirarer/update.inf";
inline constexpr const char* KeyUpdateUrlApp = "UPDATEURL_APP";
inline constexpr const char* KeyUpdateUrlConfig = "UPDATEURL_CONFIG";
// 1: update control files must carry a signature that verifies.
inline constexpr const char* KeyRequireSignature = "RequireSignature";

inline constexpr int MaxTransferCount = 200;
inline constexpr double MaxTransferAmount = 20000.00;
const std::string& MsgTooManyTransfers();  // "警告：转账记录条数超过200条"
const std::string& MsgLargeTransfer();  // "注意：您有转账金额大于￥20000.00的记录"

// The bank's home page, shown in the About box.
inline constexpr const char* HomePageUrl = "http://www.tervanebank.com.cn/";

}  // namespace vz
