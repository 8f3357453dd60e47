// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testing_support {

// Answers every modal dialog that opens while it lives: a timer looks for the active modal
// widget and hands it to the answer, which must close it. Under the offscreen platform a modal
// dialog would otherwise wait forever.
class ModalAnswerer {
  public:
    explicit ModalAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    void setAnswer(std::function<void(QWidget*)> answer) { answer_ = std::move(answer); }

  private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || busy_) {
            return;
        }
        busy_ = true;
        answer_(modal);
        busy_ = false;
    }

    QTimer timer_;
    std::function<void(QWidget*)> answer_;
    bool busy_ = false;
};

}  // namespace testing_support
