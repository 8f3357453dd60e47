// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testing_support {

// Answers the next modal dialog: polls until one is active, then runs the action on it (which
// should close it). Under the offscreen platform a modal dialog would otherwise wait forever.
inline void whenModal(std::function<void(QWidget*)> action, int maxPolls = 500) {
    auto* timer = new QTimer;
    auto polls = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, polls, maxPolls, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr || ++*polls > maxPolls) {
            timer->stop();
            timer->deleteLater();
            if (modal != nullptr) {
                action(modal);
            }
        }
    });
    timer->start();
}

}  // namespace testing_support
