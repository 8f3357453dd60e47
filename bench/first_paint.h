// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

#include <sys/resource.h>

namespace bench {

inline long long nanoseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Writes "main <ns>": the moment main() starts, on the monotonic clock, which tells the time the
// dynamic linker took apart from the rest.
inline void reportMainStart() {
    std::printf("main %lld\n", nanoseconds(CLOCK_MONOTONIC));
}

// Writes "first-paint <ns> <cpu ns> <peak KiB>" on standard output when the watched window
// paints for the first time: the moment on the monotonic clock, so that a runner that read the
// same clock before starting the process can tell the time to the first paint apart from the
// time the process takes to end; the processor time the process has used so far (all
// threads), which a loaded machine stretches less than the time on the clock; and the peak
// resident set size so far. With quit, it then ends the event
// loop, queued behind the paint so that the window's children have painted and the picture is on
// the screen; exit() closes no window and so asks no question.
class ReportFirstPaint : public QObject {
  public:
    explicit ReportFirstPaint(QWidget& window, bool quit = false)
        : QObject(&window), window_(window), quit_(quit) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("first-paint %lld %lld %ld\n", nanoseconds(CLOCK_MONOTONIC),
                        nanoseconds(CLOCK_PROCESS_CPUTIME_ID), usage.ru_maxrss);
            std::fflush(stdout);
            if (quit_) {
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            }
        }
        return false;
    }

  private:
    QWidget& window_;
    bool quit_;
    bool painted_ = false;
};

}  // namespace bench
