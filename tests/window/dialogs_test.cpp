// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include "support/modal.h"
#include "window/about_box.h"
#include "window/name_dialog.h"
#include "window/notice_dialog.h"
#include "window/score_dialog.h"

namespace {

using shell::TForm3;
using testing_support::whenModal;

// Build-time folder with the data files the dialogs load their pictures from.
const QString kData = QStringLiteral(BRIXEL_DATA_DIR);

void clickButton(QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// showNotice blocks while the dialog is modal, so the handler set by whenModal records what is
// shown and then clicks BitBtn1 to close it. The handler is set again before each notice.
// Afterwards the text is empty, so closing clears it.
TEST(NoticeDialog, EachNoticeShowsOnlyItsOwnTextAndPicture) {
    TForm3 notice(kData);
    struct Seen {
        QString text;
        bool money, cow, frustration;
    };
    std::vector<Seen> seen;
    auto look = [&](QWidget* dialog) {
        seen.push_back({notice.text(), notice.isPictureShown(TForm3::Picture::Money),
                        notice.isPictureShown(TForm3::Picture::Cow),
                        notice.isPictureShown(TForm3::Picture::Frustration)});
        clickButton(dialog, "BitBtn1");
    };
    whenModal(look);
    notice.showNotice(QStringLiteral("All green: the cattle ate the field."), TForm3::Picture::Cow);
    whenModal(look);
    notice.showNotice(QStringLiteral("A new record!"), TForm3::Picture::Money);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, QStringLiteral("All green: the cattle ate the field."));
    EXPECT_TRUE(seen[0].cow);
    EXPECT_FALSE(seen[0].money || seen[0].frustration);
    EXPECT_EQ(seen[1].text, QStringLiteral("A new record!"));
    EXPECT_TRUE(seen[1].money);
    EXPECT_FALSE(seen[1].cow || seen[1].frustration);
    EXPECT_TRUE(notice.text().isEmpty());
}

// Closing the first notice from its frame must reset it as OK does. The second notice shows only
// its own text, and the earlier Frustration picture is gone.
TEST(NoticeDialog, ClosingFromTheFrameResetsLikeOk) {
    TForm3 notice(kData);
    whenModal([](QWidget* dialog) { dialog->close(); });
    notice.showNotice(QStringLiteral("first"), TForm3::Picture::Frustration);
    QString second;
    bool frustration = true;
    whenModal([&](QWidget* dialog) {
        second = notice.text();
        frustration = notice.isPictureShown(TForm3::Picture::Frustration);
        clickButton(dialog, "BitBtn1");
    });
    notice.showNotice(QStringLiteral("second"), TForm3::Picture::Cow);
    EXPECT_EQ(second, QStringLiteral("second"));
    EXPECT_FALSE(frustration);
}

// Twelve copies of "wrapping words " must lay out in at least two lines. The line count is the
// document height divided by the line spacing. The memo's geometry must stay the same, so the text
// wraps inside the box rather than growing it.
TEST(NoticeDialog, ALongTextWrapsInsideTheBox) {
    TForm3 notice(kData);
    auto* memo = notice.findChild<QTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    const QRect before = memo->geometry();
    int lines = 0;
    whenModal([&](QWidget* dialog) {
        lines = static_cast<int>(memo->document()->documentLayout()->documentSize().height()) /
                memo->fontMetrics().lineSpacing();
        clickButton(dialog, "BitBtn1");
    });
    notice.showNotice(QString(QStringLiteral("wrapping words ")).repeated(12),
                      TForm3::Picture::Money);
    EXPECT_GE(lines, 2);
    EXPECT_EQ(memo->geometry(), before);
}

// Each label passes the address at the same position in the constructor's list to the callback, in
// click order. Clicking a link does not close the box.
TEST(AboutBox, LinksOpenTheirAddresses) {
    std::vector<QString> opened;
    shell::TAboutBox about(
        kData,
        {QStringLiteral("https://maker.test/"), QStringLiteral("https://lab.test/"),
         QStringLiteral("https://school.test/"), QStringLiteral("https://fund.test/")},
        [&](const QString& url) { opened.push_back(url); });
    about.show();
    for (const char* name : {"Label1", "Label3", "Label6", "Label10"}) {
        auto* link = about.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(link, nullptr) << name;
        QTest::mouseClick(link, Qt::LeftButton);
    }
    EXPECT_EQ(opened,
              (std::vector<QString>{
                  QStringLiteral("https://maker.test/"), QStringLiteral("https://lab.test/"),
                  QStringLiteral("https://school.test/"), QStringLiteral("https://fund.test/")}));
    EXPECT_TRUE(about.isVisible());  // the box stays open
}

// Nothing in the about box lies over anything else: the texts (as far as their words reach),
// the pictures and the icon, so the logo's own words stay readable.
TEST(AboutBox, NothingOverlaps) {
    // Only the layout is checked, so no addresses and an opener that does nothing are enough.
    shell::TAboutBox about(kData, {}, [](const QString&) {});
    about.show();
    QWidget* panel = about.findChild<QWidget*>(QStringLiteral("Panel1"));
    ASSERT_NE(panel, nullptr);
    std::vector<std::pair<QString, QRect>> parts;
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A text label counts only as far as its text reaches: its width is cut to the text's
        // advance and its height to one line. A picture label counts only as far as its pixmap,
        // and any other child counts with its full geometry.
        QRect area = child->geometry();
        if (auto* label = qobject_cast<QLabel*>(child); label && label->pixmap().isNull()) {
            area.setWidth(std::min(area.width(),
                                   QFontMetrics(label->font()).horizontalAdvance(label->text())));
            area.setHeight(std::min(area.height(), QFontMetrics(label->font()).height()));
        } else if (auto* picture = qobject_cast<QLabel*>(child)) {
            area.setSize(area.size().boundedTo(picture->pixmap().deviceIndependentSize().toSize()));
        }
        parts.emplace_back(child->objectName(), area);
    }
    // At least ten parts must be found, so the check cannot pass on an empty panel.
    ASSERT_GE(parts.size(), 10u);
    // Every part must lie inside the panel. Each pair (i, j) with j > i is checked once for
    // overlap.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(panel->rect().contains(parts[i].second)) << parts[i].first.toStdString();
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            EXPECT_FALSE(parts[i].second.intersects(parts[j].second))
                << parts[i].first.toStdString() << " and " << parts[j].first.toStdString();
        }
    }
}

// The proposed name comes fully selected, so typing replaces it, and Return presses OK as the
// default button. A second ask closed with the close box still returns the last text, with its two
// spaces kept.
TEST(NameDialog, ProposesTheLastNameSelectedAndTakesTheTextHoweverClosed) {
    scores::TForm2 names;
    bool allSelected = false;
    whenModal([&](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        allSelected = edit->selectedText() == QStringLiteral("Q. Plantmeier");
        QTest::keyClicks(edit, QStringLiteral("Ada  L"));  // typing replaces the proposal
        QTest::keyClick(edit, Qt::Key_Return);             // OK is the default button
    });
    EXPECT_EQ(names.askName(), QStringLiteral("Ada  L"));
    EXPECT_TRUE(allSelected);

    whenModal([](QWidget* dialog) { dialog->close(); });  // the close box
    EXPECT_EQ(names.askName(), QStringLiteral("Ada  L"));
}

TEST(ScoreDialog, ShowsTheGridAndHighlightsTheNewRowUpToTheName) {
    scores::Tscoreform dialog;
    // The callback fills each cell from (column, row), so cellText(4, 7) reads "4/7": the column
    // comes first.
    dialog.showCells([](int c, int r) { return QStringLiteral("%1/%2").arg(c).arg(r); });
    EXPECT_EQ(dialog.cellText(4, 7), QStringLiteral("4/7"));
    // Selecting row 3 makes column 4 the current cell. Columns 0 to 4 of that row show the
    // highlight, while column 5 and other rows keep the body colour.
    dialog.selectRow(3);
    dialog.show();
    QTableWidget* grid = dialog.grid();
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->currentColumn(), 4);
    const QImage image = grid->grab().toImage();
    auto centre = [&](int c, int r) {
        const QRect rect = grid->visualItemRect(grid->item(r, c));
        // Samples one pixel 3 pixels in from the cell's left edge, at its vertical middle.
        return image.pixelColor(rect.left() + 3, rect.center().y());
    };
    const QColor highlight = dialog.palette().color(QPalette::Highlight);
    for (int c = 0; c <= 4; ++c) {
        EXPECT_EQ(centre(c, 3), highlight) << c;
    }
    EXPECT_EQ(centre(5, 3), QColor(255, 251, 240));
    EXPECT_EQ(centre(1, 4), QColor(255, 251, 240));
    // Cells in row 0 and column 0 are expected in a colour different from the body cells.
    EXPECT_EQ(centre(0, 5), QColor(255, 153, 51));
    EXPECT_EQ(centre(2, 0), QColor(255, 153, 51));
    EXPECT_EQ(dialog.nivo(2)->text(), QStringLiteral("???"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("OKBtn"));
    EXPECT_TRUE(ok->isDefault());
}

}  // namespace
