// Salary data at payroll scale: importing a 20,000-row by 8-column workbook (.xlsx and .xls),
// and checking, building and writing a salary file of 100,000 rows. The inputs come from
// bench/gen_salary_bench.py into $VZ_SALARY_BENCH_DIR (generated there when missing);
// bench/run_salary.sh sets them side by side with openpyxl, xlrd and awk.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/Config.h"
#include "salary/Data.h"
#include "salary/Sheet.h"
#include "workbook/Workbook.h"

namespace {

namespace fs = std::filesystem;

fs::path DataDir() {
  static const fs::path dir = [] {
    const char* env = std::getenv("VZ_SALARY_BENCH_DIR");
    fs::path d = env && *env ? fs::path(env) : fs::temp_directory_path() / "vz-salary-bench";
    if (!fs::exists(d / "salary-awk.txt")) {
      std::string command =
          "/usr/bin/python3 '" VZ_SOURCE_DIR "/bench/gen_salary_bench.py' '" + d.string() + "'";
      if (std::system(command.c_str()) != 0) {
        std::abort();
      }
    }
    return d;
  }();
  return dir;
}

const vz::TConfig& Layout() {
  static const vz::TConfig layout = [] {
    vz::TConfig config;
    for (const char* field : {"Account,N,a", "Name,C,n", "Money,M,m", "IdNo,C,i", "Phone,N,p",
                              "Branch,C,b", "Remark,C,r", "Date,C,d"}) {
      config.AddField(field);
    }
    return config;
  }();
  return layout;
}

void Import(benchmark::State& state, const char* name) {
  fs::path file = DataDir() / name;
  size_t lines = 0;
  size_t kept = 0;
  for (auto _ : state) {
    auto result = vz::ImportExcelFile(file, Layout());
    lines = result.size();
    kept = 0;
    for (const auto& line : result) {
      kept += line.size();
    }
    benchmark::DoNotOptimize(result);
  }
  state.counters["rows"] = static_cast<double>(lines);
  // The text the import keeps: what its peak memory (run_salary.sh) is measured against.
  state.counters["kept_bytes"] = static_cast<double>(kept);
}

void BM_ImportXlsx(benchmark::State& state) {
  Import(state, "salary.xlsx");
}
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_ImportXls(benchmark::State& state) {
  Import(state, "salary.xls");
}
BENCHMARK(BM_ImportXls)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Reading the .xls workbook into the worksheet alone, without the conversion into salary lines.
void BM_ReadXlsAlone(benchmark::State& state) {
  fs::path file = DataDir() / "salary.xls";
  for (auto _ : state) {
    vz::TWorksheet sheet = vz::ReadWorkbook(file, Layout().Fields.size());
    benchmark::DoNotOptimize(sheet);
  }
}
BENCHMARK(BM_ReadXlsAlone)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// What the save command does once the sheet is filled.
void BM_CheckBuildWrite(benchmark::State& state) {
  vz::TSalarySheet sheet(Layout());
  sheet.LoadLines(vz::ReadSalaryFile(DataDir() / "salary.txt"));
  fs::path out = DataDir() / "out-check.txt";
  for (auto _ : state) {
    if (!sheet.CheckData().Ok) {
      state.SkipWithError("check failed");
      break;
    }
    vz::WriteSalaryFile(out, sheet.BuildLines());
  }
  state.counters["rows"] = static_cast<double>(sheet.RowCount());
}
BENCHMARK(BM_CheckBuildWrite)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The same from the file on disk, as awk works: read, load, check, total, build, write.
void BM_FileToFile(benchmark::State& state) {
  fs::path in = DataDir() / "salary.txt";
  fs::path out = DataDir() / "out-file.txt";
  for (auto _ : state) {
    vz::TSalarySheet sheet(Layout());
    sheet.LoadLines(vz::ReadSalaryFile(in));
    if (!sheet.CheckData().Ok) {
      state.SkipWithError("check failed");
      break;
    }
    benchmark::DoNotOptimize(sheet.TotalMoney());
    vz::WriteSalaryFile(out, sheet.BuildLines());
  }
}
BENCHMARK(BM_FileToFile)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
