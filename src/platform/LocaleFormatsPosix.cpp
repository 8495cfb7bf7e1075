#include <langinfo.h>
#include <locale.h>

#include <cctype>

#include "platform/LocaleFormats.h"

namespace vz::platform {
namespace {

// The first character after the first conversion of a strftime format ("%d.%m.%Y" gives '.'),
// read from the user's locale without touching the process's own locale.
char SeparatorOf(nl_item item, char fallback) {
  locale_t user = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0))
    return fallback;
  const char* format = ::nl_langinfo_l(item, user);
  char found = fallback;
  for (const char* p = format; p && p[0] && p[1]; ++p) {
    if (p[0] != '%')
      continue;
    ++p;
    while (*p == 'E' || *p == 'O' || *p == '-' || *p == '_' || *p == '0' || *p == '^' || *p == '#')
      ++p;
    if (*p == '\0')
      break;
    const unsigned char next = static_cast<unsigned char>(p[1]);
    if (next != 0 && next < 0x80 && std::ispunct(next) && next != '%')
      found = static_cast<char>(next);
    break;
  }
  ::freelocale(user);
  return found;
}

}  // namespace

char UserDateSeparator() {
  return SeparatorOf(D_FMT, '/');
}

char UserTimeSeparator() {
  return SeparatorOf(T_FMT, ':');
}

}  // namespace vz::platform
