/*
 * Gives each object its own empty temporary directory, named by process id and a process-wide
 * counter, and removes it with its contents on destruction; Write stores raw bytes in it.
 */
#include "support/TestSupport.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

namespace vz::test {

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("vz-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Gives the owner full rights on the directory itself first, so a test that took them away does
  // not block removal; errors only land in ec and are never thrown.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path ScratchDir::Write(std::string_view name, std::string_view bytes) const {
  auto file = path_ / name;
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

}  // namespace vz::test
