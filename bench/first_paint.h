#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace bench {

// Ends the event loop once the watched window has painted for the first time: the end is queued
// behind the paint, so the window's children have painted and the picture is on the screen. The
// event loop is left with exit(), which closes no window and so asks no question.
//
// At the paint it writes "first-paint <ns>" on standard output, the moment on the monotonic
// clock, so that a runner that read the same clock before starting the process can tell the
// time to the first paint apart from the time the process takes to end.
class QuitAtFirstPaint : public QObject {
  public:
    explicit QuitAtFirstPaint(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("%lld first-paint\n",
                        static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

  private:
    QWidget& window_;
    bool painted_ = false;
};

}  // namespace bench
