#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/PendingFiles.h"

namespace vz::platform {
namespace {

// Fixed storage: the handler may only read memory that no allocation can move.
constexpr int kSlots = 64;
struct Slot {
  std::atomic<bool> used{false};
  std::atomic<bool> ready{false};
  char path[PATH_MAX];
};
Slot slots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemovePendingAndDie(int signal) {
  for (Slot& slot : slots) {
    if (slot.ready.load(std::memory_order_acquire)) {
      ::unlink(slot.path);
    }
  }
  // The program ends as the signal would have ended it: the default action, delivered as soon
  // as this handler returns.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
}

void InstallHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int signal : kSignals) {
      struct sigaction old {};
      if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) {
        continue;  // ignored, or handled by the program itself
      }
      struct sigaction action {};
      action.sa_handler = RemovePendingAndDie;
      sigemptyset(&action.sa_mask);
      ::sigaction(signal, &action, nullptr);
    }
  });
}

}  // namespace

int RegisterPendingFile(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (text.size() >= PATH_MAX) {
    return -1;
  }
  InstallHandlers();
  for (int i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (slots[i].used.compare_exchange_strong(expected, true)) {
      std::memcpy(slots[i].path, text.c_str(), text.size() + 1);
      slots[i].ready.store(true, std::memory_order_release);
      return i;
    }
  }
  return -1;
}

void ForgetPendingFile(int slot) {
  if (slot < 0 || slot >= kSlots) {
    return;
  }
  slots[slot].ready.store(false, std::memory_order_release);
  slots[slot].used.store(false, std::memory_order_release);
}

}  // namespace vz::platform
