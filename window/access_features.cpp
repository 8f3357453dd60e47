// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/access_features.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <exception>

#include "game/field_painter.h"
#include "window/access_texts.h"
#include "window/field_navigator.h"
#include "window/field_view.h"
#include "window/main_window.h"

namespace shell {

AccessFeatures::AccessFeatures(TForm1& window, game::FieldPainter& painter)
    : QObject(&window), window_(window), painter_(painter) {
    const MainWindowControls& c = window_.controls();

    // The menu item, in a menu of its own before the about item.
    viewMenu_ = new QMenu(window_.menuBar());
    viewMenu_->setObjectName(QStringLiteral("View1"));
    window_.menuBar()->insertMenu(c.About1, viewMenu_);
    colourBlindItem_ = viewMenu_->addAction(QStringLiteral("Colour-blind-safe flowers"));
    colourBlindItem_->setObjectName(QStringLiteral("colourblind1"));
    colourBlindItem_->setCheckable(true);
    connect(colourBlindItem_, &QAction::triggered, this,
            [this](bool on) { colourBlindToggled(on); });
    apply(window_.storedChoice(kSection, kKey, 0) == 1);

    // The order of the keyboard focus: the next-generation button, the field (or the
    // explanation over it), Start, select all, clear selection. Of the two buttons in one place
    // only the one shown takes the focus. (The order is kept only among widgets that take the
    // focus, so the field takes it while the order is set.)
    c.PaintBox1->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(c.advance, c.RichEdit1);
    QWidget::setTabOrder(c.RichEdit1, c.PaintBox1);
    QWidget::setTabOrder(c.PaintBox1, c.startbtn);
    QWidget::setTabOrder(c.startbtn, c.selall);
    QWidget::setTabOrder(c.selall, c.BitBtn1);

    // The field for the keyboard.
    navigator_ = new FieldNavigator(c.PaintBox1);
    connect(navigator_, &FieldNavigator::toggleRequested, this,
            [this](int slot) { window_.session().toggleSlot(slot); });
    connect(navigator_, &FieldNavigator::selectAllRequested, c.selall, &QPushButton::click);
    connect(navigator_, &FieldNavigator::clearRequested, c.BitBtn1, &QPushButton::click);
    for (size_t i = 0; i < enterKeys_.size(); ++i) {
        const Qt::Key key = i == 0 ? Qt::Key_Return : Qt::Key_Enter;
        enterKeys_[i] =
            new QShortcut(QKeySequence(key), &window_, nullptr, nullptr, Qt::WindowShortcut);
        connect(enterKeys_[i], &QShortcut::activated, this, [this, key] { enterPressed(key); });
    }
}

AccessFeatures::~AccessFeatures() = default;

void AccessFeatures::applyTexts() {
    using namespace access_line;
    auto text = [this](int offset) { return window_.addedText(kAccessFirstLine + offset); };
    const MainWindowControls& c = window_.controls();
    viewMenu_->setTitle(text(kViewMenu));
    colourBlindItem_->setText(text(kColourBlindItem));
    c.PaintBox1->setAccessibleName(text(kFieldName));
    c.PaintBox1->setAccessibleDescription(text(kFieldKeys));
    c.refreshbtn->setAccessibleName(text(kRedraw));
    // The result labels are named by the captions beside them.
    c.Panel2->setAccessibleDescription(c.Label1->text());
    c.Label6->setAccessibleDescription(c.Label2->text());
    c.Label8->setAccessibleDescription(c.Label7->text());
    describePlants();
}

QString AccessFeatures::plantDescription(int slot) const {
    using namespace access_line;
    if (!shown_ || slot < 1 || slot > FieldNavigator::kSlots) {
        return {};
    }
    auto text = [this](int offset) { return window_.addedText(kAccessFirstLine + offset); };
    const genetics::PlantResult& result = shown_->results[slot];
    QString description = text(kPlant).arg(QString::fromStdString(shown_->names[slot]),
                                           QString::number(result.length),
                                           text(kGreen + static_cast<int>(result.colour)),
                                           text(marked_[slot] ? kSelected : kNotSelected));
    if (result.defects > 0) {
        description += QStringLiteral(", ") + text(kDefect);
    }
    return description;
}

void AccessFeatures::describePlants() {
    if (!shown_) {
        navigator_->clearPlants();
        return;
    }
    for (int slot = 1; slot <= FieldNavigator::kSlots; ++slot) {
        navigator_->setPlant(slot, plantDescription(slot), marked_[slot]);
    }
}

void AccessFeatures::fieldDrawn(const game::FieldView& view) {
    shown_ = view;
    marked_.fill(false);  // a drawn field shows every marker unselected
    describePlants();
}

void AccessFeatures::markerDrawn(int slot, bool selected) {
    if (slot < 1 || slot > FieldNavigator::kSlots) {
        return;
    }
    marked_[slot] = selected;
    if (shown_) {
        navigator_->setPlant(slot, plantDescription(slot), selected);
    }
}

void AccessFeatures::fieldCleared() {
    shown_.reset();
    marked_.fill(false);
    describePlants();
}

void AccessFeatures::controlsChanged(const game::ControlsState& state) {
    const bool active = !state.explanationShown;
    if (active == fieldActive_) {
        return;
    }
    fieldActive_ = active;
    const MainWindowControls& c = window_.controls();
    navigator_->setActive(active);
    if (active) {
        c.PaintBox1->setFocus(Qt::OtherFocusReason);  // a game has begun: play on the field
    } else if (c.startbtn->isVisible()) {
        QWidget* focus = window_.focusWidget();
        if (focus == nullptr || !focus->isVisible() || focus == c.PaintBox1) {
            c.startbtn->setFocus(Qt::OtherFocusReason);
        }
    }
}

void AccessFeatures::enterPressed(int key) {
    const MainWindowControls& c = window_.controls();
    QWidget* focus = QApplication::focusWidget();
    if (auto* button = qobject_cast<QAbstractButton*>(focus)) {
        if (button->isVisible() && button->isEnabled()) {
            button->click();
        }
        return;
    }
    if (focus != nullptr && focus != c.PaintBox1 && focus != c.RichEdit1) {
        // Anything else that has the focus (the menu bar in its keyboard mode) takes the key
        // as it would have without the shortcut. A key sent by the program is offered to the
        // shortcuts first, so the two Enter shortcuts are off while it is delivered: otherwise
        // the key comes straight back here, without end.
        if (forwarding_) {
            return;
        }
        forwarding_ = true;
        for (QShortcut* shortcut : enterKeys_) {
            shortcut->setEnabled(false);
        }
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QPointer<QWidget> target(focus);
        QCoreApplication::sendEvent(target, &press);
        if (target) {
            QCoreApplication::sendEvent(target, &release);
        }
        for (QShortcut* shortcut : enterKeys_) {
            shortcut->setEnabled(true);
        }
        forwarding_ = false;
        return;
    }
    QPushButton* go = c.advance->isVisible() ? c.advance : c.startbtn;
    if (go->isVisible() && go->isEnabled()) {
        go->click();
    }
}

void AccessFeatures::apply(bool on) {
    painter_.setColourBlindSafe(on);
    colourBlindItem_->setChecked(on);
}

void AccessFeatures::redrawShownField() {
    const MainWindowControls& c = window_.controls();
    if (!shown_ || !c.RichEdit1->isHidden()) {
        return;  // no game's field on show
    }
    painter_.drawField(*shown_);
    for (int slot = 1; slot <= FieldNavigator::kSlots; ++slot) {
        if (marked_[slot]) {
            painter_.drawMarker(slot, true);
        }
    }
    c.PaintBox1->update();
}

// The choice holds from the moment it is made; a settings file that refuses it is reported as
// every refused write is, and the choice then lasts for this run only.
void AccessFeatures::colourBlindToggled(bool on) {
    apply(on);
    redrawShownField();
    try {
        window_.settings().writeInteger(kSection, kKey, on ? 1 : 0);
    } catch (const std::exception& e) {
        QMessageBox::critical(&window_, window_.applicationTitle(),
                              QString::fromStdString(e.what()));
    }
}

}  // namespace shell
