/*
 * Defines each GBK text constant as a function that returns a reference to the string VZ_GBK makes
 * from its UTF-8 literal.
 */
#include "common/ConstValues.h"

#include "common/Gbk.h"

namespace vz {

#define VZ_GBK_CONSTANT(name, utf8) \
  const std::string& name() {       \
    return VZ_GBK(utf8);            \
  }

VZ_GBK_CONSTANT(AppTitle, "Tervane银行网上银行助手")
VZ_GBK_CONSTANT(PayeeNameTitle, "收款人名称")
VZ_GBK_CONSTANT(PayeeAccountTitle, "收款人账号")
VZ_GBK_CONSTANT(PayeeBankTitle, "收款行名称")
VZ_GBK_CONSTANT(MsgTooManyTransfers, "警告：转账记录条数超过200条")
VZ_GBK_CONSTANT(MsgLargeTransfer, "注意：您有转账金额大于￥20000.00的记录")

#undef VZ_GBK_CONSTANT

}  // namespace vz
