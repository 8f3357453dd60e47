// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <optional>

#include "game/controls_state.h"
#include "game/field_view.h"

class QAction;
class QMenu;
class QShortcut;

namespace game {
class FieldPainter;
}

namespace shell {

class FieldNavigator;
class TForm1;

// Play for every student, in the main window: the "Colour-blind-safe flowers" item (stored in
// the player's settings file as general/colourblind, 0 or 1, and applied at start; without it
// the installation's settings give the default), the field played by
// the keyboard (see FieldNavigator; Enter presses the focused button, else, from the field or
// the explanation, Start or the next-generation button, whichever is shown), the order of the
// keyboard focus, and the accessible names of the controls and of every plant.
//
// The window tells it what the field shows: every field drawn, every marker, every clearing,
// and the controls' state.
class AccessFeatures : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kSection = "general";
    static constexpr const char* kKey = "colourblind";

    AccessFeatures(TForm1& window, game::FieldPainter& painter);
    ~AccessFeatures() override;

    // The texts of the added lines and the accessible names; again on every language change.
    void applyTexts();

    void fieldDrawn(const game::FieldView& view);
    void markerDrawn(int slot, bool selected);
    void fieldCleared();
    void controlsChanged(const game::ControlsState& state);

    QAction* colourBlindItem() const { return colourBlindItem_; }
    QMenu* viewMenu() const { return viewMenu_; }
    FieldNavigator* navigator() const { return navigator_; }
    // What a screen reader says of the plant in slot 1..20; empty when no plant is on show.
    QString plantDescription(int slot) const;

  private:
    // The menu item's handler: applies the choice, redraws the field on show, stores it.
    void colourBlindToggled(bool on);
    void apply(bool on);
    void redrawShownField();
    void enterPressed(int key);
    void describePlants();

    TForm1& window_;
    game::FieldPainter& painter_;
    FieldNavigator* navigator_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QAction* colourBlindItem_ = nullptr;
    std::array<QShortcut*, 2> enterKeys_{};

    std::optional<game::FieldView> shown_;
    std::array<bool, 21> marked_{};
    bool fieldActive_ = false;
    bool forwarding_ = false;  // an Enter key is on its way to the focused widget
};

}  // namespace shell
