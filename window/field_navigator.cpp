// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/field_navigator.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "game/field_slot.h"
#include "window/field_accessible.h"
#include "window/field_view.h"

namespace shell {

// The focus ring: drawn over the field, around the focused slot, while the field has the focus.
// It lets every mouse event through to the field.
class FocusRing : public QWidget {
  public:
    // The ring is a child covering the whole field. It takes no focus, so the field keeps the
    // keyboard focus.
    FocusRing(FieldNavigator& navigator, QWidget* field) : QWidget(field), navigator_(navigator) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(field->rect());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QWidget* field = parentWidget();
        // The ring is painted only while the navigator is active and the field has focus. The
        // event filter repaints it on every FocusIn and FocusOut, so it appears and disappears
        // with the focus.
        if (!navigator_.isActive() || field == nullptr || !field->hasFocus()) {
            return;
        }
        QPainter p(this);
        QPen pen(Qt::black);
        pen.setWidth(2);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // For slot 3 on a field 100 high, the column is {63, 0, 25, 100}, drawn as 64, 1, 23 by
        // 98.
        const QRect column = FieldNavigator::slotRect(navigator_.focusedSlot(), height());
        // The pen's two pixels lie inside the column.
        p.drawRect(QRectF(column).adjusted(1, 1, -1, -1));
    }

  private:
    FieldNavigator& navigator_;
};

// The navigator becomes the field's child, which is how field_accessible finds it. The field takes
// no focus until setActive(true), and the filter sees the field's keys, clicks, focus changes and
// resizes.
FieldNavigator::FieldNavigator(FieldView* field) : QObject(field), field_(field) {
    setObjectName(QStringLiteral("FieldNavigator"));
    ring_ = new FocusRing(*this, field);
    field->setFocusPolicy(Qt::NoFocus);
    field->installEventFilter(this);
    installFieldAccessibility(field);
}

FieldNavigator::~FieldNavigator() = default;

FieldView* FieldNavigator::field() const {
    return field_;
}

// Slot 1 covers x 13..37 and slot 20 covers x 488..512.
QRect FieldNavigator::slotRect(int slot, int fieldHeight) {
    // The slot takes x from 25 s - 12 to 25 s + 12, as a click does.
    return {25 * slot - 12, 0, 25, fieldHeight};
}

// Repeated calls with the same value do nothing. StrongFocus lets both Tab and a click give the
// field the focus.
void FieldNavigator::setActive(bool active) {
    if (active == active_ || field_ == nullptr) {
        return;
    }
    active_ = active;
    field_->setFocusPolicy(active ? Qt::StrongFocus : Qt::NoFocus);
    if (!active && field_->hasFocus()) {
        field_->clearFocus();
    }
    ring_->update();
}

void FieldNavigator::setFocusedSlot(int slot) {
    // Out-of-range slots are ignored, so Left on slot 1 and Right on slot 20 leave the ring where
    // it is. Re-setting the same slot sends no second announcement.
    if (slot < 1 || slot > kSlots || slot == slot_) {
        return;
    }
    slot_ = slot;
    ring_->update();
    if (field_ != nullptr && field_->hasFocus()) {
        announceFocus();
    }
}

void FieldNavigator::setPlant(int slot, const QString& description, bool selected) {
    if (slot < 1 || slot > kSlots) {
        return;
    }
    // The first plant after clearPlants always counts as changed, even if its text equals the old
    // one.
    const bool changed = !hasPlants_ || descriptions_[slot] != description;
    const bool selectionChanged = selected_[slot] != selected;
    hasPlants_ = true;
    descriptions_[slot] = description;
    selected_[slot] = selected;
    // The plants are the field's accessible children only while it is active.
    if (field_ != nullptr && active_ && (changed || selectionChanged)) {
        // Child indices are 0-based, matching FieldAccessible, so slot 1 is child 0.
        QAccessibleEvent nameChanged(field_, QAccessible::NameChanged);
        nameChanged.setChild(slot - 1);
        QAccessible::updateAccessibility(&nameChanged);
        if (selectionChanged) {
            // A selection event is sent only when the selected flag actually flips.
            QAccessibleEvent selection(
                field_, selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
            selection.setChild(slot - 1);
            QAccessible::updateAccessibility(&selection);
        }
    }
}

QString FieldNavigator::description(int slot) const {
    return slot >= 1 && slot <= kSlots ? descriptions_[slot] : QString();
}

bool FieldNavigator::isSelected(int slot) const {
    return slot >= 1 && slot <= kSlots && selected_[slot];
}

// No accessibility events are sent here. Because hasPlants_ is false, the field reports no
// children and announceFocus stays silent. The ring's slot is kept.
void FieldNavigator::clearPlants() {
    hasPlants_ = false;
    descriptions_.fill(QString());
    selected_.fill(false);
}

void FieldNavigator::announceFocus() const {
    if (!active_ || !hasPlants_) {
        return;  // no plant to announce
    }
    QAccessibleEvent focus(field_, QAccessible::Focus);
    focus.setChild(slot_ - 1);
    QAccessible::updateAccessibility(&focus);
}

// Events for any object other than the field are passed on untouched.
bool FieldNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // A key is consumed only while the navigator is active and the key is one it handles;
            // every other key still reaches the field.
            if (active_ && keyPressed(key->key(), key->modifiers())) {
                return true;
            }
            break;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A slot of 0 from slotAtX is ignored. The press is not consumed either way, so the
            // field still handles the click.
            const int slot = game::slotAtX(static_cast<int>(mouse->position().x()));
            if (mouse->button() == Qt::LeftButton && slot != 0) {
                setFocusedSlot(slot);
            }
            break;  // the field itself handles the press
        }
        case QEvent::FocusIn:
            ring_->update();
            announceFocus();
            break;
        case QEvent::FocusOut:
            ring_->update();
            break;
        case QEvent::Resize:
            // Keeps the ring covering the field after the field's size changes.
            ring_->setGeometry(field_->rect());
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

bool FieldNavigator::keyPressed(int key, Qt::KeyboardModifiers modifiers) {
    // Keys with Ctrl, Alt or Meta are left for others. Shift is not in the mask, so Shift+A still
    // selects all.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    switch (key) {
        case Qt::Key_Left:
            setFocusedSlot(slot_ - 1);
            return true;
        case Qt::Key_Right:
            setFocusedSlot(slot_ + 1);
            return true;
        case Qt::Key_Home:
            setFocusedSlot(1);
            return true;
        case Qt::Key_End:
            setFocusedSlot(kSlots);
            return true;
        case Qt::Key_Space:
            emit toggleRequested(slot_);
            return true;
        case Qt::Key_A:
            emit selectAllRequested();
            return true;
        case Qt::Key_C:
            emit clearRequested();
            return true;
        default:
            return false;
    }
}

}  // namespace shell
