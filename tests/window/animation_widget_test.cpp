// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/animation_widget.h"

#include <gtest/gtest.h>

#include <QPixmap>

#include "media/avi/avi_reader.h"

namespace {

using shell::AnimationWidget;

QString clip(const char* name) {
    return QString(BRIXEL_AVI_CLIPS) + "/" + name;
}

// Opening frames 1 to 12 gives a frame count of 12 and the clip's own interval. Playback runs only
// while the widget is shown, so it starts on show() and stops on hide(). Each advance() moves one
// frame forward and wraps from the last frame of the range back to its first.
TEST(AnimationWidget, LoopsOverTheRangeWhileShownAtTheClipsRate) {
    AnimationWidget widget;
    widget.resize(28, 124);
    // The two numbers are the first and last frame of the range, counted from 1.
    ASSERT_TRUE(widget.open(BRIXEL_DNA_CLIP, 1, 12));
    EXPECT_EQ(widget.frameCount(), 12);
    EXPECT_EQ(widget.frameInterval(), 100);
    EXPECT_FALSE(widget.isPlaying());  // not shown yet

    widget.show();
    EXPECT_TRUE(widget.isPlaying());
    EXPECT_EQ(widget.currentFrame(), 1);
    for (int step = 2; step <= 12; ++step) {
        widget.advance();
        EXPECT_EQ(widget.currentFrame(), step);
    }
    // A twelfth step from frame 12 leaves the range and goes back to its first frame, 1, not to 0.
    widget.advance();
    EXPECT_EQ(widget.currentFrame(), 1);

    widget.hide();
    EXPECT_FALSE(widget.isPlaying());
    widget.show();
    EXPECT_TRUE(widget.isPlaying());
}

// The range 2 to 12 asks for more frames than the clip has, so it is cut at frame 4: the count is
// 4 - 2 + 1 = 3. Each frame shown is compared pixel by pixel with the same frame read directly by
// the AVI reader.
TEST(AnimationWidget, PaintsTheCurrentFrame) {
    AnimationWidget widget;
    widget.resize(10, 6);
    ASSERT_TRUE(widget.open(clip("rle8_delta.avi"), 2, 12));  // the clip has 4 frames
    EXPECT_EQ(widget.frameCount(), 3);
    EXPECT_EQ(widget.frameInterval(), 125);
    // The decoded frames are indexed from 0, so frame n of the widget is frames[n - 1].
    const auto decoded = avi::readClipFile(clip("rle8_delta.avi").toStdString());
    ASSERT_TRUE(decoded.has_value());
    for (int frame = 2; frame <= 4; ++frame) {
        EXPECT_EQ(widget.currentFrame(), frame);
        // The grab is converted so that pixel() gives 32-bit RGB values that compare directly with
        // the decoded frame's.
        const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(10, 6));
        const auto& pixels = decoded->frames[static_cast<std::size_t>(frame - 1)];
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 10; ++x) {
                // The 10x6 widget matches the clip's size, so pixel (x, y) is entry y * 10 + x of
                // the row-major frame, with no scaling.
                EXPECT_EQ(shown.pixel(x, y), pixels[static_cast<std::size_t>(y * 10 + x)])
                    << frame << " at " << x << "," << y;
            }
        }
        widget.advance();
    }
    // Three advances from frame 2 wrap back to 2, the start of the range.
    EXPECT_EQ(widget.currentFrame(), 2);
}

// A missing, truncated or audio-only clip must fail to open. The widget then paints nothing over
// its 28x124 area on the grey panel, so every sampled panel pixel (every 3rd column, every 7th
// row) stays grey.
TEST(AnimationWidget, WithoutAClipItPaintsNothingAndNeverPlays) {
    for (const char* name : {"no_such_clip.avi", "truncated.avi", "audio_only.avi"}) {
        QWidget panel;
        panel.resize(40, 130);
        panel.setAutoFillBackground(true);
        QPalette grey = panel.palette();
        grey.setColor(QPalette::Window, QColor(107, 107, 107));
        panel.setPalette(grey);
        AnimationWidget widget(&panel);
        widget.setGeometry(5, 3, 28, 124);
        EXPECT_FALSE(widget.open(clip(name)));
        panel.show();
        EXPECT_FALSE(widget.isPlaying()) << name;
        EXPECT_FALSE(widget.hasClip());
        // With no clip, advance() leaves the current frame at 0.
        widget.advance();
        EXPECT_EQ(widget.currentFrame(), 0);
        const QImage shown = panel.grab().toImage();
        for (int y = 0; y < shown.height(); y += 7) {
            for (int x = 0; x < shown.width(); x += 3) {
                ASSERT_EQ(shown.pixelColor(x, y), QColor(107, 107, 107)) << name;
            }
        }
    }
}

// A failed open also drops the clip that was playing and stops playback.
TEST(AnimationWidget, AFailedOpenDropsTheClipBefore) {
    AnimationWidget widget;
    ASSERT_TRUE(widget.open(BRIXEL_DNA_CLIP));
    widget.show();
    EXPECT_FALSE(widget.open(clip("wrong_fourcc.avi")));
    EXPECT_FALSE(widget.isPlaying());
    EXPECT_FALSE(widget.hasClip());
}

}  // namespace
