#pragma once

// The updater's lines in the update log: the local date and time, " : [000] ", the message.
// Written only with logging on; a line that cannot be written is lost without a word, since the
// updater has nobody to tell.

#include <filesystem>
#include <string>
#include <string_view>

namespace vz::updater {

class UpdaterLog {
 public:
  UpdaterLog(std::filesystem::path file, bool on) : file_(std::move(file)), on_(on) {}
  void Write(std::string_view message) const;

 private:
  std::filesystem::path file_;
  bool on_;
};

}  // namespace vz::updater
