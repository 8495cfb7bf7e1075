/*
 * Finds the first byte-exact occurrence of a needle. An SSE2 filter tests sixteen starting places
 * per vector on the needle's first and last byte and checks only the surviving places in full. A
 * plain loop then handles the places the vectors did not reach.
 */
#include "refdata/ByteSearch.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VZ_BYTE_SEARCH_SSE2 1
#endif

namespace vz {

size_t FindBytes(std::string_view hay, std::string_view needle, size_t from) {
  // Checked before the subtraction below, so hay.size() - from cannot wrap.
  if (from > hay.size()) {
    return std::string_view::npos;
  }
  const size_t k = needle.size();
  if (k == 0) {
    return from;
  }
  if (k > hay.size() - from) {
    return std::string_view::npos;
  }
  // A single byte needs no filter. For k of 2 or more, the middle comparison covers k - 2 bytes,
  // which is zero bytes when k is 2.
  if (k == 1) {
    return hay.find(needle[0], from);
  }
  const char* const base = hay.data();
  const char* p = base + from;
  const char* const last = base + hay.size() - k;  // the last place the needle can start
#ifdef VZ_BYTE_SEARCH_SSE2
  // Test 16 starting places at once on the needle's first and last byte, then compare the
  // middle of each candidate.
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i final = _mm_set1_epi8(needle[k - 1]);
  const auto candidates = [&](const char* at) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + k - 1));
    return _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, final));
  };
  // The load at at + k - 1 ends 15 bytes later, so the loop runs only while 64 starting places fit
  // up to last, which keeps every load inside hay. Example: 100 bytes and k 5 give last at offset
  // 95; this loop covers places 0..63, the next loop covers 64..95, and the scalar loop has none
  // left.
  while (p + 64 <= last + 1) {
    // Four vectors at a time; most stretches of text hold no candidate at all.
    const __m128i c0 = candidates(p);
    const __m128i c1 = candidates(p + 16);
    const __m128i c2 = candidates(p + 32);
    const __m128i c3 = candidates(p + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(c0, c1), _mm_or_si128(c2, c3))) != 0) {
      const __m128i parts[4] = {c0, c1, c2, c3};
      for (int part = 0; part < 4; ++part) {
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(parts[part]));
        while (mask != 0) {
          // The lowest set bit comes first and the parts are visited in order, so the first
          // occurrence is the one returned.
          const char* at = p + 16 * part + std::countr_zero(mask);
          if (std::memcmp(at + 1, needle.data() + 1, k - 2) == 0) {
            return static_cast<size_t>(at - base);
          }
          mask &= mask - 1;
        }
      }
    }
    p += 64;
  }
  while (p + 16 <= last + 1) {
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(candidates(p)));
    while (mask != 0) {
      const char* at = p + std::countr_zero(mask);
      if (std::memcmp(at + 1, needle.data() + 1, k - 2) == 0) {
        return static_cast<size_t>(at - base);
      }
      mask &= mask - 1;
    }
    p += 16;
  }
#endif
  // Takes the starting places left over, or all of them without SSE2.
  for (; p <= last; ++p) {
    if (p[0] == needle[0] && p[k - 1] == needle[k - 1] &&
        std::memcmp(p + 1, needle.data() + 1, k - 2) == 0) {
      return static_cast<size_t>(p - base);
    }
  }
  return std::string_view::npos;
}

}  // namespace vz
