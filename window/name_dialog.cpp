// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/name_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "window/design_font.h"

namespace scores {

// A fixed 296×82 dialog; CustomizeWindowHint with the title and close hints limits the frame to a
// title and a close button.
TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Speler ?"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(296, 82);
    move(372, 274);

    auto* label = new QLabel(QStringLiteral("Naam:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setFont(game::designFont("Arial", 19, {.bold = true}));
    QPalette blue = label->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label->setPalette(blue);
    label->move(16, 8);
    label->adjustSize();

    // The dialog object is reused between calls and the edit's text is never cleared, so the last
    // name typed stays proposed.
    Edit1_ = new QLineEdit(QStringLiteral("Q. Plantmeier"), this);
    Edit1_->setObjectName(QStringLiteral("Edit1"));
    Edit1_->setGeometry(16, 40, 161, 24);

    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                               QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setGeometry(224, 16, 57, 49);
    // As the default button, OK is pressed by Enter in the edit field.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TForm2::BitBtn1Click);
}

QString TForm2::askName() {
    Edit1_->setFocus();
    Edit1_->selectAll();
    // The result of exec is ignored, so closing with Escape or the frame still returns whatever
    // the field holds.
    exec();
    return Edit1_->text();
}

void TForm2::BitBtn1Click() {
    accept();
}

}  // namespace scores
