/*
 * Spells a money amount in Chinese capital numerals, in GBK. CapitalAmount rounds to whole cents
 * and splits them into yuan, jiao and fen. Integer writes the yuan part, dividing it at 亿 and 万
 * recursively, and BelowTenThousand writes each group under ten thousand. Digit supplies the
 * numerals from a table built on first use.
 */
#include "common/CapitalAmount.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "common/Gbk.h"
#include "common/Numbers.h"

namespace vz {
namespace {

const std::string& Digit(std::uint64_t d) {
  static const std::array<std::string, 10> digits = {
      Utf8ToGbk("零"), Utf8ToGbk("壹"), Utf8ToGbk("贰"), Utf8ToGbk("叁"), Utf8ToGbk("肆"),
      Utf8ToGbk("伍"), Utf8ToGbk("陆"), Utf8ToGbk("柒"), Utf8ToGbk("捌"), Utf8ToGbk("玖")};
  // d must be 0 to 9; each caller passes one decimal digit.
  return digits[d];
}

// 1 to 9999: "壹仟零壹", "壹拾", one "零" for each run of zeros between digits.
std::string BelowTenThousand(std::uint64_t n) {
  static const std::array<std::string, 4> places = {"", Utf8ToGbk("拾"), Utf8ToGbk("佰"),
                                                    Utf8ToGbk("仟")};
  std::string text;
  bool zeroPending = false;
  for (int place = 3; place >= 0; --place) {
    std::uint64_t power = 1;
    for (int i = 0; i < place; ++i)
      power *= 10;
    const std::uint64_t d = n / power % 10;
    if (d == 0) {
      // A zero ahead of every nonzero digit is leading and sets nothing, and trailing zeros leave
      // a zero pending that is never written: 10 gives 壹拾, and 1001 gives 壹仟零壹 with one 零 for both
      // zeros.
      zeroPending = !text.empty();
      continue;
    }
    if (zeroPending)
      text += Digit(0);
    zeroPending = false;
    text += Digit(d) + places[static_cast<size_t>(place)];
  }
  return text;
}

// 1 and above: groups of 亿 and 万, the higher group written by the same rule, so 10^12 is
// "壹万亿"; a lower group that does not fill its places starts with "零".
std::string Integer(std::uint64_t n) {
  static const std::string yi = Utf8ToGbk("亿");
  static const std::string wan = Utf8ToGbk("万");
  const struct {
    std::uint64_t size;
    const std::string& name;
  } groups[] = {{100000000, yi}, {10000, wan}};
  for (const auto& group : groups) {
    if (n < group.size)
      continue;
    std::string text = Integer(n / group.size) + group.name;
    const std::uint64_t rest = n % group.size;
    if (rest == 0)
      return text;
    // A rest below a tenth of the group leaves the lower group's top place empty: 100010000 gives
    // 壹亿, and its rest of 10000 is below 10^7, so 零 then 壹万 follow.
    if (rest < group.size / 10)
      text += Digit(0);
    return text + Integer(rest);
  }
  return BelowTenThousand(n);
}

}  // namespace

std::string CapitalAmount(double value) {
  if (!std::isfinite(value))
    return {};
  const std::string cents = AmountInCents(value);
  // 17 digits of cents keep the yuan part to 15 digits, well inside 64 bits.
  if (cents.size() > 17)
    return {};
  const std::uint64_t all = std::stoull(cents);
  const std::uint64_t yuan = all / 100;
  const std::uint64_t jiao = all / 10 % 10;
  const std::uint64_t fen = all % 10;

  std::string text;
  if (value < 0 && all != 0)
    text += VZ_GBK("负");
  if (all == 0)
    return text + VZ_GBK("零元整");
  if (yuan != 0)
    text += Integer(yuan) + VZ_GBK("元");
  if (jiao != 0) {
    text += Digit(jiao) + VZ_GBK("角");
  } else if (fen != 0 && yuan != 0) {
    text += Digit(0);
  }
  if (fen != 0)
    return text + Digit(fen) + VZ_GBK("分");
  return text + VZ_GBK("整");
}

}  // namespace vz
