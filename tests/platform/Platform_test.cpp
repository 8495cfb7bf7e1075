/*
 * Tests the directory lookups and ExecutablePath by setting environment variables for the span of
 * each case. For DocumentsDirectory, XDG_DOCUMENTS_DIR is tried first, then user-dirs.dirs under
 * XDG_CONFIG_HOME, then home/Documents, then home. TempDirectory and UserDataDirectory fall back
 * when their variables are empty, unset or relative. IsWritableDirectory is checked on a folder, a
 * missing path, a file and a folder without write permission. EnvVar restores each variable when
 * it leaves scope, so settings don't leak between cases or into later tests.
 */
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "support/TestSupport.h"

namespace vz::platform {
namespace {

// Sets (or with nullptr removes) an environment variable for the life of the object.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      // The old value is copied, since the pointer from getenv may not survive the setenv that
      // follows.
      old_ = old;
    }
    Set(value);
  }
  // A variable that was unset before is removed again rather than left set.
  ~EnvVar() { Set(old_ ? old_->c_str() : nullptr); }
  // Copying is deleted, since two copies would both restore the variable.
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  void Set(const char* value) {
    if (value) {
      setenv(name_.c_str(), value, 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  std::string name_;
  std::optional<std::string> old_;
};

// Case texts name absolute paths as "{root}/…", because the scratch folder is only known at run
// time; every occurrence is replaced.
std::string WithRoot(std::string text, const std::filesystem::path& root) {
  for (size_t at = text.find("{root}"); at != std::string::npos; at = text.find("{root}")) {
    // 6 is the length of "{root}".
    text.replace(at, 6, root.string());
  }
  return text;
}

TEST(DocumentsDirectory, XdgSettingThenDocumentsThenHome) {
  struct Case {
    const char* name;
    const char* environment;  // XDG_DOCUMENTS_DIR, nullptr: not set
    const char* userDirs;     // user-dirs.dirs, nullptr: no file
    std::vector<const char*> folders;
    const char* expected;
  };
  // In each case, the listed folders are created under the scratch root and the expected result is
  // relative to it. For example, "environment" expects "env" even though user-dirs.dirs also names
  // an existing folder.
  const Case cases[] = {
      {"environment",
       "{root}/env",
       "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n",
       {"env", "home/文档", "home/Documents"},
       "env"},
      {"user-dirs.dirs with $HOME",
       nullptr,
       "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n",
       {"home/文档", "home/Documents"},
       "home/文档"},
      {"user-dirs.dirs with CR LF, comments and blanks",
       nullptr,
       "# written by xdg-user-dirs-update\r\n  XDG_DOCUMENTS_DIR = \"{root}/my docs\"\r\n",
       {"my docs", "home/Documents"},
       "my docs"},
      {"a later line overrides",
       nullptr,
       "XDG_DOCUMENTS_DIR=\"$HOME/first\"\nXDG_DOCUMENTS_DIR=\"$HOME/second\"\n",
       {"home/first", "home/second"},
       "home/second"},
      {"$HOME alone is the home folder",
       nullptr,
       "XDG_DOCUMENTS_DIR=\"$HOME\"\n",
       {"home/Documents"},
       "home"},
      {"setting names a missing folder",
       nullptr,
       "XDG_DOCUMENTS_DIR=\"$HOME/gone\"\n",
       {"home/Documents"},
       "home/Documents"},
      {"relative setting is not taken",
       "rel",
       "XDG_DOCUMENTS_DIR=\"rel\"\n",
       {"rel", "home/Documents"},
       "home/Documents"},
      {"nothing at all", nullptr, nullptr, {}, "home"},
  };
  const auto cwd = std::filesystem::current_path();
  for (const auto& c : cases) {
    test::ScratchDir root;
    // The folder "rel" then exists relative to the working directory, so a falling back there
    // shows the setting is refused for being relative, not for being missing.
    std::filesystem::current_path(root.path());  // where a relative setting would point
    std::filesystem::create_directories(root / "home");
    std::filesystem::create_directories(root / "config");
    for (const char* folder : c.folders) {
      std::filesystem::create_directories(root.path() / std::filesystem::path(folder));
    }
    if (c.userDirs) {
      root.Write("config/user-dirs.dirs", WithRoot(c.userDirs, root.path()));
    }
    const std::string environment = c.environment ? WithRoot(c.environment, root.path()) : "";
    EnvVar home("HOME", (root / "home").c_str());
    EnvVar config("XDG_CONFIG_HOME", (root / "config").c_str());
    // nullptr removes XDG_DOCUMENTS_DIR, so a value inherited from the environment cannot decide
    // the case.
    EnvVar documents("XDG_DOCUMENTS_DIR", c.environment ? environment.c_str() : nullptr);
    EXPECT_EQ(DocumentsDirectory(), root.path() / std::filesystem::path(c.expected)) << c.name;
    // The working directory is restored before root leaves scope and is removed, so later cases
    // don't run in a deleted folder.
    std::filesystem::current_path(cwd);
  }
}

TEST(TempDirectory, TmpdirElseSlashTmp) {
  {
    EnvVar tmp("TMPDIR", "/var/tmp/vz");
    EXPECT_EQ(TempDirectory(), "/var/tmp/vz");
  }
  {
    // An empty TMPDIR counts as unset.
    EnvVar tmp("TMPDIR", "");
    EXPECT_EQ(TempDirectory(), "/tmp");
  }
  {
    EnvVar tmp("TMPDIR", nullptr);
    EXPECT_EQ(TempDirectory(), "/tmp");
  }
}

TEST(UserDataDirectory, AbsoluteXdgDataHomeElseLocalShareOfHome) {
  struct Case {
    const char* dataHome;  // nullptr: not set
    const char* expected;
  };
  const Case cases[] = {
      {"/srv/data", "/srv/data"},
      {nullptr, "/home/u/.local/share"},
      {"", "/home/u/.local/share"},
      {"relative/data", "/home/u/.local/share"},
  };
  // HOME is set once for all cases; each case's XDG_DATA_HOME is restored at the end of its
  // iteration.
  EnvVar home("HOME", "/home/u");
  for (const auto& c : cases) {
    EnvVar dataHome("XDG_DATA_HOME", c.dataHome);
    EXPECT_EQ(UserDataDirectory(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
  }
}

TEST(IsWritableDirectory, OnlyAnExistingDirectoryWeMayWrite) {
  test::ScratchDir dir;
  const auto file = dir.Write("file", "x");
  EXPECT_TRUE(IsWritableDirectory(dir.path()));
  EXPECT_FALSE(IsWritableDirectory(dir / "missing"));
  EXPECT_FALSE(IsWritableDirectory(file));
  // The root user may write anywhere on a writable file system; a read-only one stops everyone.
  if (geteuid() != 0) {
    // Write permission is removed only for the check and then given back, so the scratch folder
    // can still be cleaned up.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_FALSE(IsWritableDirectory(dir.path()));
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
  }
}

TEST(ExecutablePath, IsTheAbsolutePathOfTheRunningTest) {
  const auto path = ExecutablePath();
  EXPECT_TRUE(path.is_absolute());
  // "test_platform" is this test binary's file name.
  EXPECT_EQ(path.filename(), "test_platform");
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

}  // namespace
}  // namespace vz::platform
