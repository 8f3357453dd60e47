// SPDX-License-Identifier: GPL-3.0-or-later
// Looking inside plants through the main window: only once a game is over, by a right-click or
// the checked menu item, and gone at the next start.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "support/modal_answerer.h"
#include "teaching/look_inside.h"
#include "teaching/look_inside_texts.h"
#include "teaching/plant_inside_panel.h"
#include "window/main_window_fixture.h"

namespace {

using testing_support::ModalAnswerer;
using namespace window_testing;
namespace line = shell::look_inside_line;

void rightClickField(Window& w, int x) {
    QTest::mouseClick(w.c().PaintBox1, Qt::RightButton, {}, QPoint(x, 200));
}

// Plays from generation 0, with nothing selected, to the hybrids, selfing and crossing red
// plants, so no field turns green.
void playToTheEnd(Window& w) {
    for (int generation = 1; generation <= 4; ++generation) {
        const auto coloured = colouredSlots(w);
        ASSERT_GE(coloured.size(), 2u);
        clickField(w, 25 * coloured.front());
        clickField(w, 25 * coloured.back());
        QTest::mouseClick(w.c().advance, Qt::LeftButton);
    }
    ASSERT_EQ(w.form->session().generation(), 5);
}

QString added(Window& w, int offset) {
    return w.form->addedText(shell::kLookInsideFirstLine + offset);
}

TEST(LookInsideWindow, OnlyAfterTheGameAndUntilTheNextStart) {
    ProgramFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    shell::LookInside& look = w.form->lookInside();
    shell::PlantInsidePanel& panel = *look.panel();
    auto& session = w.form->session();
    EXPECT_EQ(look.menu()->title(), added(w, line::kMenu));
    EXPECT_EQ(look.item()->text(), added(w, line::kMenuItem));
    EXPECT_EQ(look.item()->text(), QStringLiteral("Look inside a plant"));

    // During a game a right-click selects as it always did, and nothing opens.
    QTest::mouseClick(w.c().startbtn, Qt::LeftButton);
    rightClickField(w, 25 * 3);
    EXPECT_TRUE(session.isSelected(3));
    EXPECT_FALSE(panel.isVisible());
    look.item()->setChecked(true);
    clickField(w, 25 * 3);
    EXPECT_FALSE(session.isSelected(3)) << "the checked item leaves the game's clicks alone";
    EXPECT_FALSE(panel.isVisible());
    look.item()->setChecked(false);
    ASSERT_EQ(session.selectedCount(), 0);
    playToTheEnd(w);

    // The game has ended: a right-click shows that hybrid.
    const QImage field = w.form->fieldImage().copy();
    rightClickField(w, 25 * 7);
    ASSERT_TRUE(panel.isVisible());
    ASSERT_TRUE(panel.plant().has_value());
    EXPECT_EQ(panel.plant()->name, "H-7");
    EXPECT_EQ(panel.windowTitle(), added(w, line::kWindowTitle).arg("H-7"));
    EXPECT_TRUE(panel.reasonsText().contains(added(w, line::kLengthRule)));
    EXPECT_TRUE(panel.pedigreeText().startsWith(added(w, line::kCross)));
    EXPECT_EQ(w.form->fieldImage(), field) << "the field is left as it was";

    // A parent of the pedigree, by its link.
    const genetics::PlantPlace parent = session.populations().parentsAt(4, 7).firstHalf.value();
    emit panel.pedigreeLabel()->linkActivated(
        QStringLiteral("plant:%1:%2").arg(parent.generation).arg(parent.slot));
    EXPECT_EQ(panel.plant()->place, parent);

    // With the item checked a left click shows the plant clicked.
    look.item()->setChecked(true);
    clickField(w, 25 * 12);
    EXPECT_EQ(panel.plant()->name, "H-12");

    // The game closes: its plants can still be looked at, through the menu.
    QTest::mouseClick(w.c().advance, Qt::LeftButton);
    EXPECT_TRUE(w.c().startbtn->isVisible());
    EXPECT_EQ(session.populations().heldCount(), 0);
    EXPECT_TRUE(panel.isVisible());
    panel.hide();
    look.item()->setChecked(false);
    look.item()->setChecked(true);
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.plant()->name, "H-1");

    // A language change retells it in the new language.
    w.c().Deutsch->trigger();
    EXPECT_EQ(look.menu()->title(), QStringLiteral("&Pflanzen"));
    EXPECT_TRUE(panel.reasonsText().contains(QStringLiteral("Länge")));

    // The next start ends it.
    QTest::mouseClick(w.c().startbtn, Qt::LeftButton);
    EXPECT_FALSE(panel.isVisible());
    rightClickField(w, 25 * 7);
    EXPECT_FALSE(panel.isVisible());
}

}  // namespace
