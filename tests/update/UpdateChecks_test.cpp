/*
 * Tests for CheckForUpdate, FileNeedsUpdate and CheckFileList, which decide from a parsed control
 * file whether the program or single files need fetching. The fixture points the "APP" prefix at a
 * scratch folder and records every status number and parameter the checks report. It also lets a
 * test set a file's content, modification time or PE file version. Each case then compares the
 * decision and the exact sequence of statuses.
 */
#include "update/UpdateChecks.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace vz {
namespace {

namespace fs = std::filesystem;

// A folder that stands for the program directory ("APP"), with local files whose content,
// modification time and version information a test sets.
class UpdateChecks : public ::testing::Test {
 protected:
  UpdateChecks() {
    // Only "APP" expands; any other prefix name gives an empty string.
    settings_.Prefixes = [this](std::string_view name) {
      return name == "APP" ? dir_.path().string() : std::string();
    };
    // Number and parameter go into parallel lists, so params_[i] belongs to statuses_[i].
    settings_.Status = [this](int number, const std::string& param) {
      statuses_.push_back(number);
      params_.push_back(param);
    };
  }

  // The text a control file's "{APP}\name" expands to.
  std::string Expanded(const std::string& name) const {
    // The ".\" between folder and name is kept exactly as the expansion writes it, because the
    // tests compare reported paths against this text.
    return dir_.path().string() + "\\.\\" + name;
  }

  fs::path Write(const std::string& name, const std::string& bytes) const {
    return dir_.Write(name, bytes);
  }

  // A small PE file whose version information gives the file version a.b.c.d.
  fs::path WriteVersioned(const std::string& name, uint16_t a, uint16_t b, uint16_t c,
                          uint16_t d) const {
    std::ifstream in(fs::path(VZ_SOURCE_DIR) / "fuzz/corpus/fuzz_versioninfo/pe32.exe",
                     std::ios::binary);
    std::string pe((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The four version halves are written from 8 bytes past the start of the found pattern; a
    // sample file without it records a test failure.
    const auto fixed = pe.find("\xBD\x04\xEF\xFE");
    EXPECT_NE(fixed, std::string::npos);
    const uint16_t parts[] = {b, a, d, c};  // MS then LS, each low half first
    for (size_t i = 0; i < 4; ++i) {
      pe[fixed + 8 + 2 * i] = static_cast<char>(parts[i] & 0xFF);
      pe[fixed + 9 + 2 * i] = static_cast<char>(parts[i] >> 8);
    }
    return Write(name, pe);
  }

  static void SetModified(const fs::path& path, const DateTime& local) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // With tm_isdst at -1, mktime decides daylight saving itself, so the stamp is the given local
    // wall-clock time; access and modification times both get it.
    tm.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }

  TUpdateCheck Check(const std::string& updateSection) {
    // Clearing here leaves statuses_ and params_ with only this call's reports.
    statuses_.clear();
    params_.clear();
    // The case text becomes the body of an "[update]" section.
    return CheckForUpdate(TProfile::Parse("[update]\n" + updateSection), settings_);
  }

  test::ScratchDir dir_;
  TUpdateCheckSettings settings_;
  std::vector<int> statuses_;
  std::vector<std::string> params_;
};

constexpr DateTime kLocalTime{2009, 12, 31, 23, 30, 0};

TEST_F(UpdateChecks, CheckForUpdateDecidesByDateUnconditionalChecksumSizeOrVersion) {
  SetModified(Write("local.dat", "abc"), kLocalTime);
  Write("empty.dat", "");
  WriteVersioned("v1200.exe", 1, 2, 0, 0);
  WriteVersioned("v1199.exe", 1, 1, 9, 9);
  using R = UpdateCheckResult;
  const struct {
    std::string section;
    R result;
    std::vector<int> statuses;
  } cases[] = {
      // Date: the local side wins ties; an older date with "unconditional" still updates; a newer
      // date skips the version check; a missing local file counts as 1 January 1980.
      {"date=31/12/2009\ntime=23:30\nlocalversion={APP}\\local.dat\n", R::ucNoUpdate, {928, 930}},
      {"date=31/12/2009\ntime=23:29\nlocalversion={APP}\\local.dat\nunconditional=yes\n",
       R::ucUnconditional,
       {928, 930}},
      {"date=31/12/2009\ntime=23:31\nlocalversion={APP}\\local.dat\nnewversion=0.1\n",
       R::ucDateNewer,
       {928, 929}},
      {"date=1/1/1981\nlocalversion={APP}\\missing.dat\n", R::ucDateNewer, {928, 929}},
      {"date=12/31/2009\nlocalversion={APP}\\local.dat\n", R::ucNoUpdate, {928, 930}},
      // A date check that finds nothing leaves the other checks their turn.
      {"date=1/1/2000\nlocalversion={APP}\\v1199.exe\nnewversion=1.2\n",
       R::ucVersionNewer,
       {928, 930, 933, 944, 929}},
      {"unconditional=1\n", R::ucUnconditional, {}},
      {"", R::ucNoUpdate, {}},
      {"newversion=9\n", R::ucNoUpdate, {}},  // nothing local to compare
      // Check sums: a missing file has -1, so it is fetched.
      {"localversion={APP}\\local.dat\nnewchecksum=293\n", R::ucNoUpdate, {931, 944, 930}},
      {"localversion={APP}\\LOCAL.DAT\nnewchecksum=$125\n", R::ucNoUpdate, {931, 944, 930}},
      {"localversion={APP}\\local.dat\nnewchecksum=5\nnewsize=3\n",
       R::ucChecksumDiffers,
       {931, 944, 929}},
      {"localversion={APP}\\missing.dat\nnewchecksum=5\n", R::ucChecksumDiffers, {931, 944, 929}},
      // Sizes: a missing file is not fetched, an empty one is.
      {"localversion={APP}\\local.dat\nnewsize=3\n", R::ucNoUpdate, {932, 930}},
      {"localversion={APP}\\local.dat\nnewsize=4\n", R::ucSizeDiffers, {932, 929}},
      {"localversion={APP}\\missing.dat\nnewsize=4\n", R::ucNoUpdate, {932, 930}},
      {"localversion={APP}\\empty.dat\nnewsize=4\n", R::ucSizeDiffers, {932, 929}},
      {"localversion={APP}\\empty.dat\nnewsize=-4\n", R::ucNoUpdate, {}},
      // Versions: a file without version information is never updated.
      {"localversion={APP}\\v1200.exe\nnewversion=1.2\n", R::ucNoUpdate, {933, 944, 930}},
      {"localversion={APP}\\v1199.exe\nnewversion=1.2\n", R::ucVersionNewer, {933, 944, 929}},
      {"localversion={APP}\\v1199.exe\nnewversion=1,1,9,10\n", R::ucVersionNewer, {933, 944, 929}},
      {"localversion={APP}\\local.dat\nnewversion=1.2\n", R::ucNoUpdate, {933, 944, 930}},
      {"localversion={APP}\\missing.dat\nnewversion=1.2\n", R::ucNoUpdate, {933, 944, 930}},
      {"localversion={APP}\\v1199.exe\nnewversion=abc\n", R::ucNoUpdate, {933, 944, 930}},
  };
  // "$125" is hex for 293, the check sum of "abc", so it matches like "293"; with newchecksum=5
  // and newsize=3, the differing check sum decides although the size matches.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    // The second Check call only names the actual result in a failure message; statuses_ then
    // holds that call's reports, which equal the first call's.
    EXPECT_EQ(Check(c.section).Result, c.result) << UpdateCheckResultName(Check(c.section).Result);
    EXPECT_EQ(statuses_, c.statuses);
  }
}

TEST_F(UpdateChecks, CheckForUpdateSetsTheTextsTheWizardShows) {
  SetModified(Write("local.dat", "abc"), kLocalTime);
  WriteVersioned("v1199.exe", 1, 1, 9, 9);

  TUpdateCheck check = Check("descr=New lists\nlocalversion={APP}\\v1199.exe\nnewversion=1.2\n");
  EXPECT_EQ(check.UpdateDescription, "New lists");
  EXPECT_EQ(check.NewVersionText, "1.2.0.0");
  EXPECT_EQ(check.CurrentVersionText, "1.1.9.9");
  // Without a "date" entry, ServerDate stays empty.
  EXPECT_FALSE(check.ServerDate);
  EXPECT_EQ(params_[1],
            "Version compare of " + Expanded("v1199.exe") + ":1.1.9.9 with 1.2:1.2.0.0");
  EXPECT_EQ(params_[2], "1.2.0.0");

  // Outside the version check the texts stay as the control file has them.
  check = Check("localversion={APP}\\local.dat\nnewchecksum=-5\n");
  EXPECT_EQ(check.NewVersionText, "");
  EXPECT_EQ(check.CurrentVersionText, Expanded("local.dat"));
  EXPECT_EQ(params_[1], "Checksum compare of " + Expanded("local.dat") + ":293:-5");

  // Here date and time combine into ServerDate, and LocalDate is the modification time set above.
  check = Check("date=1/1/2010\ntime=08:00\nlocalversion={APP}\\local.dat\n");
  EXPECT_EQ(FormatDateTimeIso(*check.ServerDate), "2010-01-01 08:00:00");
  EXPECT_EQ(FormatDateTimeIso(*check.LocalDate), "2009-12-31 23:30:00");
  // The server date is formatted by the default short date, ISO order here; the ShortDate setting
  // below replaces that format.
  EXPECT_EQ(params_[1], "2010-01-01");
  // In a date check NewVersionText stays unset, unlike the check-sum case above, where it is an
  // empty text.
  EXPECT_FALSE(check.NewVersionText);
  settings_.ShortDate = [](const DateTime& d) {
    return std::to_string(d.day) + "." + std::to_string(d.month);
  };
  Check("date=1/1/2010\nlocalversion={APP}\\local.dat\n");
  EXPECT_EQ(params_[1], "1.1");
}

TEST_F(UpdateChecks, FileNeedsUpdateWithVersionCheckAlways) {
  // With vcAlways, an empty version with no file, a missing file and a file without version
  // information all need an update; a matching size or check sum does not, while an empty file
  // against size 3 differs.
  settings_.VersionCheck = VersionCheckMode::vcAlways;
  Write("local.dat", "abc");
  Write("empty.dat", "");
  const struct {
    std::string version;
    std::string file;
    int32_t checksum;
    int32_t size;
    bool needs;
  } cases[] = {
      {"", "", -1, 0, true},  // nothing to compare
      {"1.0", Expanded("missing.dat"), -1, 0, true},
      {"1.0", "", -1, 0, true},
      {"1.0", Expanded("local.dat"), -1, 0, true},  // no version information
      {"", Expanded("local.dat"), -1, 3, false},
      {"", Expanded("empty.dat"), -1, 3, true},
      {"", Expanded("local.dat"), 293, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " " + c.version);
    // Local copies are passed, so the case table itself is never changed.
    std::string version = c.version;
    std::string file = c.file;
    EXPECT_EQ(FileNeedsUpdate(version, file, c.checksum, c.size, settings_), c.needs);
  }
}

TEST_F(UpdateChecks, CheckFileListKeepsWhatIsOutOfDate) {
  SetModified(Write("local.dat", "abc"), kLocalTime);
  WriteVersioned("v1199.exe", 1, 1, 9, 9);
  const TProfile profile = TProfile::Parse(
      "[files]\ncount=8\n"
      "[file1]\nurl=http://h/a/no-local.ini\ndescr=no local file: always\n"
      "[file2]\nurl=http://h/newer-local\nlocalversion={APP}\\local.dat\ndate=31/12/2009\n"
      "time=23:30\nnewchecksum=5\n"
      "[file3]\nurl=http://h/older-local\nlocalversion={APP}\\local.dat\ndate=1/1/2010\n"
      "[file4]\nurl=http://h/missing-local\nlocalversion={APP}\\missing.dat\ndate=1/1/1970\n"
      "[file5]\nurl=http://h/bad-date\nlocalversion={APP}\\local.dat\ndate=31/02/2010\n"
      "[file6]\nurl=http://h/same-sum\nlocalversion={APP}\\local.dat\nnewchecksum=293\n"
      "[file7]\nurl=http://h/v\nlocalversion={APP}\\V1199.EXE\nnewversion=2\n"
      "[file8]\nurl=http://h/v-again\nlocalversion={APP}\\v1199.exe\nnewsize=1\n");
  TFileList files;
  GetFileList(profile, settings_.Prefixes, files);
  statuses_.clear();
  // CheckFileList returns 0 while at least one entry remains, and Items afterwards holds only the
  // kept entries, in their original order.
  EXPECT_EQ(CheckFileList(files, settings_), 0);
  std::vector<std::string> urls;
  for (const auto& f : files.Items) {
    urls.push_back(f.URL);
  }
  EXPECT_EQ(urls,
            (std::vector<std::string>{"http://h/a/no-local.ini", "http://h/older-local",
                                      "http://h/missing-local", "http://h/v", "http://h/v-again"}));
  // The entries keep the texts of the control file.
  EXPECT_EQ(files.Items[3].NewVersion, "2");
  EXPECT_EQ(files.Items[3].LocalVersion, Expanded("V1199.EXE"));
  // Each of the eight entries reports one 971; extra statuses follow only the sixth and seventh
  // entries, whose check-sum and version comparisons run.
  EXPECT_EQ(statuses_, (std::vector<int>{971, 971, 971, 971, 971, 971, 944, 930, 971, 944, 971}));
  // The parameter is the URL, then in brackets the local path (empty when none) and the new
  // version, date, size and check sum, with 0 and -1 where the entry gives none.
  EXPECT_EQ(params_[0], "http://h/a/no-local.ini[,nv=,nd=,ns=0,nc=-1]");
  EXPECT_EQ(params_[1],
            "http://h/newer-local[" + Expanded("local.dat") + ",nv=,nd=31/12/2009,ns=0,nc=5]");

  // Nothing left: -1.
  TFileList none;
  GetFileList(TProfile::Parse("[files]\ncount=1\n[file1]\nlocalversion={APP}\\local.dat\n"
                              "newsize=3\n"),
              settings_.Prefixes, none);
  // When no entry remains, the result is -1.
  EXPECT_EQ(CheckFileList(none, settings_), -1);
  EXPECT_TRUE(none.Items.empty());
}

}  // namespace
}  // namespace vz
