#include "refdata/BankCode.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iterator>
#include <system_error>
#include <thread>
#include <utility>

#include "common/Gbk.h"
#include "refdata/ByteSearch.h"
#include "refdata/RecordFields.h"
#include "refdata/RecordFile.h"
#include "refdata/SearchKeywords.h"

namespace vz {

void TBankCodeList::ListBranches(std::vector<TEntry<TBankCode>>& target,
                                 std::string_view bankTypeCode, std::string_view cityCode) const {
  for (const auto& entry : entries_) {
    if (entry.Record->CityCode == cityCode && entry.Record->BankTypeCode == bankTypeCode) {
      target.push_back(entry);
    }
  }
}

std::string TBankCodeList::GetBankName(std::string_view code) const {
  const TBankCode* branch = FindByCode(code);
  return branch ? std::string(branch->Name) : std::string();
}

void TBankCodeList::SearchByKeywords(const std::vector<std::string>& keywords,
                                     std::vector<TEntry<TBankCode>>& target) const {
  if (keywords.empty()) {
    return;
  }
  for (const auto& keyword : keywords) {
    if (keyword.empty()) {
      return;  // an empty keyword occurs in no name
    }
  }
  // The names lie one after another, in list order, in a few long texts (the spans): a fast
  // byte search over such a text finds the candidate names, which are then tested exactly.
  // The keyword searched for is the one met least often in a sample of the names.
  const auto spanText = [&](size_t first, size_t last) {
    const char* begin = entries_[first].Text.data();
    const std::string_view end = entries_[last - 1].Text;
    return std::string_view(begin, static_cast<size_t>(end.data() + end.size() - begin));
  };
  const auto spanEnd = [&](size_t s) {
    return s + 1 < spanStarts_.size() ? spanStarts_[s + 1] : entries_.size();
  };
  const std::string* rarest = &keywords.front();
  if (!spanStarts_.empty()) {
    rarest = &RarestKeyword(spanText(spanStarts_[0], spanEnd(0)).substr(0, 65536), keywords);
  }
  for (size_t s = 0; s < spanStarts_.size(); ++s) {
    const size_t first = spanStarts_[s];
    const size_t end = spanEnd(s);
    const std::string_view text = spanText(first, end);
    const auto nameEnd = [&](const Entry& entry) {
      return static_cast<size_t>(entry.Text.data() - text.data()) + entry.Text.size();
    };
    auto next = entries_.begin() + static_cast<ptrdiff_t>(first);
    const auto last = entries_.begin() + static_cast<ptrdiff_t>(end);
    size_t from = 0;
    while (next != last) {
      const size_t hit = FindBytes(text, *rarest, from);
      if (hit == std::string_view::npos) {
        break;
      }
      // The name the hit ends in, or the first after it (name ends grow with the list order).
      const size_t hitEnd = hit + rarest->size();
      next = std::partition_point(next, last,
                                  [&](const Entry& entry) { return nameEnd(entry) < hitEnd; });
      if (next == last) {
        break;
      }
      const size_t nameStart = static_cast<size_t>(next->Text.data() - text.data());
      if (hit < nameStart) {
        from = nameStart;  // the hit runs across the end of a name
        continue;
      }
      if (NameHoldsKeywords(next->Text, keywords)) {
        target.push_back(*next);
      }
      from = nameEnd(*next);
      ++next;
    }
  }
}

namespace {

// What the search of a file or of one of its parts found.
struct TSearchPart {
  std::vector<TFoundBranch> Found;
  std::exception_ptr Error;
};

// Searches what file reads for the branches whose names hold every keyword (none: there is no
// keyword to search for; every line is still checked). rarest is the keyword looked for
// first; null: chosen from the start of the text. A faulty line or a zero byte raises the error
// loading the list would (ForEachRecordLineOfReader).
TSearchPart SearchPart(TFileReader& file, const std::vector<std::string>& keywords, bool none,
                       const std::string* rarest) {
  TSearchPart part;
  // Where the rarest keyword occurs in the window, in order; a line is cut into its fields and
  // tested only when one of them lies in it. The lines come in window order, so one index walks
  // along.
  std::vector<size_t> hits;
  size_t nextHit = 0;
  const char* window = nullptr;
  try {
    ForEachRecordLineOfReader<TBankCode::FieldCount, false>(
        file,
        [&](std::string_view text, size_t) {
          if (none) {
            return;
          }
          if (rarest == nullptr) {
            rarest = &RarestKeyword(text.substr(0, 65536), keywords);
          }
          window = text.data();
          hits.clear();
          nextHit = 0;
          for (size_t at = FindBytes(text, *rarest); at != std::string_view::npos;
               at = FindBytes(text, *rarest, at + 1)) {
            hits.push_back(at);
          }
        },
        [&](std::string_view line) {
          if (nextHit == hits.size()) {
            return;  // no candidate left in this window (and always so without keywords)
          }
          const size_t start = static_cast<size_t>(line.data() - window);
          while (nextHit < hits.size() && hits[nextHit] < start) {
            ++nextHit;
          }
          // The first hit from the line's start on is the one that could end inside it.
          if (nextHit == hits.size() || hits[nextHit] + rarest->size() > start + line.size()) {
            return;
          }
          std::string_view pieces[TBankCode::FieldCount];
          SplitFields(line, pieces, TBankCode::FieldCount);
          const std::string_view name = pieces[TBankCode::FieldCount - 1];
          if (NameHoldsKeywords(name, keywords)) {
            part.Found.push_back({std::string(pieces[2]), std::string(name)});
          }
        },
        [&] { part.Found.clear(); });  // nothing of a file with a zero byte is used
  } catch (...) {
    part.Found.clear();
    part.Error = std::current_exception();
  }
  return part;
}

// Where a large file is cut in two for the search, right after a LF near its middle; 0 when it
// is not cut. size is the file's.
size_t SplitPoint(const std::filesystem::path& path, size_t size) {
  constexpr size_t kLook = 65536;
  TFileReader middle(path, size / 2, size / 2 + kLook);
  std::string text(kLook, '\0');
  text.resize(middle.Read(text.data(), kLook));
  const size_t lf = text.find('\n');
  if (lf == std::string::npos || size / 2 + lf + 1 >= size) {
    return 0;
  }
  return size / 2 + lf + 1;
}

}  // namespace

std::vector<TFoundBranch> SearchBranchFile(const std::filesystem::path& path,
                                           const std::vector<std::string>& keywords) {
  bool none = keywords.empty();
  for (const auto& keyword : keywords) {
    none = none || keyword.empty();  // an empty keyword occurs in no name
  }
  // A large file is searched in two halves at once, one beside the other; a branch list of
  // 150,000 lines is over 10 MB.
  constexpr size_t kSplitFrom = size_t{2} << 20;
  const auto inOnePiece = [&](TFileReader& file) {
    TSearchPart whole = SearchPart(file, keywords, none, nullptr);
    if (whole.Error) {
      std::rethrow_exception(whole.Error);
    }
    return std::move(whole.Found);
  };
  size_t split = 0;
  {
    TFileReader file(path);
    if (!none && file.Size() >= kSplitFrom) {
      split = SplitPoint(path, file.Size());
    }
    if (split == 0) {
      return inOnePiece(file);
    }
  }
  // A fault or a zero byte in either half: the file is searched again in one pass, which
  // raises the error as loading the list would, the line counted from the file's start and a
  // zero byte anywhere outweighing a faulty line.
  const auto again = [&] {
    TFileReader file(path);
    return inOnePiece(file);
  };
  // The keyword looked for is chosen from the start of the file, as for a search in one piece.
  std::string sample(65536, '\0');
  {
    TFileReader start(path, 0, sample.size());
    sample.resize(start.Read(sample.data(), sample.size()));
  }
  const std::string* rarest = &RarestKeyword(sample, keywords);
  TSearchPart second;
  std::thread secondHalf;
  try {
    secondHalf = std::thread([&] {
      try {
        TFileReader file(path, split, SIZE_MAX);
        second = SearchPart(file, keywords, none, rarest);
      } catch (...) {
        second.Error = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    return again();  // no thread to be had
  }
  TSearchPart first;
  try {
    TFileReader file(path, 0, split);
    first = SearchPart(file, keywords, none, rarest);
  } catch (...) {
    first.Error = std::current_exception();
  }
  secondHalf.join();
  if (first.Error || second.Error) {
    return again();
  }
  first.Found.insert(first.Found.end(), std::make_move_iterator(second.Found.begin()),
                     std::make_move_iterator(second.Found.end()));
  return std::move(first.Found);
}

}  // namespace vz
