// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/score_dialog.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include "window/design_font.h"
#include "window/text_fit.h"

namespace scores {
namespace {

using game::designFont;

// Cell colours: orange for row 0 and column 0, cream for the rest, maroon text; selectRow restores
// the same ones.
const QColor kCream(255, 251, 240);
const QColor kOrange(255, 153, 51);
const QColor kMaroon(128, 0, 0);

// Makes an italic heading label owned by parent; adjustSize sizes it to its text, so only a
// position is needed.
void heading(QWidget* parent, const char* name, const QString& text, QPoint at, int size,
             QColor colour) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(designFont("Arial", size, {.italic = true}));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->move(at);
    l->adjustSize();
}

}  // namespace

// The dialog has a fixed size, so every child is placed at fixed pixel coordinates.
Tscoreform::Tscoreform(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tscoreform"));
    setWindowTitle(QStringLiteral("Highscores"));
    setFixedSize(584, 483);
    setFont(designFont("Tahoma", 11, {.bold = true}));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(192, 220, 192));
    setPalette(background);

    // The sunken bevel frames the grid: the grid sits 8 px inside it on every side (16 = 8 + 8,
    // 441 = 457 - 16).
    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setGeometry(8, 8, 457, 305);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    StringGrid1_ = new QTableWidget(kRows, kColumns, this);
    StringGrid1_->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1_->setGeometry(16, 16, 441, 289);
    StringGrid1_->horizontalHeader()->hide();
    StringGrid1_->verticalHeader()->hide();
    StringGrid1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid only shows text: no editing, no selection, no focus.
    StringGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1_->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1_->setFont(designFont("MS Sans Serif", 11, {.bold = true}));
    StringGrid1_->setFocusPolicy(Qt::NoFocus);
    const int widths[kColumns] = {64, 57, 54, 47, 143, 145};
    for (int c = 0; c < kColumns; ++c) {
        StringGrid1_->setColumnWidth(c, widths[c]);
    }
    for (int r = 0; r < kRows; ++r) {
        // Row 1 is 26 px high, the rest 24 px: 24 + 26 + 9 × 24 = 266 px, within the grid's 289.
        StringGrid1_->setRowHeight(r, r == 0 ? 24 : r == 1 ? 26 : 24);
        for (int c = 0; c < kColumns; ++c) {
            // Every cell gets an item here, so item(r, c) in showCells, selectRow and cellText
            // always finds one for rows 0..10 and columns 0..5.
            auto* item = new QTableWidgetItem;
            const bool fixed = r == 0 || c == 0;
            item->setBackground(fixed ? kOrange : kCream);
            item->setForeground(kMaroon);
            // Enabled only: the item can be neither selected nor edited.
            item->setFlags(Qt::ItemIsEnabled);
            StringGrid1_->setItem(r, c, item);
        }
    }

    onlinelabel_ = new QLabel(this);
    onlinelabel_->setObjectName(QStringLiteral("onlinelabel"));
    onlinelabel_->setGeometry(16, 328, 497, 16);
    onlinelabel_->setFont(designFont("MS Sans Serif", 11, {.bold = true}));
    QPalette blue = onlinelabel_->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    onlinelabel_->setPalette(blue);
    onlinelabel_->setCursor(Qt::PointingHandCursor);
    // The dialog filters the label's events to make it behave as a link: italic while hovered, a
    // signal when pressed.
    onlinelabel_->installEventFilter(this);

    auto* group = new QGroupBox(QStringLiteral("Internet top scores"), this);
    GroupBox1_ = group;
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(8, 352, 457, 113);
    const int tops[3] = {32, 57, 81};
    // The labels sit a few pixels below their fields' tops so their text lines up with the fields'
    // text.
    const int labelTops[3] = {35, 62, 84};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QStringLiteral("level %1").arg(i + 1), group);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 3));
        l->move(176, labelTops[i]);
        nivo_[i] = new QLineEdit(QStringLiteral("???"), group);
        nivo_[i]->setObjectName(QStringLiteral("nivo%1").arg(i + 1));
        nivo_[i]->setGeometry(224, tops[i], 193, 21);
    }

    // Left empty here; others reach it through animationPanel.
    Panel1_ = new QFrame(this);
    Panel1_->setObjectName(QStringLiteral("Panel1"));
    Panel1_->setGeometry(472, 8, 97, 153);
    Panel1_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1_->setAutoFillBackground(true);
    QPalette grey = Panel1_->palette();
    grey.setColor(QPalette::Window, QColor(107, 107, 107));
    Panel1_->setPalette(grey);

    heading(this, "Label1", QStringLiteral("Beste"), {480, 176}, 21, QColor(255, 0, 0));
    heading(this, "Label2", QStringLiteral("Kwekers"), {491, 192}, 21, QColor(255, 0, 0));
    heading(this, "Label6", QStringLiteral("Best"), {480, 224}, 21, QColor(0, 255, 0));
    heading(this, "Label7", QStringLiteral("Breeders"), {491, 240}, 21, QColor(0, 255, 0));
    heading(this, "Label8", QStringLiteral("Mejores"), {472, 264}, 21, QColor(0, 0, 255));
    heading(this, "Label9", QStringLiteral("Mejoradores"), {474, 280}, 19, QColor(0, 0, 255));

    // The default button, so Enter in the dialog accepts it.
    OKBtn_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"),
                             this);
    OKBtn_->setObjectName(QStringLiteral("OKBtn"));
    OKBtn_->setGeometry(484, 368, 85, 65);
    OKBtn_->setDefault(true);
    connect(OKBtn_, &QPushButton::clicked, this, &QDialog::accept);
    // Tab goes from OK to the first online field.
    setTabOrder(OKBtn_, nivo_[0]);
}

// The callback takes (column, row) while the grid takes (row, column): cell(2, 5) fills row 5,
// column 2. It is called once per cell, 66 times.
void Tscoreform::showCells(const std::function<QString(int, int)>& cell) {
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            StringGrid1_->item(r, c)->setText(cell(c, r));
        }
    }
}

// Row 0 is never touched. Only columns 0..4 of the chosen row get the palette's highlight; every
// other cell gets its construction colours back, so a row outside 1..10 clears any highlight.
void Tscoreform::selectRow(int row) {
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlightText = palette().color(QPalette::HighlightedText);
    for (int r = 1; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            QTableWidgetItem* item = StringGrid1_->item(r, c);
            const bool chosen = r == row && c <= 4;
            item->setBackground(chosen ? highlight : c == 0 ? kOrange : kCream);
            item->setForeground(chosen ? highlightText : kMaroon);
        }
    }
    // NoUpdate moves the current cell without touching the selection.
    StringGrid1_->setCurrentCell(row, 4, QItemSelectionModel::NoUpdate);
}

// Same (column, row) order as showCells.
QString Tscoreform::cellText(int column, int row) const {
    return StringGrid1_->item(row, column)->text();
}

void Tscoreform::setOnlineLabelText(const QString& text) {
    onlinelabel_->setText(text);
    // Shrinks the font to no less than 8 px so the new text fits the label's fixed width.
    shell::fitText(*onlinelabel_, 8);
}

QLineEdit* Tscoreform::nivo(int level) const {
    // level runs 1..3 and maps to index 0..2; there is no range check.
    return nivo_[level - 1];
}

void Tscoreform::showOnlineLoading(const QString& loadingText) {
    // The flag stays set until showOnlineTexts clears it.
    onlineLoading_ = true;
    for (QLineEdit* field : nivo_) {
        field->setText(loadingText);
    }
}

void Tscoreform::showOnlineTexts(const QString& level1, const QString& level2,
                                 const QString& level3) {
    onlineLoading_ = false;
    nivo_[0]->setText(level1);
    nivo_[1]->setText(level2);
    nivo_[2]->setText(level3);
}

void Tscoreform::setOnlineTitle(const QString& title) {
    GroupBox1_->setTitle(title);
}

QString Tscoreform::onlineTitle() const {
    return GroupBox1_->title();
}

void Tscoreform::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Set after the base handler so that the focus holds on every show.
    OKBtn_->setFocus(Qt::ActiveWindowFocusReason);
}

bool Tscoreform::eventFilter(QObject* watched, QEvent* event) {
    if (watched == onlinelabel_) {
        switch (event->type()) {
            case QEvent::Enter:
            case QEvent::Leave: {
                // The size that lets the text fit stays; only the style changes.
                QFont font = onlinelabel_->font();
                // Enter turns italic on, Leave turns it off.
                font.setItalic(event->type() == QEvent::Enter);
                onlinelabel_->setFont(font);
                break;
            }
            case QEvent::MouseButtonPress:
                emit onlinelabelClicked();
                // Returning true consumes the press, so the label itself never sees it.
                return true;
            default:
                break;
        }
    }
    // Other events, and events of other watched objects, go to the base handler.
    return QDialog::eventFilter(watched, event);
}

}  // namespace scores
