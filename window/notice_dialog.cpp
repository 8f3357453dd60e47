// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/notice_dialog.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QStyle>
#include <QSvgWidget>
#include <QTextEdit>

#include "window/design_font.h"
#include "window/picture_files.h"

namespace shell {
namespace {

// Each picture starts hidden; a notice shows just one of them.
QSvgWidget* pictureBox(QWidget* parent, const QString& file, QRect geometry) {
    auto* w = svgWidgetFromFile(file, parent);  // an SVG widget stretches its picture to its box
    w->setGeometry(geometry);
    w->hide();
    return w;
}

}  // namespace

TForm3::TForm3(const QString& programDirectory, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Mededeling"));
    setFont(game::designFont("System", 13));
    resize(469, 390);
    move(170, 29);

    // The three pictures overlap in the area above the text; resetNotice hides them all, so only
    // the picture of the current notice shows.
    geldimg_ =
        pictureBox(this, programDirectory + QStringLiteral("notice_money.svg"), {136, 0, 209, 249});
    cowimg_ =
        pictureBox(this, programDirectory + QStringLiteral("notice_cow.svg"), {72, 8, 297, 238});
    frustimg_ =
        pictureBox(this, programDirectory + QStringLiteral("notice_frust.svg"), {96, 8, 233, 241});
    geldimg_->setObjectName(QStringLiteral("geldimg"));
    cowimg_->setObjectName(QStringLiteral("cowimg"));
    frustimg_->setObjectName(QStringLiteral("frustimg"));

    // The text area takes no focus, so OK keeps it and Enter closes the dialog.
    Memo1_ = new QTextEdit(this);
    Memo1_->setObjectName(QStringLiteral("Memo1"));
    Memo1_->setGeometry(16, 256, 401, 73);
    Memo1_->setReadOnly(true);
    Memo1_->setFont(game::designFont("Arial", 16, {.bold = true}));
    // The red colour applies to text added after this call.
    Memo1_->setTextColor(QColor(255, 0, 0));
    Memo1_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1_->setFocusPolicy(Qt::NoFocus);

    BitBtn1_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                               QStringLiteral("OK"), this);
    BitBtn1_->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1_->setGeometry(160, 336, 113, 25);
    BitBtn1_->setDefault(true);
    connect(BitBtn1_, &QPushButton::clicked, this, &TForm3::BitBtn1Click);
}

QSvgWidget* TForm3::picture(Picture p) const {
    switch (p) {
        case Picture::Money:
            return geldimg_;
        case Picture::Cow:
            return cowimg_;
        case Picture::Frustration:
            return frustimg_;
    }
    // Reached only by a value outside the three enumerators, which then shows the cow.
    return cowimg_;
}

void TForm3::showNotice(const QString& text, Picture p) {
    // After a reset the text area is empty, so the appended notice is its only line.
    Memo1_->append(text);
    Memo1_->setAlignment(Qt::AlignHCenter);
    picture(p)->show();
    BitBtn1_->setFocus();
    // Blocks until OK, Escape or the frame closes the dialog; each of these resets it.
    exec();
}

QString TForm3::text() const {
    return Memo1_->toPlainText();
}

bool TForm3::isPictureShown(Picture p) const {
    return !picture(p)->isHidden();
}

void TForm3::resetNotice() {
    geldimg_->hide();
    frustimg_->hide();
    cowimg_->hide();
    Memo1_->clear();
    // The colour is set again after clear so the next notice's text is red like the first.
    Memo1_->setTextColor(QColor(255, 0, 0));
}

void TForm3::BitBtn1Click() {
    resetNotice();
    accept();
}

// Closing from the window frame or with Escape resets the dialog like OK, so the next notice
// shows only its own text and picture.
void TForm3::closeEvent(QCloseEvent* event) {
    resetNotice();
    QDialog::closeEvent(event);
}

// Escape comes through reject, so it resets the dialog just as OK does.
void TForm3::reject() {
    resetNotice();
    QDialog::reject();
}

}  // namespace shell
