#pragma once

// Cutting a reference data file into record lines and fields in one pass, 64 bytes at a time:
// a branch list of 150,000 lines must load in a few milliseconds. The result is the same as
// ForEachLine followed by StrToStrings(line, "|", pieces, true) on every line:
// - a line ends at CR LF, LF or CR; a final line end makes no further line; nothing after a
//   zero byte is read;
// - "|" separates only where a character starts: a GBK lead byte (0x81-0xFE) takes the next
//   byte of its line as its trail, even when that is 0x7C.
// Whether a "|" is a trail byte follows from the run of lead-range bytes right before it: the
// run pairs up from its start (a byte after a non-lead byte always starts a character), so an
// odd run leaves its last lead waiting for the "|".

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VZ_RECORD_LINES_SSE2 1
#endif

#include "common/Errors.h"
#include "common/TextFile.h"

namespace vz::record_lines {

// Bit i of each mask describes byte i of a 64-byte block.
struct TBlockMasks {
  uint64_t Separators;  // "|"
  uint64_t Crs;         // CR
  uint64_t Lfs;         // LF
  uint64_t Leads;       // 0x81-0xFE
  uint64_t Zeros;       // the text ends at its first zero byte
};

// The classification byte by byte, for processors without SSE2.
inline TBlockMasks ClassifyBlockPortable(const char* p) {
  TBlockMasks m{0, 0, 0, 0, 0};
  for (int i = 0; i < 64; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    const uint64_t bit = uint64_t{1} << i;
    if (c == '|') {
      m.Separators |= bit;
    } else if (c == '\r') {
      m.Crs |= bit;
    } else if (c == '\n') {
      m.Lfs |= bit;
    } else if (c >= 0x81 && c <= 0xFE) {
      m.Leads |= bit;
    } else if (c == 0) {
      m.Zeros |= bit;
    }
  }
  return m;
}

inline TBlockMasks ClassifyBlock(const char* p) {
#ifdef VZ_RECORD_LINES_SSE2
  const __m128i pipe = _mm_set1_epi8('|');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i x80 = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i xff = _mm_set1_epi8(static_cast<char>(0xFF));
  const __m128i zero = _mm_setzero_si128();
  const auto bits = [](__m128i x) {
    return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(x)));
  };
  TBlockMasks m{0, 0, 0, 0, 0};
  __m128i v[4];
  __m128i rare = zero;  // 0x00, 0x80 and 0xFF: seldom in text
#if defined(__GNUC__)
#pragma GCC unroll 4
#endif
  for (int k = 0; k < 4; ++k) {
    v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    m.Separators |= bits(_mm_cmpeq_epi8(v[k], pipe)) << (16 * k);
    m.Crs |= bits(_mm_cmpeq_epi8(v[k], cr)) << (16 * k);
    m.Lfs |= bits(_mm_cmpeq_epi8(v[k], lf)) << (16 * k);
    m.Leads |= bits(v[k]) << (16 * k);  // the high bit: 0x80-0xFF
    rare = _mm_or_si128(
        rare, _mm_or_si128(_mm_cmpeq_epi8(v[k], zero),
                           _mm_or_si128(_mm_cmpeq_epi8(v[k], x80), _mm_cmpeq_epi8(v[k], xff))));
  }
  if (_mm_movemask_epi8(rare) != 0) {
    for (int k = 0; k < 4; ++k) {
      m.Leads &=
          ~(bits(_mm_or_si128(_mm_cmpeq_epi8(v[k], x80), _mm_cmpeq_epi8(v[k], xff))) << (16 * k));
      m.Zeros |= bits(_mm_cmpeq_epi8(v[k], zero)) << (16 * k);
    }
  }
  return m;
#else
  return ClassifyBlockPortable(p);
#endif
}

// The bytes of the block that are the second byte of a double-byte character. pending is 1
// when the previous block ended on a lead byte still waiting for its trail; it is updated for
// the next block. A run of lead-range bytes starting at s pairs (s, s+1), (s+2, s+3), ..., so
// the trail bytes are those at an odd distance from the run's start, up to the byte after it.
inline uint64_t TrailBytes(uint64_t leads, uint64_t& pending) {
  constexpr uint64_t kEvenBits = 0x5555555555555555ULL;
  leads &= ~pending;  // a byte taken as trail does not lead
  const uint64_t afterLead = (leads << 1) | pending;
  const uint64_t oddRunStarts = leads & ~kEvenBits & ~afterLead;
  // Adding a run's start bit to the run clears it when it starts on an odd bit; runs starting
  // on even bits stay set.
  const uint64_t evenRuns = oddRunStarts + leads;
  pending = evenRuns < leads ? 1 : 0;  // an odd-started run carried out of the block
  return (kEvenBits ^ (evenRuns << 1)) & afterLead;
}

// The number of bits set, without a branch and without the processor's own instruction, which
// the baseline x86-64 lacks (std::popcount would call a library routine).
inline size_t BitCount(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ULL);
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<size_t>((x * 0x0101010101010101ULL) >> 56);
}

// ClassifyBlock for whole blocks from p on, into out[0, blocks): with 32-byte vectors where the
// processor has them.
void ClassifyBlocks(const char* p, size_t blocks, TBlockMasks* out);
}  // namespace vz::record_lines

namespace vz {

// Cuts text that may arrive in parts (a file read piece by piece into one buffer) into record
// lines and calls make(pieces) for each, pieces holding at least FieldCount views into the
// text. A comment line is skipped; a line with fewer pieces raises RaiseListIndex with their
// number, after the lines before it were made.
// Without CutPieces the pieces are only counted, for a reader that needs few of the lines:
// make(line) gets the whole record line (without its line end), the checks are the same.
template <size_t FieldCount, bool CutPieces = true>
class TRecordLineScanner {
 public:
  static_assert(FieldCount > 0);

  // base: the start of the text; it must not move while scanning.
  explicit TRecordLineScanner(const char* base) : base_(base) {}

  // Scans the text base[0, available) as far as whole 64-byte blocks go; with atEnd, all of it
  // and the last line. Returns false once a zero byte has ended the text.
  template <class F>
  bool Feed(size_t available, bool atEnd, F& make) {
    while (!ended_ && next_ + 64 <= available) {
      // A batch of blocks is classified at once, then their masks are walked.
      const size_t blocks = std::min(kBatch, (available - next_) / 64);
      record_lines::ClassifyBlocks(base_ + next_, blocks, masks_);
      for (size_t i = 0; i < blocks && !ended_; ++i) {
        Block(masks_[i], 64, make);
      }
    }
    if (atEnd && !ended_) {
      if (next_ < available) {
        char tail[64] = {};
        std::memcpy(tail, base_ + next_, available - next_);
        Block(record_lines::ClassifyBlock(tail), available - next_, make);
      }
      if (!ended_) {
        Finish(available, make);
      }
    }
    return !ended_;
  }

  // True once a zero byte has ended the text.
  bool MetZero() const { return metZero_; }

  // Offset of the line being cut: the text before it is no longer needed.
  size_t LineStart() const { return lineStart_; }

  // The number (from 1) of the last line cut: the line of a fault that make or the scanner
  // raised.
  size_t Line() const { return lines_; }
  // The line (from 1) in which a zero byte ended the text, 0 while none did.
  size_t ZeroLine() const { return zeroLine_; }

  // The text now starts at base, and the first shift bytes of the old text are gone: after a
  // window moved the unfinished line to its start, or grew.
  void Rebase(const char* base, size_t shift) {
    if constexpr (CutPieces) {
      for (size_t i = 0; i < count_; ++i) {
        pieces_[i] =
            std::string_view(base + (pieces_[i].data() - base_) - shift, pieces_[i].size());
      }
    }
    base_ = base;
    next_ -= shift;
    lineStart_ -= shift;
    pieceStart_ -= shift;
  }

 private:
  template <class F>
  void Block(const record_lines::TBlockMasks& m, size_t length, F& make) {
    const size_t block = next_;
    next_ += length;

    uint64_t live = length == 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
    size_t zeroAt = SIZE_MAX;
    if ((m.Zeros & live) != 0) {
      // The text ends here: only the bytes before the zero count.
      const int zero = std::countr_zero(m.Zeros & live);
      zeroAt = block + static_cast<size_t>(zero);
      live = (uint64_t{1} << zero) - 1;
    }
    const uint64_t trails = record_lines::TrailBytes(m.Leads, pending_);
    // The LF of a CR LF is no line end of its own: the CR ended the line.
    const uint64_t lfsAfterCr = m.Lfs & ((m.Crs << 1) | crPending_);
    crPending_ = m.Crs >> 63;
    const uint64_t lineEnds = m.Crs | (m.Lfs & ~lfsAfterCr);
    uint64_t separators = m.Separators & ~trails & live;
    uint64_t ends = lineEnds & live;
    // The state lives in locals inside the loop, so it stays in registers.
    size_t count = count_;
    size_t pieceStart = pieceStart_;
    size_t lineStart = lineStart_;
    if (lfsAfterCr & live & 1) {
      lineStart = pieceStart = block + 1;  // the previous block ended on the CR
    }
    const auto takePieces = [&](uint64_t at) {
      if constexpr (!CutPieces) {
        // Counted only, as far as a line needs them; the last one tells where the line's last
        // piece starts.
        if (at != 0) {
          pieceStart = block + static_cast<size_t>(64 - std::countl_zero(at));
          count += record_lines::BitCount(at);
        }
        return;
      }
      while (at != 0 && count < FieldCount) {
        const size_t pos = block + static_cast<size_t>(std::countr_zero(at));
        at &= at - 1;
        pieces_[count++] = std::string_view(base_ + pieceStart, pos - pieceStart);
        pieceStart = pos + 1;
      }
    };
    while (ends != 0) {
      const int bit = std::countr_zero(ends);
      ends &= ends - 1;
      const uint64_t before = separators & ((uint64_t{1} << bit) - 1);
      separators &= ~before;
      takePieces(before);
      const size_t pos = block + static_cast<size_t>(bit);
      EndLine(lineStart, pieceStart, count, pos, make);
      count = 0;
      lineStart = pieceStart = pos + 1 + ((lfsAfterCr >> bit >> 1) & 1);
    }
    takePieces(separators);
    count_ = count;
    pieceStart_ = pieceStart;
    lineStart_ = lineStart;
    if (zeroAt != SIZE_MAX) {
      metZero_ = true;
      zeroLine_ = lines_ + 1;
      Finish(zeroAt, make);
    }
  }

  template <class F>
  void Finish(size_t end, F& make) {
    ended_ = true;
    if (lineStart_ < end) {  // a line end at the very end makes no further line
      EndLine(lineStart_, pieceStart_, count_, end, make);
      count_ = 0;
    }
  }

  template <class F>
  void EndLine(size_t lineStart, size_t pieceStart, size_t count, size_t end, F& make) {
    ++lines_;
    if (end != lineStart && base_[lineStart] == '#') {
      return;
    }
    if (count < FieldCount && pieceStart < end) {
      if constexpr (CutPieces) {
        pieces_[count] = std::string_view(base_ + pieceStart, end - pieceStart);
      }
      ++count;
    }
    if (count < FieldCount) [[unlikely]] {
      RaiseListIndex(static_cast<long long>(count));
    }
    if constexpr (CutPieces) {
      make(static_cast<const std::string_view*>(pieces_));
    } else {
      make(std::string_view(base_ + lineStart, end - lineStart));
    }
  }

  static constexpr size_t kBatch = 256;  // blocks classified at once: 16 KiB of text
  const char* base_;
  record_lines::TBlockMasks masks_[kBatch];
  std::string_view pieces_[FieldCount];
  size_t count_ = 0;
  size_t next_ = 0;  // start of the next block
  size_t lineStart_ = 0;
  size_t pieceStart_ = 0;
  uint64_t crPending_ = 0;  // the last block ended on a CR
  uint64_t pending_ = 0;    // the last block ended on a lead byte
  bool ended_ = false;
  bool metZero_ = false;
  size_t lines_ = 0;  // lines cut so far, comment lines and the one being made included
  size_t zeroLine_ = 0;
};

template <size_t FieldCount, class F>
void ForEachRecordLine(std::string_view text, F&& make) {
  TRecordLineScanner<FieldCount> scanner(text.data());
  scanner.Feed(text.size(), true, make);
}

// ForEachRecordLine for the text of the file at path: a fault raised while cutting a line is
// raised again naming the file and the line (RaiseAtLine).
template <size_t FieldCount, class F>
void ForEachRecordLineOfFile(std::string_view text, const std::filesystem::path& path, F&& make) {
  TRecordLineScanner<FieldCount> scanner(text.data());
  try {
    scanner.Feed(text.size(), true, make);
  } catch (const Error& fault) {
    RaiseAtLine(fault, path, scanner.Line());
  }
}

}  // namespace vz
