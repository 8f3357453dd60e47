// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_window_layout.h"

#include <QAction>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolButton>

#include "window/design_font.h"
#include "window/field_view.h"
#include "window/picture_files.h"

namespace shell {
namespace {

using game::designFont;

// Copies the widget's own palette, changes the one role and sets it back, so every other colour of
// the widget stays as it was.
void colour(QWidget* w, QPalette::ColorRole role, QColor c) {
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

// Makes a label owned by parent, with its object name, place, font, alignment and text colour;
// callers that pass only the font get black text aligned to the top left.
QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry,
              const QFont& font, QColor textColour = Qt::black,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setFont(font);
    l->setAlignment(align);
    colour(l, QPalette::WindowText, textColour);
    return l;
}

// A horizontal raised line: the bevels that split the score panel into its parts.
QFrame* raisedLine(QWidget* parent, const char* name, QRect geometry) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setGeometry(geometry);
    line->setFrameStyle(QFrame::HLine | QFrame::Raised);
    return line;
}

// Every push button gets an Arial font of the given size and 20×20 icons, the same icon size as
// the refresh tool button.
QPushButton* button(QWidget* parent, const char* name, const QString& text, QRect geometry,
                    int fontSize, const QIcon& icon) {
    auto* b = new QPushButton(icon, text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    b->setFont(designFont("Arial", fontSize));
    b->setIconSize(QSize(20, 20));
    return b;
}

// Adds an action to the menu; the object name lets the item be found by name, and checkable items
// start with the given check mark.
QAction* item(QMenu* menu, const char* name, const QString& text, bool checkable = false,
              bool checked = false, const QIcon& icon = {}) {
    auto* a = menu->addAction(icon, text);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    a->setChecked(checked);
    return a;
}

}  // namespace

// Every widget is made a child of the window, or of a widget inside it, so Qt deletes them with
// the window; the returned struct only points at them.
MainWindowControls buildMainWindowLayout(QMainWindow& window, const QString& dir) {
    MainWindowControls c;
    window.setObjectName(QStringLiteral("TForm1"));
    window.setWindowTitle(QStringLiteral("het brixel-spel"));
    window.setWindowIcon(svgIconFromFile(dir + QStringLiteral("icon.svg")));
    // The flags list the title, system menu, minimise and close hints and no maximise hint; with
    // the fixed-size central widget, the layout's coordinates stay where they are placed.
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window.setFont(designFont("System", 13));

    auto* central = new QWidget(&window);
    central->setObjectName(QStringLiteral("client"));
    // The parts fit this size: the field panel is 601 wide and the score panel starts at x 600 and
    // is 108 wide (to 708); the buttons start at y 364, and the status line runs from y 400 for 25
    // pixels, to 425.
    central->setFixedSize(714, 425);
    window.setCentralWidget(central);

    // The field, with the generation title over it and the explanation covering it.
    c.Panel1 = new QFrame(central);
    c.Panel1->setObjectName(QStringLiteral("Panel1"));
    c.Panel1->setGeometry(0, 0, 601, 361);
    c.Panel1->setAutoFillBackground(true);
    colour(c.Panel1, QPalette::Window, QColor(250, 255, 250));
    const QFont panel1Font = designFont("Times New Roman", 37);

    // 584 wide at x 9 inside the 601-wide panel leaves 9 pixels on the left and 8 on the right.
    c.PaintBox1 = new FieldView(QSize(584, 353), c.Panel1);
    c.PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    c.PaintBox1->move(9, 0);
    c.PaintBox1->setToolTip(QStringLiteral("Druk op Start om te beginnen"));

    c.Label9 = label(c.Panel1, "Label9", QStringLiteral("Label9"), {121, 25, 100, 42}, panel1Font,
                     QColor(128, 128, 128));
    // Label9 is made after the field, so it lies on top of it; letting mouse events through keeps
    // clicks on the title reaching the field below.
    c.Label9->setAttribute(Qt::WA_TransparentForMouseEvents);
    // adjustSize replaces the 100×42 of the geometry with the size of the text, keeping the
    // position 121, 25.
    c.Label9->adjustSize();

    // Made last in Panel1, so it lies above the field and the title; at 1, 1 with 599×359 it
    // leaves a one-pixel edge of the 601×361 panel showing.
    c.RichEdit1 = new QTextBrowser(c.Panel1);
    c.RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    c.RichEdit1->setGeometry(1, 1, 599, 359);
    c.RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With link opening off, a click on a link leaves the shown text in place and only emits
    // anchorClicked.
    c.RichEdit1->setOpenLinks(false);

    // The score panel.
    c.Panel2 = new QLabel(QStringLiteral("0000"), central);
    c.Panel2->setObjectName(QStringLiteral("Panel2"));
    c.Panel2->setGeometry(600, 0, 108, 361);
    c.Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    c.Panel2->setAlignment(Qt::AlignCenter);
    c.Panel2->setFont(designFont("Arial", 13));

    // A white sunken box at the top of the score panel that holds the logo and the team's name.
    auto* panel4 = new QFrame(c.Panel2);
    panel4->setObjectName(QStringLiteral("Panel4"));
    panel4->setGeometry(8, 4, 90, 129);
    panel4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel4->setAutoFillBackground(true);
    colour(panel4, QPalette::Window, Qt::white);

    c.Image1 = new QLabel(panel4);
    c.Image1->setObjectName(QStringLiteral("Image1"));
    c.Image1->setPixmap(pixmapFromFile(dir + QStringLiteral("logo.jpg")));
    c.Image1->move(17, 10);
    c.Image1->adjustSize();
    // The pointing-hand cursor marks the logo as something to click.
    c.Image1->setCursor(Qt::PointingHandCursor);

    c.Label5 = label(panel4, "Label5", QStringLiteral("The Brixel team"), {4, 73, 85, 42},
                     designFont("Arial", 11), QColor(0, 128, 128), Qt::AlignHCenter | Qt::AlignTop);
    c.Label5->setWordWrap(true);

    raisedLine(c.Panel2, "Bevel1", {10, 136, 90, 3});
    c.Label1 = label(c.Panel2, "Label1", QStringLiteral("Score:"), {28, 137, 60, 22},
                     designFont("Times New Roman", 19, {.bold = true}), QColor(0, 0, 255));
    raisedLine(c.Panel2, "Bevel3", {10, 193, 90, 2});
    c.Label2 = label(c.Panel2, "Label2", QStringLiteral("Plantlengte"), {24, 201, 80, 15},
                     designFont("Arial", 12));
    c.Label6 = label(c.Panel2, "Label6", QStringLiteral("100 ± 0.0"), {4, 217, 100, 16},
                     designFont("Arial", 13), Qt::black, Qt::AlignHCenter | Qt::AlignTop);
    c.Label7 = label(c.Panel2, "Label7", QStringLiteral("Max. lengte ras:"), {9, 240, 95, 15},
                     designFont("Arial", 12));
    c.Label8 = label(c.Panel2, "Label8", QStringLiteral("180"), {4, 256, 100, 16},
                     designFont("Arial", 13), Qt::black, Qt::AlignHCenter | Qt::AlignTop);
    raisedLine(c.Panel2, "Bevel2", {10, 283, 90, 3});
    c.Label3 = label(c.Panel2, "Label3", QStringLiteral("High:00000"), {16, 297, 88, 15},
                     designFont("Arial", 12), QColor(0, 0, 128));
    c.Label4 = label(c.Panel2, "Label4", QStringLiteral("by: anoniem"), {16, 319, 88, 15},
                     designFont("Arial", 12), QColor(0, 0, 128));

    // The buttons under the field.
    c.BitBtn1 = button(central, "BitBtn1", QStringLiteral("Wis selectie"), {13, 364, 137, 33}, 15,
                       svgIconFromFile(dir + QStringLiteral("glyph_clear.svg")));
    c.selall = button(central, "selall", QStringLiteral("Selecteer alles"), {169, 364, 136, 33}, 15,
                      svgIconFromFile(dir + QStringLiteral("glyph_selall.svg")));
    c.refreshbtn = new QToolButton(central);
    c.refreshbtn->setObjectName(QStringLiteral("refreshbtn"));
    c.refreshbtn->setGeometry(328, 364, 33, 33);
    c.refreshbtn->setIcon(svgIconFromFile(dir + QStringLiteral("glyph_refresh.svg")));
    c.refreshbtn->setIconSize(QSize(20, 20));
    // With no focus, the refresh button stays out of the keyboard's tab chain set below.
    c.refreshbtn->setFocusPolicy(Qt::NoFocus);
    c.refreshbtn->setToolTip(QStringLiteral("redraw"));
    // advance and startbtn have the same place, 393, 364, 176×33; advance is hidden below, so at
    // first only the Start button shows in that spot.
    c.advance =
        button(central, "advance", QStringLiteral("volgende generatie"), {393, 364, 176, 33}, 13,
               svgIconFromFile(dir + QStringLiteral("glyph_advance.svg")));
    c.startbtn = button(central, "startbtn", QStringLiteral(" &Start!"), {393, 364, 176, 33}, 15,
                        svgIconFromFile(dir + QStringLiteral("glyph_start.svg")));
    // These three start disabled; nothing in this function enables them.
    c.BitBtn1->setEnabled(false);
    c.selall->setEnabled(false);
    c.refreshbtn->setEnabled(false);
    c.advance->hide();

    // The status line spans the whole width under the buttons; its indent keeps the text 4 pixels
    // off the sunken frame.
    c.Panel3 = label(central, "Panel3", QString(), {0, 400, 714, 25}, designFont("Arial", 15),
                     Qt::black, Qt::AlignLeft | Qt::AlignVCenter);
    c.Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    c.Panel3->setIndent(4);

    // The tab order runs advance, startbtn, selall, BitBtn1; the two buttons that share a place
    // come first.
    QWidget::setTabOrder(c.advance, c.startbtn);
    QWidget::setTabOrder(c.startbtn, c.selall);
    QWidget::setTabOrder(c.selall, c.BitBtn1);

    // The main menu.
    QMenuBar* bar = window.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The score list, the explanation and About are actions on the menu bar itself, so a click
    // triggers them without opening a menu.
    c.highscore1 = bar->addAction(QStringLiteral("&Scorelijst"));
    c.highscore1->setObjectName(QStringLiteral("highscore1"));
    c.uitleg1 = bar->addAction(QStringLiteral("  &Uitleg in 't kort..    "));
    c.uitleg1->setObjectName(QStringLiteral("uitleg1"));
    c.Sound1 = bar->addMenu(QStringLiteral("S&ound"));
    c.Sound1->setObjectName(QStringLiteral("Sound1"));
    // This function puts the two sound items in no action group, so checking one does not uncheck
    // the other by itself; Soundcard starts checked.
    c.nosound1 = item(c.Sound1, "nosound1", QStringLiteral("no sound"), true, false);
    c.Soundcard1 = item(c.Sound1, "Soundcard1", QStringLiteral("Soundcard"), true, true);
    c.Level1 = bar->addMenu(QStringLiteral(" &Level"));
    c.Level1->setObjectName(QStringLiteral("Level1"));
    // The level items are not grouped here either; Level 1 starts checked.
    c.Level_1 = item(c.Level1, "Level_1", QStringLiteral("Level 1"), true, true);
    c.level_2 = item(c.Level1, "level_2", QStringLiteral("Level 2"), true, false);
    c.level_3 = item(c.Level1, "level_3", QStringLiteral("Level 3"), true, false);
    c.Language = bar->addMenu(QStringLiteral("Lan&guage"));
    c.Language->setObjectName(QStringLiteral("Language"));
    // Captures dir by reference; it is used only while this function runs.
    auto flag = [&](const char* f) { return svgIconFromFile(dir + QString::fromLatin1(f)); };
    c.Nederlands = item(c.Language, "Nederlands", QStringLiteral("Nederlands"), true, false,
                        flag("flag_nl.svg"));
    c.English =
        item(c.Language, "English", QStringLiteral("English"), true, true, flag("flag_en.svg"));
    c.Deutsch =
        item(c.Language, "Deutsch", QStringLiteral("Deutsch"), true, false, flag("flag_de.svg"));
    c.Espanol =
        item(c.Language, "Espanol", QStringLiteral("Español"), true, false, flag("flag_es.svg"));
    c.Francais =
        item(c.Language, "Francais", QStringLiteral("Francais"), true, false, flag("flag_fr.svg"));
    c.About1 = bar->addAction(QStringLiteral("  &About.."));
    c.About1->setObjectName(QStringLiteral("About1"));

    window.move(127, 113);
    // adjustSize fits the window to its fixed-size central widget plus the menu bar.
    window.adjustSize();
    return c;
}

}  // namespace shell
