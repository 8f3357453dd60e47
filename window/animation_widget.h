// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace shell {

// A small looping animation: plays a range of frames of an AVI clip over and over at the
// clip's frame rate while the widget is shown. Without a clip (missing file or one the reader
// refuses) it paints nothing, so whatever lies behind it shows.
class AnimationWidget : public QWidget {
    Q_OBJECT

  public:
    explicit AnimationWidget(QWidget* parent = nullptr);

    // Loads the clip at path and plays its frames firstFrame..lastFrame (counted from 1,
    // limited to the frames the clip has). Returns whether a clip could be read; without one,
    // nothing is shown.
    bool open(const QString& path, int firstFrame = 1, int lastFrame = 12);

    bool hasClip() const { return !frames_.empty(); }
    int currentFrame() const { return current_; }  // counted from 1; 0 without a clip
    int frameCount() const { return static_cast<int>(frames_.size()); }
    int frameInterval() const { return timer_.interval(); }  // milliseconds
    bool isPlaying() const { return timer_.isActive(); }
    const QImage& frameImage(int frame) const { return frames_.at(frame - first_); }

  public slots:
    // Shows the next frame of the range, the first after the last.
    void advance();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    std::vector<QImage> frames_;
    int first_ = 0;
    int last_ = 0;
    int current_ = 0;
    QTimer timer_;
};

}  // namespace shell
