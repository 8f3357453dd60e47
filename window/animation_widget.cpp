// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/animation_widget.h"

#include <QPainter>
#include <algorithm>

#include "media/avi/avi_reader.h"

namespace shell {

namespace {

// The clip's frame time as a timer interval, kept to sane bounds.
int intervalOf(std::int64_t microseconds) {
    // Rounds the frame time to the nearest millisecond and keeps it within 10..10000 ms, so a zero
    // or huge value still gives a usable timer. For example, 66667 µs becomes (66667 + 500) / 1000
    // = 67 ms.
    return static_cast<int>(std::clamp<std::int64_t>((microseconds + 500) / 1000, 10, 10000));
}

}  // namespace

AnimationWidget::AnimationWidget(QWidget* parent) : QWidget(parent) {
    // Qt does not fill the background before painting, so when paintEvent draws nothing, the
    // parent's pixels stay visible.
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&timer_, &QTimer::timeout, this, &AnimationWidget::advance);
}

bool AnimationWidget::open(const QString& path, int firstFrame, int lastFrame) {
    // Everything is reset first, so a failed open leaves hasClip false and currentFrame 0.
    timer_.stop();
    frames_.clear();
    first_ = last_ = current_ = 0;
    const auto clip = avi::readClipFile(path.toStdString());
    if (clip) {
        first_ = std::max(firstFrame, 1);
        // The range is cut to the clip's length: with an 8-frame clip, the default 1..12 becomes
        // 1..8. A clip with no frames gives last_ 0 < first_ 1 and fails below.
        last_ = std::min(lastFrame, static_cast<int>(clip->frames.size()));
    }
    if (!clip || first_ > last_) {
        first_ = last_ = 0;
        update();
        return false;
    }
    for (int frame = first_; frame <= last_; ++frame) {
        const auto& pixels = clip->frames[static_cast<std::size_t>(frame - 1)];
        // This image only wraps the clip's pixel rows (4 bytes per pixel). The copy detaches it,
        // because the clip is local and is freed on return.
        const QImage view(reinterpret_cast<const uchar*>(pixels.data()), clip->width, clip->height,
                          clip->width * 4, QImage::Format_RGB32);
        frames_.push_back(view.copy());
    }
    current_ = first_;
    timer_.setInterval(intervalOf(clip->microsecondsPerFrame));
    // A hidden widget does not start the timer here; showEvent starts it once the widget is shown.
    if (isVisible()) {
        timer_.start();
    }
    update();
    return true;
}

void AnimationWidget::advance() {
    if (frames_.empty()) {
        return;
    }
    // Wraps from the last frame back to the first: in 1..12, frame 12 is followed by 1.
    current_ = current_ >= last_ ? first_ : current_ + 1;
    update();
}

void AnimationWidget::paintEvent(QPaintEvent*) {
    if (frames_.empty()) {
        return;
    }
    QPainter painter(this);
    // current_ counts from first_, so current_ - first_ is the index into frames_.
    painter.drawImage(0, 0, frames_[static_cast<std::size_t>(current_ - first_)]);
}

void AnimationWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!frames_.empty()) {
        timer_.start();
    }
}

void AnimationWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

}  // namespace shell
