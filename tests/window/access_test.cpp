// SPDX-License-Identifier: GPL-3.0-or-later
// Play for every student, in the main window's real widgets: a whole game by the keyboard
// alone, the focus ring and the order of the focus, the accessible names of the controls and
// plants, and the colour-blind-safe flowers as the menu item, the settings file and the field
// show them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <cctype>
#include <set>
#include <string>

#include "game/flower_look.h"
#include "support/modal_answerer.h"
#include "text/language_table.h"
#include "window/access_features.h"
#include "window/access_texts.h"
#include "window/field_navigator.h"
#include "window/field_view.h"
#include "window/main_window.h"
#include "window/main_window_fixture.h"

namespace {

using testing_support::ModalAnswerer;
using namespace window_testing;

constexpr int kHeight = 353;

// A program folder without the JPEG pictures (the logo; the about box's), which these tests do
// not look at. Decoding one makes the JPEG library, loaded with Qt's image plugin, use its
// thread-local storage; under AddressSanitizer that storage lies on the sanitizer's heap, and
// LeakSanitizer's reading of it at exit then fails on some builds ("Tracer caught signal 11").
struct PlainFolder : ProgramFolder {
    PlainFolder() {
        for (const char* jpeg : {"logo.jpg", "about_logo.jpg", "about_picture.jpg"}) {
            QFile::remove(file(QString::fromLatin1(jpeg)));
        }
    }
};

// The window, shown and active, so that the keyboard reaches it.
struct ActiveWindow : Window {
    explicit ActiveWindow(const ProgramFolder& folder) : Window(folder) { activate(); }
    // Makes the window the active one again after a box (the offscreen platform has no window
    // manager to do it).
    void activate() const {
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
    }
    shell::AccessFeatures& access() const { return form->access(); }
    int focusedSlot() const { return access().navigator()->focusedSlot(); }
};

// A key as the player presses it: to whichever widget has the keyboard focus. Once a dialog
// that the key opened has been answered, the main window is made the active one again, as a
// desktop's window manager does (the offscreen platform has none).
void press(Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing has the keyboard focus";
    QWidget* window = focus->window();
    QTest::keyClick(focus, key);
    if (QApplication::activeWindow() != window) {
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    }
}

// Moves the focus ring to a slot with Home and Right, and toggles it with Space.
void toggleByKeys(ActiveWindow& w, int slot) {
    press(Qt::Key_Home);
    for (int i = 1; i < slot; ++i) {
        press(Qt::Key_Right);
    }
    ASSERT_EQ(w.focusedSlot(), slot);
    press(Qt::Key_Space);
}

std::string boxes(const Shown& shown) {
    std::string all;
    for (const auto& b : shown.boxes) {
        all += b + " | ";
    }
    return all;
}

TEST(KeyboardPlay, AWholeGameByKeysAlone) {
    PlainFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    ActiveWindow w(folder);
    auto& session = w.form->session();

    // Enter starts a game; the field then has the focus.
    press(Qt::Key_Return);
    ASSERT_EQ(shown.boxes, std::vector<std::string>{"name"});
    ASSERT_TRUE(w.c().advance->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.c().PaintBox1);
    EXPECT_EQ(session.generation(), 0);

    // Enter with nothing selected: refused, as the button is.
    shown.boxes.clear();
    press(Qt::Key_Enter);
    EXPECT_EQ(shown.boxes, std::vector<std::string>{"Error: " + w.line(31)});
    EXPECT_EQ(session.generation(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w.c().PaintBox1);

    // The ring goes no further than the first and the last slot.
    press(Qt::Key_Home);
    press(Qt::Key_Left);
    EXPECT_EQ(w.focusedSlot(), 1);
    press(Qt::Key_End);
    press(Qt::Key_Right);
    EXPECT_EQ(w.focusedSlot(), 20);

    // A selects all, C clears; Space toggles the plant in the ring, twice back again.
    press(Qt::Key_A);
    EXPECT_EQ(session.selectedCount(), 20);
    EXPECT_EQ(w.c().Panel3->text().toStdString(), "20" + w.line(35));
    press(Qt::Key_C);
    EXPECT_EQ(session.selectedCount(), 0);
    toggleByKeys(w, 4);
    EXPECT_TRUE(session.isSelected(4));
    EXPECT_EQ(w.form->fieldImage().pixelColor(100, kHeight - 10), QColor(128, 0, 0));
    EXPECT_EQ(w.c().Panel3->text().toStdString(), "1" + w.line(49));
    press(Qt::Key_Space);
    EXPECT_FALSE(session.isSelected(4));
    EXPECT_EQ(session.selectedCount(), 0);

    // Three generations of selfing coloured plants.
    for (int generation = 1; generation <= 3; ++generation) {
        const auto coloured = colouredSlots(w);
        ASSERT_FALSE(coloured.empty()) << "generation " << generation - 1;
        toggleByKeys(w, coloured.front());
        if (coloured.back() != coloured.front()) {
            toggleByKeys(w, coloured.back());
        }
        shown.boxes.clear();
        press(Qt::Key_Return);
        ASSERT_EQ(session.generation(), generation) << boxes(shown);
        EXPECT_EQ(QApplication::focusWidget(), w.c().PaintBox1);
    }

    // The cross of two plants and the score.
    const auto coloured = colouredSlots(w);
    ASSERT_GE(coloured.size(), 2u);
    toggleByKeys(w, coloured.front());
    toggleByKeys(w, coloured.back());
    ASSERT_EQ(session.selectedCount(), 2);
    shown.boxes.clear();
    press(Qt::Key_Return);
    EXPECT_EQ(session.generation(), 5);
    EXPECT_TRUE(shown.contains(w.line(16))) << boxes(shown);
    EXPECT_EQ(w.c().Panel2->text(), QString::number(session.score()));

    // Space changes nothing once the game has ended; Enter closes it, and Start has the focus.
    const QImage before = w.form->fieldImage().copy();
    press(Qt::Key_Space);
    EXPECT_EQ(w.form->fieldImage(), before);
    press(Qt::Key_Return);
    EXPECT_TRUE(w.c().startbtn->isVisible());
    EXPECT_TRUE(w.c().RichEdit1->isVisible());
    EXPECT_EQ(session.populations().heldCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w.c().startbtn);
    EXPECT_EQ(w.c().PaintBox1->focusPolicy(), Qt::NoFocus);
}

// Enter on a focused button presses that button, as a keyboard user expects.
TEST(KeyboardPlay, EnterPressesTheFocusedButton) {
    PlainFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    ActiveWindow w(folder);
    press(Qt::Key_Return);
    ASSERT_EQ(w.form->session().generation(), 0);
    w.c().selall->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(w.form->session().selectedCount(), 20);
    EXPECT_EQ(w.form->session().generation(), 0);
}

// Enter while the menu bar holds the focus (as after Alt, or a menu opened and closed with
// Escape) goes to the menu bar, which opens its menu; it must not come back to the Enter keys
// of the window, without end.
TEST(KeyboardPlay, EnterOnTheFocusedMenuBarReachesTheMenuBarOnce) {
    PlainFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    ActiveWindow w(folder);
    QMenuBar* bar = w.form->menuBar();
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setFocus(Qt::ShortcutFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([bar] { return QApplication::focusWidget() == bar; }));
    int seen = 0;
    struct Counter : QObject {
        int& n;
        explicit Counter(int& count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override {
            n += e->type() == QEvent::KeyPress ? 1 : 0;
            return false;
        }
    } counter(seen);
    bar->installEventFilter(&counter);
    QTest::keyClick(bar, Qt::Key_Return);
    bar->removeEventFilter(&counter);
    EXPECT_LE(seen, 2);  // the key itself, and at most the copy handed on
    // The window's Enter keys still work afterwards.
    for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;
         popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    bar->setFocusPolicy(Qt::NoFocus);
    w.c().PaintBox1->setFocus();
    w.activate();
    press(Qt::Key_Return);
    EXPECT_EQ(w.form->session().generation(), 0);
    EXPECT_FALSE(w.c().startbtn->isVisible());
}

TEST(KeyboardPlay, TheFocusRingStandsAroundTheFocusedSlotWhileTheFieldHasTheFocus) {
    PlainFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    ActiveWindow w(folder);
    press(Qt::Key_Return);
    toggleByKeys(w, 7);
    auto seen = [&] { return w.c().PaintBox1->grab().toImage(); };
    auto ringAt = [](const QImage& image, int slot) {
        // The ring's left and right sides, half-way down the field, and its top.
        return image.pixelColor(25 * slot - 12, 200) == Qt::black &&
               image.pixelColor(25 * slot + 12, 200) == Qt::black &&
               image.pixelColor(25 * slot, 0) == Qt::black;
    };
    const QImage focused = seen();
    EXPECT_TRUE(ringAt(focused, 7));
    EXPECT_FALSE(ringAt(focused, 6));
    EXPECT_FALSE(ringAt(focused, 8));
    press(Qt::Key_Right);
    EXPECT_TRUE(ringAt(seen(), 8));
    EXPECT_FALSE(ringAt(seen(), 7));
    // The ring is drawn over the field, not into it.
    EXPECT_NE(w.form->fieldImage().pixelColor(25 * 8 - 12, 200), QColor(Qt::black));

    // A click moves the ring to the slot clicked.
    clickField(w, 25 * 15 + 3);
    EXPECT_EQ(w.focusedSlot(), 15);
    EXPECT_TRUE(ringAt(seen(), 15));

    // Without the focus, no ring.
    w.c().selall->setFocus();
    EXPECT_FALSE(ringAt(seen(), 15));
}

// The order of the focus: the button in the start's place, the field, select all, clear.
TEST(KeyboardPlay, TabGoesThroughTheButtonAndTheFieldInTheirOrder) {
    PlainFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    ActiveWindow w(folder);
    // Before a game: the explanation and Start (the selection buttons are disabled).
    w.c().startbtn->setFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.c().RichEdit1);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.c().startbtn);

    press(Qt::Key_Return);
    ASSERT_TRUE(w.c().advance->isVisible());
    const std::vector<QWidget*> order = {w.c().selall, w.c().BitBtn1, w.c().advance,
                                         w.c().PaintBox1};
    ASSERT_EQ(QApplication::focusWidget(), w.c().PaintBox1);
    for (QWidget* next : order) {
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), w.c().advance);
    // The refresh button, as a tool button, never takes the focus.
    EXPECT_EQ(w.c().refreshbtn->focusPolicy(), Qt::NoFocus);
}

QAccessibleInterface* accessible(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(iface, nullptr);
    return iface;
}

std::string colourWord(genetics::FlowerColour colour) {
    const char* words[] = {"green", "red", "yellow", "orange"};
    return words[static_cast<int>(colour)];
}

TEST(AccessibleNames, EveryPlantIsNamedWithItsLengthColourAndSelection) {
    PlainFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    ActiveWindow w(folder);
    QAccessibleInterface* field = accessible(w.c().PaintBox1);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->role(), QAccessible::List);
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Field of plants"));
    EXPECT_TRUE(field->text(QAccessible::Description).contains(QStringLiteral("Space")));
    EXPECT_EQ(field->childCount(), 0);  // no game: no plants

    press(Qt::Key_Return);
    ASSERT_EQ(field->childCount(), 20);
    const auto& session = w.form->session();
    const auto& table = session.populations();
    for (int slot = 1; slot <= 20; ++slot) {
        QAccessibleInterface* plant = field->child(slot - 1);
        ASSERT_NE(plant, nullptr);
        EXPECT_EQ(plant->role(), QAccessible::ListItem);
        EXPECT_EQ(plant->parent(), field);
        EXPECT_EQ(field->indexOfChild(plant), slot - 1);
        const auto& result = session.plantResults()[slot];
        const std::string expected = "plant " + std::string(table.at(0, slot).name()) +
                                     ", length " + std::to_string(result.length) + ", " +
                                     colourWord(result.colour) + ", not selected";
        EXPECT_EQ(plant->text(QAccessible::Name).toStdString(), expected);
        EXPECT_FALSE(plant->state().selected);
    }

    // Space on slot 3: it is selected, and focused.
    toggleByKeys(w, 3);
    QAccessibleInterface* third = field->child(2);
    EXPECT_TRUE(third->text(QAccessible::Name).endsWith(QStringLiteral(", selected")));
    EXPECT_TRUE(third->state().selected);
    EXPECT_TRUE(third->state().focused);
    EXPECT_EQ(field->focusChild(), third);
    EXPECT_FALSE(field->child(3)->state().focused);

    // The toggle action of a plant is the click's toggle.
    auto* action = field->child(9)->actionInterface();
    ASSERT_NE(action, nullptr);
    action->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(session.isSelected(10));
    EXPECT_EQ(w.focusedSlot(), 10);
    EXPECT_EQ(session.selectedCount(), 2);

    // Select all, as the markers show it.
    press(Qt::Key_A);
    for (int slot = 1; slot <= 20; ++slot) {
        EXPECT_TRUE(field->child(slot - 1)->state().selected) << slot;
    }
}

// A screen reader may ask for the field as soon as it is made, before the window has attached
// its navigator: once the navigator is there, the field's interface is the list of plants.
TEST(AccessibleNames, TheFieldAskedForEarlyListsItsPlantsOnceThereAreAny) {
    QWidget panel;
    auto* field = new shell::FieldView(QSize(584, kHeight), &panel);
    panel.show();
    ASSERT_NE(QAccessible::queryAccessibleInterface(field), nullptr);

    auto* navigator = new shell::FieldNavigator(field);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    navigator->setActive(true);
    EXPECT_EQ(list->childCount(), 0);  // no plants yet
    for (int slot = 1; slot <= 20; ++slot) {
        navigator->setPlant(slot, QStringLiteral("plant %1").arg(slot), slot == 2);
    }
    ASSERT_EQ(list->childCount(), 20);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("plant 2"));
    EXPECT_TRUE(list->child(1)->state().selected);
    EXPECT_FALSE(list->child(0)->state().selected);
    navigator->setActive(false);
    EXPECT_EQ(list->childCount(), 0);
}

TEST(AccessibleNames, TheControlsAreNamedAndTheNamesFollowTheLanguage) {
    PlainFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    ActiveWindow w(folder);
    EXPECT_EQ(accessible(w.c().refreshbtn)->text(QAccessible::Name),
              QStringLiteral("Redraw the field"));
    EXPECT_EQ(accessible(w.c().selall)->text(QAccessible::Name).toStdString(), w.line(48));
    EXPECT_EQ(accessible(w.c().BitBtn1)->text(QAccessible::Name).toStdString(), w.line(43));
    EXPECT_EQ(accessible(w.c().Label6)->text(QAccessible::Description).toStdString(), w.line(46));
    EXPECT_EQ(w.access().colourBlindItem()->text(), QStringLiteral("&Colour-blind-safe flowers"));
    EXPECT_EQ(w.access().viewMenu()->title(), QStringLiteral("&View"));

    press(Qt::Key_Return);
    w.form->changeLanguage(QStringLiteral("de_"));
    EXPECT_EQ(accessible(w.c().refreshbtn)->text(QAccessible::Name),
              QStringLiteral("Feld neu zeichnen"));
    EXPECT_EQ(w.access().colourBlindItem()->text(), QStringLiteral("Blumen für &Farbenblinde"));
    QAccessibleInterface* field = accessible(w.c().PaintBox1);
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Feld mit Pflanzen"));
    ASSERT_EQ(field->childCount(), 20);
    EXPECT_TRUE(field->child(0)->text(QAccessible::Name).startsWith(QStringLiteral("Pflanze ")));
    EXPECT_TRUE(field->child(0)->text(QAccessible::Name).contains(QStringLiteral(", Länge ")));
}

// A language file without the added lines: the English ones stand in.
TEST(AccessibleNames, ALanguageFileWithoutTheAddedLinesShowsTheEnglishOnes) {
    PlainFolder folder;
    {
        QFile file(folder.file(QStringLiteral("fr_lang.txt")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int n = 0; n < 54; ++n) {
            file.write(lines[n] + '\n');
        }
    }
    folder.writeSettings("[general]\r\nlanguage=fr_\r\n");
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    EXPECT_EQ(w.form->access().colourBlindItem()->text(),
              QStringLiteral("&Colour-blind-safe flowers"));
    EXPECT_TRUE(shown.boxes.empty()) << boxes(shown);
}

// The top dot of the plant in a slot, seen on the field: the colour at its middle and at its
// right side (the ring of a green flower is empty in the middle).
struct TopDot {
    QColor middle;
    QColor side;
};

TopDot topDot(const ActiveWindow& w, int slot) {
    const int top = kHeight - 40 - w.form->session().plantResults()[slot].length;
    const QImage& field = w.form->fieldImage();
    return {field.pixelColor(25 * slot - 1, top - 1), field.pixelColor(25 * slot + 1, top - 1)};
}

QColor qcolour(genetics::Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

TEST(ColourBlindSafeFlowers, TheItemRedrawsTheFieldWithShapesAndIsStored) {
    PlainFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    ActiveWindow w(folder);
    QAction* item = w.access().colourBlindItem();
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());

    press(Qt::Key_Return);
    toggleByKeys(w, 5);
    const QImage ordinary = w.form->fieldImage().copy();
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(w.form->settings().readInteger("general", "colourblind", -1), 1);
    EXPECT_TRUE(shown.boxes.size() == 1) << boxes(shown);  // the name only: nothing refused

    const auto& results = w.form->session().plantResults();
    for (int slot = 1; slot <= 20; ++slot) {
        const auto look = game::colourBlindSafeFlowerLook(results[slot].colour);
        const TopDot dot = topDot(w, slot);
        EXPECT_EQ(dot.side, qcolour(look.colour)) << slot;
        EXPECT_EQ(dot.middle == qcolour(look.colour), look.mark != game::FlowerMark::Ring) << slot;
    }
    // The selection is still shown, as a navy dot that no dark red flower can be taken for,
    // and nothing of the game changed.
    EXPECT_EQ(w.form->fieldImage().pixelColor(125, kHeight - 10), QColor(0, 0, 128));
    EXPECT_TRUE(w.form->session().isSelected(5));
    EXPECT_EQ(w.form->session().selectedCount(), 1);

    // Off again: the field as it was.
    item->trigger();
    EXPECT_EQ(w.form->settings().readInteger("general", "colourblind", -1), 0);
    EXPECT_EQ(w.form->fieldImage(), ordinary);
}

TEST(ColourBlindSafeFlowers, TheStoredChoiceHoldsFromTheStart) {
    PlainFolder folder;
    folder.writeSettings("[general]\r\ncolourblind=1\r\n");
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    ActiveWindow w(folder);
    EXPECT_TRUE(w.access().colourBlindItem()->isChecked());
    press(Qt::Key_Return);
    const auto& results = w.form->session().plantResults();
    for (int slot = 1; slot <= 20; ++slot) {
        EXPECT_EQ(topDot(w, slot).side,
                  qcolour(game::colourBlindSafeFlowerLook(results[slot].colour).colour))
            << slot;
    }
    // A language change keeps it.
    w.form->changeLanguage(QStringLiteral("nl_"));
    EXPECT_TRUE(w.access().colourBlindItem()->isChecked());
}

TEST(ColourBlindSafeFlowers, OnlyOneIsStoredAsOn) {
    for (const char* value : {"0", "2", "yes", ""}) {
        PlainFolder folder;
        folder.writeSettings(QByteArray("[general]\r\ncolourblind=") + value + "\r\n");
        Shown shown;
        ModalAnswerer answerer(answerAll(shown));
        Window w(folder);
        EXPECT_FALSE(w.form->access().colourBlindItem()->isChecked()) << value;
    }
}

TEST(ColourBlindSafeFlowers, ARefusedWriteIsReportedAndTheChoiceHoldsForThisRun) {
    PlainFolder folder;
    folder.writeSettings("[general]\r\nlanguage=en_\r\n");
    const QString ini = folder.file(QStringLiteral("brixel.ini"));
    ASSERT_EQ(::chmod(ini.toLocal8Bit().constData(), 0444), 0);
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    ActiveWindow w(folder);
    w.access().colourBlindItem()->trigger();
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_EQ(shown.boxes[0],
              w.line(1) + ": Unable to write to " + folder.path().toStdString() + "brixel.ini");
    EXPECT_TRUE(w.access().colourBlindItem()->isChecked());
    EXPECT_EQ(w.form->settings().readInteger("general", "colourblind", -1), -1);
    w.activate();
    press(Qt::Key_Return);
    const auto& results = w.form->session().plantResults();
    EXPECT_EQ(topDot(w, 1).side,
              qcolour(game::colourBlindSafeFlowerLook(results[1].colour).colour));
}

// The added lines in every shipped language: all there, translated, the plant's sentence with
// its four places, and the new menu's access key free in that language's menu bar.
TEST(AccessTexts, EveryLanguageHasTheLinesWithAFreeAccessKey) {
    using namespace shell::access_line;
    auto accessKey = [](const std::string& text) {
        const auto at = text.find('&');
        return at == std::string::npos || at + 1 >= text.size()
                   ? '\0'
                   : static_cast<char>(std::tolower(static_cast<unsigned char>(text[at + 1])));
    };
    shell::LanguageTable english;
    english.load(BRIXEL_PROGRAM_DIR "/en_lang.txt");
    for (const char* prefix : {"en_", "nl_", "de_", "fr_", "es_"}) {
        shell::LanguageTable table;
        table.load(std::string(BRIXEL_PROGRAM_DIR "/") + prefix + "lang.txt");
        auto line = [&](int offset) { return table.lineAt(shell::kAccessFirstLine + offset); };
        ASSERT_GE(table.lineCount(), shell::kAccessFirstLine + kRedraw + 1) << prefix;
        for (int offset = 0; offset <= kRedraw; ++offset) {
            EXPECT_FALSE(line(offset).empty()) << prefix << " " << offset;
        }
        for (const char* place : {"%1", "%2", "%3", "%4"}) {
            EXPECT_NE(line(kPlant).find(place), std::string::npos) << prefix << " " << place;
        }
        std::set<char> menuBar = {
            'o', 'l', 'g', 'a', accessKey(table.lineAt(44)), accessKey(table.lineAt(45))};
        const char viewKey = accessKey(line(kViewMenu));
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(viewKey))) << prefix;
        EXPECT_EQ(menuBar.count(viewKey), 0u) << prefix << ": " << line(kViewMenu);
        EXPECT_NE(accessKey(line(kColourBlindItem)), '\0') << prefix;
        if (std::string(prefix) != "en_") {
            int own = 0;
            for (int offset = 0; offset <= kRedraw; ++offset) {
                own += line(offset) != english.lineAt(shell::kAccessFirstLine + offset) ? 1 : 0;
            }
            EXPECT_GE(own, 10) << prefix << " says too little of its own";
        }
    }
}

}  // namespace
