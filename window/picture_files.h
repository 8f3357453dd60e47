// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures beside the program (the logos, the window icon, the button glyphs, the flags, the
// notice pictures), read by the program itself and handed to Qt as bytes.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QSvgWidget;
class QWidget;

namespace shell {

// The bytes of the picture file at path, read as every data file is (bounded, regular files
// only, never waiting on a FIFO); empty when it cannot be read. Qt is never handed the path, so
// it never opens a file of its own.
QByteArray readPictureFile(const QString& path);

// The picture in the file (JPEG, PNG, BMP, ...); a null pixmap when it cannot be read or decoded.
QPixmap pixmapFromFile(const QString& path);

// An icon from an SVG file, drawn afresh at every size asked for; a null icon when the file
// cannot be read or holds no valid SVG.
QIcon svgIconFromFile(const QString& path);

// An SVG widget showing the picture in the file; it shows nothing when the file cannot be read.
QSvgWidget* svgWidgetFromFile(const QString& path, QWidget* parent);

}  // namespace shell
