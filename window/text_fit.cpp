// SPDX-License-Identifier: GPL-3.0-or-later
// Texts that fit their controls.
#include "window/text_fit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariant>

namespace shell {
namespace {

// The name of the property in which fitText keeps a control's first pixel size, on the control
// itself.
constexpr const char* kDesignSize = "brixelDesignPixelSize";
constexpr int kIconSpacing = 4;  // between a button's icon and its text

// Drops the ampersands that mark access keys: "&&Save" gives "&Save", "Sa&ve" gives "Save"; a
// trailing "&" is kept.
QString shownText(const QString& text) {
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;  // "&&" shows one ampersand; "&x" shows x
        }
        shown += text[i];
    }
    return shown;
}

QString currentText(const QWidget& control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return label->text();
    }
    // Other controls have no text here, so they are measured as empty.
    return {};
}

}  // namespace

int textOverflow(const QWidget& control, const QString& text) {
    const QFontMetrics metrics(control.font());
    const int width = metrics.horizontalAdvance(shownText(text));
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.features = button->isDefault() ? QStyleOptionButton::DefaultButton
                                              : QStyleOptionButton::None;
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        option.text = text;
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The icon and its spacing take room beside the text: a 100 px text, a 16 px icon and 110
        // px of room overrun by 100 + 20 - 110 = 10.
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + kIconSpacing;
        return width + icon - room.width();
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->wordWrap()) {
            // A wrapping label is never counted as overrunning.
            return 0;
        }
        int indent = label->indent();
        if (indent < 0 && label->frameWidth() > 0) {
            // A negative indent on a framed label stands for half the width of an "x".
            indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
        }
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(indent, 0);
        return width - room;
    }
    return 0;
}

void fitText(QWidget& control, int smallestPixelSize) {
    QVariant design = control.property(kDesignSize);
    if (!design.isValid()) {
        design = control.font().pixelSize();
        control.setProperty(kDesignSize, design);
    }
    const QString text = currentText(control);
    QFont font = control.font();
    // Starts at the kept design size each time, so a shorter text gets its size back. Design 11
    // and smallest 8 try 11, 10, 9 and 8. A design size below smallest runs no step and leaves the
    // font unchanged.
    for (int size = design.toInt(); size >= smallestPixelSize; --size) {
        font.setPixelSize(size);
        control.setFont(font);
        // The smallest size is kept even when the text still overruns it.
        if (size == smallestPixelSize || textOverflow(control, text) <= 0) {
            return;
        }
    }
}

}  // namespace shell
