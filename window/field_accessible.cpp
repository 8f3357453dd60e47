// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/field_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <array>

#include "window/field_navigator.h"
#include "window/field_view.h"

namespace shell {
namespace {

// The navigator is found as a direct child of the field, which is where FieldNavigator's
// constructor puts it. A field without one yields null, and every interface below then treats the
// field as having no plants.
FieldNavigator* navigatorOf(QWidget* field) {
    return field == nullptr
               ? nullptr
               : field->findChild<FieldNavigator*>(QString(), Qt::FindDirectChildrenOnly);
}

// One plant of the field: a virtual child of the field's list.
class PlantAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    // field_ is a QPointer, so it becomes null once the field is destroyed, and isValid then turns
    // false.
    PlantAccessible(QWidget* field, int slot) : field_(field), slot_(slot) {}

    bool isValid() const override { return field_ != nullptr && navigator() != nullptr; }
    // A plant is a virtual child with no QObject of its own; everything it reports comes from the
    // field and its navigator.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return field_ != nullptr ? field_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(field_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    // Only the Name text is answered: the navigator's description of this slot.
    QString text(QAccessible::Text t) const override {
        const FieldNavigator* n = navigator();
        if (n == nullptr || t != QAccessible::Name) {
            return {};
        }
        return n->description(slot_);
    }
    void setText(QAccessible::Text, const QString&) override {}

    // Accessible rectangles are in screen coordinates, so the column is moved from field
    // coordinates to global ones.
    QRect rect() const override {
        if (field_ == nullptr) {
            return {};
        }
        const QRect column = FieldNavigator::slotRect(slot_, field_->height());
        return {field_->mapToGlobal(column.topLeft()), column.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    // The item is invisible under the same conditions in which FieldAccessible reports no
    // children: no navigator, inactive, no plants, or a hidden field.
    QAccessible::State state() const override {
        QAccessible::State s;
        const FieldNavigator* n = navigator();
        if (n == nullptr || !n->isActive() || !n->hasPlants() || !field_->isVisible()) {
            s.invisible = true;
            return s;
        }
        s.selectable = true;
        s.multiSelectable = true;
        s.focusable = true;
        s.selected = n->isSelected(slot_);
        // An item is focused only while the field holds the keyboard focus and the ring stands on
        // this slot.
        s.focused = field_->hasFocus() && n->focusedSlot() == slot_;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return {toggleAction(), setFocusAction()}; }
    // Both actions move the ring to this slot first. Toggle then asks for the toggle exactly as
    // Space does; set-focus gives the field the focus, and the navigator's FocusIn handling
    // announces the slot.
    void doAction(const QString& name) override {
        FieldNavigator* n = navigator();
        if (n == nullptr || !n->isActive()) {
            return;
        }
        if (name == toggleAction()) {
            n->setFocusedSlot(slot_);
            emit n->toggleRequested(slot_);
        } else if (name == setFocusAction()) {
            n->setFocusedSlot(slot_);
            field_->setFocus(Qt::OtherFocusReason);
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        return name == toggleAction() ? QStringList{QStringLiteral("Space")} : QStringList{};
    }

  private:
    FieldNavigator* navigator() const { return navigatorOf(field_); }

    QPointer<QWidget> field_;
    int slot_;
};

// The field: a list of the 20 plants while a game's plants are on show.
class FieldAccessible : public QAccessibleWidget {
  public:
    explicit FieldAccessible(QWidget* field) : QAccessibleWidget(field, QAccessible::List) {}
    // Only the slots that were ever asked for hold a registered id; a 0 means none was created.
    ~FieldAccessible() override {
        for (QAccessible::Id id : ids_) {
            if (id != 0) {
                QAccessible::deleteAccessibleInterface(id);
            }
        }
    }

    int childCount() const override {
        const FieldNavigator* n = navigator();
        return n != nullptr && n->isActive() && n->hasPlants() ? FieldNavigator::kSlots : 0;
    }
    // Children are created lazily, one per slot, with index 0 for slot 1. The id is cached in the
    // mutable ids_ so the same interface comes back on every call.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        QAccessible::Id& id = ids_[static_cast<size_t>(index)];
        if (id == 0) {
            id = QAccessible::registerAccessibleInterface(new PlantAccessible(widget(), index + 1));
        }
        return QAccessible::accessibleInterface(id);
    }
    // Only registered ids are compared, since an unregistered slot cannot be the child asked
    // about.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (ids_[static_cast<size_t>(i)] != 0 &&
                QAccessible::accessibleInterface(ids_[static_cast<size_t>(i)]) == child) {
                return i;
            }
        }
        return -1;
    }
    // The point is mapped into the field and tested against each column. For example, local x 60
    // lies in slot 2's column 38..62, so child(1) is returned.
    QAccessibleInterface* childAt(int x, int y) const override {
        if (childCount() == 0) {
            return nullptr;
        }
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int slot = 1; slot <= FieldNavigator::kSlots; ++slot) {
            if (FieldNavigator::slotRect(slot, widget()->height()).contains(local)) {
                return child(slot - 1);
            }
        }
        return nullptr;
    }
    // When the field has the focus, the focused child is the ring's slot, converted to a 0-based
    // index.
    QAccessibleInterface* focusChild() const override {
        const FieldNavigator* n = navigator();
        if (childCount() == 0 || !widget()->hasFocus()) {
            return nullptr;
        }
        return child(n->focusedSlot() - 1);
    }

  private:
    FieldNavigator* navigator() const { return navigatorOf(widget()); }

    mutable std::array<QAccessible::Id, FieldNavigator::kSlots> ids_{};
};

// Every field gets this interface: the navigator is looked up at every question, and a field
// without one is an empty list.
QAccessibleInterface* fieldFactory(const QString& className, QObject* object) {
    // The factory matches by the class name of FieldView's meta-object. Any other object gets
    // null, so Qt asks its other factories.
    if (className == QLatin1String(FieldView::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType()) {
        return new FieldAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

void installFieldAccessibility(QWidget* field) {
    // A function-local static runs its initializer once, so the factory is installed only once
    // however many fields call this.
    static const bool installed = [] {
        QAccessible::installFactory(fieldFactory);
        return true;
    }();
    (void)installed;
    // The field may have been asked for while it was being made, when it was still a plain
    // widget (a screen reader does so): that interface gives way to the field's own.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    // A non-List interface was built before the factory applied. Deleting it drops it from Qt's
    // cache, so the next query builds FieldAccessible.
    if (iface != nullptr && iface->role() != QAccessible::List) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

}  // namespace shell
