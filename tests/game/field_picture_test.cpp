// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>

#include "game/field_picture.h"

namespace {

QImage filled(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(FieldPicture, PaintsBackTheFieldAsItWasWhenSaved) {
    QImage field = filled({584, 353}, Qt::white);
    field.setPixelColor(10, 20, Qt::red);
    game::FieldPicture picture;
    picture.save(field);
    field.fill(Qt::blue);
    picture.restore(field);
    EXPECT_EQ(field.pixelColor(10, 20), QColor(Qt::red));
    EXPECT_EQ(field.pixelColor(11, 20), QColor(Qt::white));

    // Saved again later: the later picture comes back, and more than once.
    field.fill(Qt::green);
    picture.save(field);
    field.fill(Qt::blue);
    picture.restore(field);
    EXPECT_EQ(field, filled({584, 353}, Qt::green));
    field.fill(Qt::blue);
    picture.restore(field);
    EXPECT_EQ(field, filled({584, 353}, Qt::green));
}

TEST(FieldPicture, DrawingAfterARestoreLeavesThePictureAlone) {
    QImage field = filled({50, 40}, Qt::white);
    game::FieldPicture picture;
    picture.save(field);
    picture.restore(field);
    field.fill(Qt::black);  // the field's own pixels, not the picture's
    picture.restore(field);
    EXPECT_EQ(field, filled({50, 40}, Qt::white));

    // Nor does drawing on the field after saving change what was saved.
    field.fill(Qt::yellow);
    picture.save(field);
    const QImage copy = field;  // a second holder of the field's pixels
    field.fill(Qt::black);
    picture.restore(field);
    EXPECT_EQ(field, filled({50, 40}, Qt::yellow));
    EXPECT_EQ(copy, filled({50, 40}, Qt::yellow));
}

TEST(FieldPicture, NothingSavedNothingRestored) {
    QImage field = filled({50, 40}, Qt::blue);
    game::FieldPicture picture;
    EXPECT_TRUE(picture.isEmpty());
    picture.restore(field);
    EXPECT_EQ(field, filled({50, 40}, Qt::blue));
}

TEST(FieldPicture, AFieldOfAnotherSizeGetsThePictureWhole) {
    game::FieldPicture picture;
    picture.save(filled({50, 40}, Qt::red));
    QImage other = filled({30, 30}, Qt::blue);
    picture.restore(other);
    EXPECT_EQ(other, filled({50, 40}, Qt::red));
}

}  // namespace
