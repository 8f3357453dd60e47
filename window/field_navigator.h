// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

class QWidget;

namespace shell {

class FieldView;
class FocusRing;

// The field as the keyboard and a screen reader go through it. While a game's field is on show
// the field takes the keyboard focus; a focus ring then stands around one of the 20 slots.
// Left and Right (Home and End) move the ring, Space asks for the plant in it to be toggled,
// A for all plants to be selected, C for the selection to be cleared. A click on a slot moves
// the ring there. Per slot the navigator also holds what a screen reader says of the plant and
// whether its marker shows it selected; the field's accessible interface reads them.
class FieldNavigator : public QObject {
    Q_OBJECT
  public:
    static constexpr int kSlots = 20;

    // Attaches itself to the field (as its child); the field takes no focus until activated.
    explicit FieldNavigator(FieldView* field);
    ~FieldNavigator() override;

    // The field for the keyboard: on while a game's plants are on show. Turning it off takes
    // the focus away from the field.
    void setActive(bool active);
    bool isActive() const { return active_; }

    // The slot in the focus ring, 1..20.
    int focusedSlot() const { return slot_; }
    void setFocusedSlot(int slot);

    // What a screen reader says of the plant in slot 1..20, and whether it is selected.
    void setPlant(int slot, const QString& description, bool selected);
    QString description(int slot) const;
    bool isSelected(int slot) const;
    // No plants on the field.
    void clearPlants();
    bool hasPlants() const { return hasPlants_; }

    // The slot's column on the field, in the field's coordinates.
    static QRect slotRect(int slot, int fieldHeight);

    FieldView* field() const;

  signals:
    void toggleRequested(int slot);
    void selectAllRequested();
    void clearRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool keyPressed(int key, Qt::KeyboardModifiers modifiers);
    void announceFocus() const;

    QPointer<FieldView> field_;
    FocusRing* ring_ = nullptr;
    bool active_ = false;
    int slot_ = 1;
    bool hasPlants_ = false;
    std::array<QString, kSlots + 1> descriptions_;
    std::array<bool, kSlots + 1> selected_{};
};

}  // namespace shell
