// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures read through the bounded data-file reader and handed to Qt as bytes.
#include "window/picture_files.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <map>
#include <memory>
#include <utility>

#include "media/file/file_image.h"

namespace shell {

namespace {

// Draws one SVG picture at any size, as Qt's own SVG icons do, but from bytes in memory.
class SvgBytesIconEngine : public QIconEngine {
  public:
    explicit SvgBytesIconEngine(std::shared_ptr<QSvgRenderer> renderer)
        : renderer_(std::move(renderer)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const auto key =
            std::make_pair(std::make_pair(size.width(), size.height()), static_cast<int>(mode));
        if (const auto found = drawn_.find(key); found != drawn_.end()) {
            return found->second;
        }
        QImage image(actualSize(size, mode, QIcon::Off), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            renderer_->render(&painter);
        }
        QPixmap drawn = QPixmap::fromImage(image);
        if (mode != QIcon::Normal && QApplication::style() != nullptr) {
            // A disabled or selected icon is drawn as the style draws any other.
            QStyleOption option;
            option.palette = QApplication::palette();
            drawn = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
        }
        drawn_.emplace(key, drawn);
        return drawn;
    }

    // The picture keeps its proportions: it fills the size asked for in one direction.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        QSize picture = renderer_->defaultSize();
        if (picture.isEmpty()) {
            return size;
        }
        picture.scale(size, Qt::KeepAspectRatio);
        return picture;
    }

    QIconEngine* clone() const override { return new SvgBytesIconEngine(renderer_); }

    QString key() const override { return QStringLiteral("brixel-svg-bytes"); }

  private:
    std::shared_ptr<QSvgRenderer> renderer_;
    // What was drawn, by size and mode: a button's icon is asked for at every paint.
    std::map<std::pair<std::pair<int, int>, int>, QPixmap> drawn_;
};

}  // namespace

QByteArray readPictureFile(const QString& path) {
    try {
        const std::string bytes = loadFileImage(QFile::encodeName(path).toStdString());
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    } catch (const FileError&) {
        return {};
    }
}

QPixmap pixmapFromFile(const QString& path) {
    QPixmap pixmap;
    const QByteArray bytes = readPictureFile(path);
    if (!bytes.isEmpty()) {
        pixmap.loadFromData(bytes);
    }
    return pixmap;
}

QIcon svgIconFromFile(const QString& path) {
    auto renderer = std::make_shared<QSvgRenderer>(readPictureFile(path));
    if (!renderer->isValid()) {
        return {};
    }
    return QIcon(new SvgBytesIconEngine(std::move(renderer)));
}

QSvgWidget* svgWidgetFromFile(const QString& path, QWidget* parent) {
    auto* widget = new QSvgWidget(parent);
    const QByteArray bytes = readPictureFile(path);
    if (!bytes.isEmpty()) {
        widget->load(bytes);
    }
    return widget;
}

}  // namespace shell
