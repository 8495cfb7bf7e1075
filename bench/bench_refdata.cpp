// Reference data at full scale: loading the branch list, searching and listing branches, the
// whole start-up load, and the heap the loaded lists take. Run through bench/run_refdata.sh,
// which generates the data set and compares against awk and grep on the same files.
//
// Environment: VZ_REFDATA_DIR = directory holding the generated reference files.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/ConstValues.h"
#include "common/Gbk.h"
#include "common/TextFile.h"
#include "refdata/BaseContext.h"

// ---------------------------------------------------------------- heap accounting
// Every allocation of the process is counted by its usable size, so the figures include the
// allocator's rounding.
namespace {
std::atomic<size_t> g_heapNow{0};
std::atomic<size_t> g_heapPeak{0};

void* CountedAlloc(size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) {
    throw std::bad_alloc();
  }
  size_t now = g_heapNow.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  size_t peak = g_heapPeak.load();
  while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void CountedFree(void* p) {
  if (p) {
    g_heapNow.fetch_sub(malloc_usable_size(p));
    std::free(p);
  }
}
}  // namespace

void* operator new(size_t size) {
  return CountedAlloc(size);
}
void* operator new[](size_t size) {
  return CountedAlloc(size);
}
void operator delete(void* p) noexcept {
  CountedFree(p);
}
void operator delete[](void* p) noexcept {
  CountedFree(p);
}
void operator delete(void* p, size_t) noexcept {
  CountedFree(p);
}
void operator delete[](void* p, size_t) noexcept {
  CountedFree(p);
}

namespace {

namespace fs = std::filesystem;

fs::path DataDir() {
  const char* dir = std::getenv("VZ_REFDATA_DIR");
  return dir ? fs::path(dir) : fs::path();
}

bool HaveData(benchmark::State& state) {
  if (DataDir().empty() || !fs::exists(DataDir() / vz::BankCodeFileName)) {
    state.SkipWithError("VZ_REFDATA_DIR does not hold the generated reference files");
    return false;
  }
  return true;
}

const vz::TBankCodeList& Branches() {
  static const vz::TBankCodeList* list = [] {
    auto* l = new vz::TBankCodeList;
    l->LoadFile(DataDir() / vz::BankCodeFileName);
    return l;
  }();
  return *list;
}

void BM_LoadBankCodes(benchmark::State& state) {
  if (!HaveData(state)) {
    return;
  }
  const fs::path file = DataDir() / vz::BankCodeFileName;
  size_t count = 0;
  for (auto _ : state) {
    vz::TBankCodeList list;
    list.LoadFile(file);
    count = list.Count();
    benchmark::DoNotOptimize(count);
  }
  state.counters["branches"] = static_cast<double>(count);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(file)));
}
BENCHMARK(BM_LoadBankCodes)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

// The same load paying for fresh pages each time, as the first load of a process does: the
// memory of the previous load is handed back to the system before each one.
void BM_LoadBankCodesFreshPages(benchmark::State& state) {
  if (!HaveData(state)) {
    return;
  }
  const fs::path file = DataDir() / vz::BankCodeFileName;
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    auto list = std::make_unique<vz::TBankCodeList>();
    state.ResumeTiming();
    list->LoadFile(file);
    benchmark::DoNotOptimize(list->Count());
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadBankCodesFreshPages)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SearchByKeywords(benchmark::State& state) {
  if (!HaveData(state)) {
    return;
  }
  const auto& list = Branches();
  const std::vector<std::string> keywords = {vz::Utf8ToGbk("工商"), vz::Utf8ToGbk("朝阳")};
  std::vector<vz::TEntry<vz::TBankCode>> found;
  for (auto _ : state) {
    found.clear();
    list.SearchByKeywords(keywords, found);
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK(BM_SearchByKeywords)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(5);

void BM_ListBranches(benchmark::State& state) {
  if (!HaveData(state)) {
    return;
  }
  const auto& list = Branches();
  std::vector<vz::TEntry<vz::TBankCode>> found;
  for (auto _ : state) {
    found.clear();
    list.ListBranches(found, "102", "1101");
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK(BM_ListBranches)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(5);

void BM_ContextLoad(benchmark::State& state) {
  if (!HaveData(state)) {
    return;
  }
  vz::EnsureFile(DataDir() / vz::PayeeAccountFileName, true);
  for (auto _ : state) {
    vz::TContext context(DataDir());
    benchmark::DoNotOptimize(context.BankCodes->Count());
  }
}
BENCHMARK(BM_ContextLoad)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

// Heap taken by the six loaded lists: the peak while loading and what stays afterwards,
// against the total size of the six files.
void BM_LoadedListsMemory(benchmark::State& state) {
  if (!HaveData(state)) {
    return;
  }
  vz::EnsureFile(DataDir() / vz::PayeeAccountFileName, true);
  size_t files = 0;
  for (const char* name : {vz::ProvinceFileName, vz::CityFileName, vz::BankTypeFileName,
                           vz::BankCodeFileName, vz::RemarkFileName, vz::PayeeAccountFileName}) {
    files += fs::file_size(DataDir() / name);
  }
  size_t peak = 0;
  size_t kept = 0;
  for (auto _ : state) {
    size_t before = g_heapNow.load();
    g_heapPeak.store(before);
    {
      vz::TContext context(DataDir());
      kept = g_heapNow.load() - before;
      peak = g_heapPeak.load() - before;
    }
  }
  state.counters["file_MB"] = static_cast<double>(files) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["kept_MB"] = static_cast<double>(kept) / 1e6;
  state.counters["peak_per_file"] = static_cast<double>(peak) / static_cast<double>(files);
}
BENCHMARK(BM_LoadedListsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// A branch file of about 100 MB (the generated one repeated), loaded whole.
void BM_Load100MB(benchmark::State& state) {
  if (!HaveData(state)) {
    return;
  }
  const fs::path big = DataDir() / "BankCode100MB.ini";
  if (!fs::exists(big)) {
    std::string once = vz::ReadFileBytes(DataDir() / vz::BankCodeFileName);
    std::ofstream out(big, std::ios::binary);
    for (size_t written = 0; written < 100'000'000; written += once.size()) {
      out << once;
    }
  }
  size_t count = 0;
  for (auto _ : state) {
    vz::TBankCodeList list;
    list.LoadFile(big);
    count = list.Count();
  }
  state.counters["branches"] = static_cast<double>(count);
  state.counters["file_MB"] = static_cast<double>(fs::file_size(big)) / 1e6;
}
BENCHMARK(BM_Load100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Keep freed memory in the process, so repeated loads measure the work of loading rather than
  // the kernel handing out fresh pages (BM_LoadBankCodesFreshPages shows that cost).
  mallopt(M_MMAP_THRESHOLD, 512 << 20);
  mallopt(M_TRIM_THRESHOLD, 1024 << 20);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
