// SPDX-License-Identifier: GPL-3.0-or-later
#include "teaching/look_inside.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "game/field_slot.h"
#include "game/game_session.h"
#include "teaching/look_inside_texts.h"
#include "teaching/plant_inside_panel.h"

namespace shell {

LookInside::LookInside(QMainWindow& window, QAction* before, const game::GameSession& session,
                       ChromosomeDrawing::Texts texts)
    : QObject(&window), session_(session), texts_(std::move(texts)) {
    // The menu, the panel and this object are all parented to the window, so the window owns and
    // deletes them.
    menu_ = new QMenu(&window);
    menu_->setObjectName(QStringLiteral("LookInsideMenu"));
    window.menuBar()->insertMenu(before, menu_);
    // The texts start empty and are filled in by applyTexts.
    item_ = menu_->addAction(QString());
    item_->setObjectName(QStringLiteral("lookInside1"));
    item_->setCheckable(true);
    panel_ = new PlantInsidePanel(texts_, &window);
    panel_->hide();

    connect(item_, &QAction::toggled, this, [this](bool checked) {
        // Unchecking does nothing, and the panel stays open until sessionChanged hides it.
        if (checked && session_.canLookInside()) {
            showPlant(session_.lookInsideGeneration(), 1);
        }
    });
    // Pedigree links and arrow buttons come back through showPlant, which asks the session again
    // for that place.
    connect(panel_, &PlantInsidePanel::plantChosen, this, &LookInside::showPlant);
}

void LookInside::applyTexts() {
    menu_->setTitle(texts_(look_inside_line::kMenu));
    item_->setText(texts_(look_inside_line::kMenuItem));
    panel_->retranslate();
}

void LookInside::sessionChanged() {
    if (!session_.canLookInside()) {
        panel_->hide();
    }
}

bool LookInside::takeClick(int x) {
    if (!item_->isChecked() || !session_.canLookInside()) {
        return false;
    }
    // Slot 0 means x hit no plant. The click is still consumed while looking inside is active and
    // the item is checked.
    const int slot = game::slotAtX(x);
    if (slot != 0) {
        showPlant(session_.lookInsideGeneration(), slot);
    }
    return true;
}

void LookInside::rightClick(int x) {
    // Unlike takeClick, this works whether or not the item is checked.
    if (!session_.canLookInside()) {
        return;
    }
    const int slot = game::slotAtX(x);
    if (slot != 0) {
        showPlant(session_.lookInsideGeneration(), slot);
    }
}

void LookInside::showPlant(int generation, int slot) {
    const auto inspection = session_.lookInside(generation, slot);
    // When the session returns no inspection for the place, the panel keeps whatever it showed
    // before.
    if (!inspection) {
        return;
    }
    panel_->showPlant(*inspection);
    panel_->show();
    panel_->raise();
}

}  // namespace shell
