#include "app/StartupTiming.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ratio>

namespace vz {

namespace {

// Watches every paint of the application for the first one of the window or its children.
class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(QWidget* window, TStartupTiming& timing)
      : QObject(window), window_(window), timing_(timing) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || done_ || !watched->isWidgetType()) {
      return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != window_ && !window_->isAncestorOf(widget)) {
      return false;
    }
    done_ = true;
    QCoreApplication::instance()->removeEventFilter(this);
    // The paint under way and the rest of the window's are delivered together; the zero timer
    // runs once they are done and the window's picture has been handed on.
    QTimer::singleShot(0, this, [this] {
      timing_.Mark("painted");
      std::fputs((timing_.Line() + "\n").c_str(), stdout);
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
    return false;
  }

 private:
  QWidget* window_;
  TStartupTiming& timing_;
  bool done_ = false;
};

}  // namespace

TStartupTiming::TStartupTiming() {
  const char* value = std::getenv("VZ_STARTUP_TIMING");
  if (value == nullptr || *value == '\0') {
    return;
  }
  enabled_ = true;
  origin_ = std::chrono::system_clock::now();
  // A launch moment in seconds since the epoch; a value no later than now and not long before.
  char* end = nullptr;
  const double launch = std::strtod(value, &end);
  const double now = std::chrono::duration<double>(origin_.time_since_epoch()).count();
  if (end != value && *end == '\0' && launch <= now && launch > now - 3600) {
    origin_ = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(launch)));
    fromLaunch_ = true;
  }
}

void TStartupTiming::Mark(const char* step) {
  if (enabled_) {
    const auto elapsed = std::chrono::system_clock::now() - origin_;
    marks_.emplace_back(step, std::chrono::duration<double, std::milli>(elapsed).count());
  }
}

void TStartupTiming::QuitAfterFirstPaint(QWidget* window) {
  if (enabled_) {
    new FirstPaintWatch(window, *this);
  }
}

std::string TStartupTiming::Line() const {
  std::string line = fromLaunch_ ? "startup timing (ms since launch):"
                                 : "startup timing (ms since the start of main):";
  char number[32];
  for (const auto& [step, ms] : marks_) {
    std::snprintf(number, sizeof number, "%.1f", ms);
    line += " " + step + "=" + number;
  }
  return line;
}

}  // namespace vz
