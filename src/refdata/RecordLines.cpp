/*
 * Fills the block masks of TRecordLineScanner for a batch of 64-byte blocks, using 32-byte vectors
 * when the processor has them and ClassifyBlock otherwise. The 32-byte path exists only in
 * GCC-compatible x86-64 builds. Its functions carry their own target attribute, so the rest of the
 * program needs no such build flag, and the processor is asked only once.
 */
#include "refdata/RecordLines.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VZ_RECORD_LINES_AVX2 1
#endif

namespace vz::record_lines {

namespace {

#ifdef VZ_RECORD_LINES_AVX2
#define VZ_AVX2 __attribute__((target("avx2")))

// Bit i of the result is the high bit of byte i of the 64 bytes: the first vector gives bits 0-31
// and the second gives bits 32-63.
VZ_AVX2 inline uint64_t Bits(__m256i low, __m256i high) {
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(low))) |
         (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32);
}

VZ_AVX2 inline __m256i Either(__m256i v, __m256i a, __m256i b) {
  return _mm256_or_si256(_mm256_cmpeq_epi8(v, a), _mm256_cmpeq_epi8(v, b));
}

// ClassifyBlock with two 32-byte vectors a block.
VZ_AVX2 void ClassifyBlocksAvx2(const char* p, size_t blocks, TBlockMasks* out) {
  const __m256i pipe = _mm256_set1_epi8('|');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i x80 = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i xff = _mm256_set1_epi8(static_cast<char>(0xFF));
  const __m256i zero = _mm256_setzero_si256();
  for (size_t i = 0; i < blocks; ++i, p += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    TBlockMasks& m = out[i];
    m.Separators = Bits(_mm256_cmpeq_epi8(a, pipe), _mm256_cmpeq_epi8(b, pipe));
    m.Crs = Bits(_mm256_cmpeq_epi8(a, cr), _mm256_cmpeq_epi8(b, cr));
    m.Lfs = Bits(_mm256_cmpeq_epi8(a, lf), _mm256_cmpeq_epi8(b, lf));
    m.Leads = Bits(a, b);  // the high bit: 0x80-0xFF
    m.Zeros = 0;
    // 0x00, 0x80 and 0xFF are seldom in text: looked at closely only when present.
    const __m256i notLeadA = Either(a, x80, xff);
    const __m256i notLeadB = Either(b, x80, xff);
    const __m256i zeroA = _mm256_cmpeq_epi8(a, zero);
    const __m256i zeroB = _mm256_cmpeq_epi8(b, zero);
    const __m256i rare =
        _mm256_or_si256(_mm256_or_si256(notLeadA, notLeadB), _mm256_or_si256(zeroA, zeroB));
    // Zeros and the correction of Leads are built only when some byte is 0x00, 0x80 or 0xFF. The
    // latter two have the high bit but are not lead bytes, so they are removed from Leads.
    if (!_mm256_testz_si256(rare, rare)) {
      m.Leads &= ~Bits(notLeadA, notLeadB);
      m.Zeros = Bits(zeroA, zeroB);
    }
  }
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

void ClassifyBlocks(const char* p, size_t blocks, TBlockMasks* out) {
#ifdef VZ_RECORD_LINES_AVX2
  if (HasAvx2()) {
    ClassifyBlocksAvx2(p, blocks, out);
    return;
  }
#endif
  for (size_t i = 0; i < blocks; ++i) {
    out[i] = ClassifyBlock(p + 64 * i);
  }
}

}  // namespace vz::record_lines
