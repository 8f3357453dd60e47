// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures read as bytes look as Qt shows them from their files, and what is no picture file
// (a FIFO, a link to a device) gives an empty picture without waiting.
#include "window/picture_files.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <memory>

#include "support/hang_guard.h"
#include "support/odd_files.h"

namespace {

// The paths below are built by appending a file name straight onto this value, so the data folder
// given at build time must end with a separator.
const QString kData = QStringLiteral(BRIXEL_DATA_DIR);

// Each icon is compared pixel for pixel against a QIcon that Qt builds from the same path, in the
// Normal and Disabled modes and at four sides. Both pixmaps are converted to premultiplied ARGB32
// so that the two images are compared in one format.
TEST(PictureFiles, AnSvgIconLooksAsQtsOwnInEveryModeAndSize) {
    for (const char* name : {"icon.svg", "glyph_start.svg", "glyph_clear.svg", "flag_en.svg"}) {
        const QString path = kData + QString::fromLatin1(name);
        const QIcon ours = shell::svgIconFromFile(path);
        const QIcon qts(path);
        ASSERT_FALSE(ours.isNull()) << name;
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            for (const int side : {16, 20, 32, 64}) {
                const QImage a = ours.pixmap(QSize(side, side), mode).toImage().convertToFormat(
                    QImage::Format_ARGB32_Premultiplied);
                const QImage b = qts.pixmap(QSize(side, side), mode).toImage().convertToFormat(
                    QImage::Format_ARGB32_Premultiplied);
                // The size is checked on its own so that a size mismatch gets its own message
                // apart from a pixel mismatch.
                EXPECT_EQ(a.size(), b.size()) << name << " at " << side << " in mode " << mode;
                EXPECT_TRUE(a == b) << name << " at " << side << " in mode " << mode;
            }
        }
    }
}

// JPEG and BMP files read through pixmapFromFile must give the same image as a QPixmap that loads
// the file itself.
TEST(PictureFiles, APixmapIsTheFilesPicture) {
    for (const char* name : {"logo.jpg", "about_logo.jpg", "biohazard.bmp"}) {
        const QString path = kData + QString::fromLatin1(name);
        const QImage ours = shell::pixmapFromFile(path).toImage();
        ASSERT_FALSE(ours.isNull()) << name;
        EXPECT_EQ(ours, QPixmap(path).toImage()) << name;
    }
}

// A plain open of a FIFO with no writer blocks, and a link to a device, a folder and a missing
// name are not picture files either. Each of the four public readers must return an empty or null
// result for every one of them.
TEST(PictureFiles, WhatIsNoPictureFileGivesNothingWithoutWaiting) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    ASSERT_TRUE(testing_support::makeFifo(folder / "fifo.svg"));
    const std::filesystem::path device = testing_support::endlessDevice(folder);
    ASSERT_FALSE(device.empty());
    std::filesystem::create_symlink(device, folder / "device.jpg");
    std::filesystem::create_directory(folder / "folder.jpg");

    // The guard is made before the loop, so it lasts over every read below, with a 20-second
    // limit.
    const testing_support::HangGuard guard("reading pictures that are no files",
                                           std::chrono::seconds(20));
    for (const char* name : {"fifo.svg", "device.jpg", "folder.jpg", "missing.svg"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(shell::readPictureFile(path).isEmpty()) << name;
        EXPECT_TRUE(shell::pixmapFromFile(path).isNull()) << name;
        EXPECT_TRUE(shell::svgIconFromFile(path).isNull()) << name;
        // No parent is given, so nothing else deletes the widget and the unique_ptr owns it.
        const std::unique_ptr<QSvgWidget> widget(shell::svgWidgetFromFile(path, nullptr));
        EXPECT_FALSE(widget->renderer()->isValid()) << name;
    }
}

}  // namespace
