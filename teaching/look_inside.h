// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include "teaching/chromosome_drawing.h"

class QAction;
class QMainWindow;
class QMenu;

namespace game {
class GameSession;
}

namespace shell {

class PlantInsidePanel;

// Looking inside the plants of a game once it is over: the menu with the check item "Look inside
// a plant", and the panel that shows a plant. The session decides when it is allowed; then a
// right-click on a plant of the field, or a click while the item is checked, shows that plant,
// and checking the item shows the first plant of the generation that was on display at the end
// (after an all-green field the explanation covers the field). Otherwise clicks go to the game.
class LookInside : public QObject {
    Q_OBJECT
  public:
    // Adds the menu to the window's menu bar before the given menu entry.
    LookInside(QMainWindow& window, QAction* before, const game::GameSession& session,
               ChromosomeDrawing::Texts texts);

    QMenu* menu() const { return menu_; }
    QAction* item() const { return item_; }
    PlantInsidePanel* panel() const { return panel_; }

    // Takes the texts of the chosen language.
    void applyTexts();
    // After the session's controls changed: the panel goes when looking inside is over.
    void sessionChanged();
    // A click on the field at x: true when it showed a plant, so the game must not see it.
    bool takeClick(int x);
    void rightClick(int x);
    // Shows the plant in that place when it may be looked inside.
    void showPlant(int generation, int slot);

  private:
    const game::GameSession& session_;
    ChromosomeDrawing::Texts texts_;
    QMenu* menu_ = nullptr;
    QAction* item_ = nullptr;
    PlantInsidePanel* panel_ = nullptr;
};

}  // namespace shell
