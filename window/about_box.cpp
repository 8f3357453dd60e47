// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/about_box.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSvgWidget>

#include "window/design_font.h"
#include "window/picture_files.h"

namespace shell {
namespace {

using game::designFont;

// A label that reports a click, for the link labels.
class LinkLabel : public QLabel {
  public:
    // The click goes to onClick_ instead of a Qt signal; the blue text and the pointing cursor
    // make the label look like a link.
    LinkLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 255));
        setPalette(p);
    }

  protected:
    // Only a left press counts, and it acts on the press, not the release; the event is not passed
    // on to QLabel.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            onClick_();
        }
    }

  private:
    std::function<void()> onClick_;
};

// Every plain label of the box goes through here: object name, fixed geometry, font, and a text
// colour set in the palette, black unless given.
QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry,
              const QFont& font, QColor colour = QColor(0, 0, 0)) {
    // The parent takes ownership, so callers may drop the returned pointer.
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

}  // namespace

// The whole box is built here at fixed pixel positions, each widget with a fixed object name; only
// the four addresses and the way they are opened come from outside.
TAboutBox::TAboutBox(const QString& programDirectory, AboutLinks links, OpenUrl openUrl,
                     QWidget* parent)
    : QDialog(parent), links_(std::move(links)), openUrl_(std::move(openUrl)) {
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFont(designFont("System", 13));
    // The size is fixed because the children sit at absolute positions that no layout would move
    // if the box grew.
    setFixedSize(362, 357);
    // Setting the flags replaces the defaults, so the title bar gets only these hints: a system
    // menu and a close button, with no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(4, 8, 350, 297);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);

    // The product name, version and credits are fixed strings, not lines of the language file.
    label(panel, "ProductName", QStringLiteral("Het Brixel-Rada"), {32, 9, 200, 22},
          designFont("Arial", 19, {.bold = true}), QColor(0, 128, 0));
    label(panel, "Label2", QStringLiteral("Versie 3.0"), {32, 41, 80, 16}, designFont("Arial", 13));
    label(panel, "Version", QStringLiteral("Ontwikkeld bij "), {32, 63, 85, 15},
          designFont("Arial", 12));

    // Both picture files are looked for in programDirectory, which must end in a separator because
    // the file name is appended directly.
    auto* icon = svgWidgetFromFile(programDirectory + QStringLiteral("icon.svg"), panel);
    icon->setObjectName(QStringLiteral("Image2"));
    icon->setGeometry(297, 9, 40, 33);

    auto* logo = new QLabel(panel);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setPixmap(pixmapFromFile(programDirectory + QStringLiteral("about_logo.jpg")));
    logo->move(32, 84);  // its own words ("Brixel", "breeding by selection") stay clear
    // The logo's size comes from its picture; only its position is fixed.
    logo->adjustSize();

    const QFont link11 = designFont("Arial", 11, {.underline = true});
    const QFont link12 = designFont("Arial", 12, {.underline = true});

    // Each link label captures this; the labels are children of the box's panel, so they are
    // deleted together with the box.
    auto* maker =
        new LinkLabel(QStringLiteral("The Brixel team"), panel, [this] { Label1Click(); });
    maker->setObjectName(QStringLiteral("Label1"));
    maker->setGeometry(32, 134, 95, 14);
    maker->setFont(link11);
    maker->setWordWrap(true);
    maker->setToolTip(QStringLiteral("The makers of the game"));

    label(panel, "Comments", QStringLiteral("Design, genetics and code"), {130, 134, 190, 14},
          designFont("Arial", 11, {.bold = true}));

    auto* institute =
        new LinkLabel(QStringLiteral("the breeding lab"), panel, [this] { Label3Click(); });
    institute->setObjectName(QStringLiteral("Label3"));
    institute->setGeometry(117, 63, 134, 15);
    institute->setFont(link12);
    institute->setToolTip(QStringLiteral("Where the game was made"));

    label(panel, "Label4", QStringLiteral("Translations: the Brixel team"), {65, 150, 260, 14},
          designFont("Arial", 11));
    label(panel, "Label11", QStringLiteral("with teachers from five countries"), {65, 164, 260, 14},
          designFont("Arial", 11));
    label(panel, "Label12", QStringLiteral("Further work:"), {44, 180, 130, 15},
          designFont("Arial", 12));
    label(panel, "Label5", QStringLiteral("sound, pictures, rules"), {36, 196, 160, 15},
          designFont("Arial", 12));
    label(panel, "Label8", QStringLiteral("Brixel team"), {110, 213, 90, 14},
          designFont("Arial", 11, {.bold = true}));
    label(panel, "Label7", QStringLiteral("With"), {86, 233, 50, 15}, designFont("Arial", 12));

    auto* partner = new LinkLabel(QStringLiteral("schools"), panel, [this] { Label6Click(); });
    partner->setObjectName(QStringLiteral("Label6"));
    partner->setGeometry(144, 233, 60, 15);
    partner->setFont(link12);
    partner->setToolTip(QStringLiteral("Biology at school"));

    label(panel, "Label9", QStringLiteral("Supported by"), {49, 254, 90, 15},
          designFont("Arial", 12));
    auto* funder = new LinkLabel(QStringLiteral("our funder"), panel, [this] { Label10Click(); });
    funder->setObjectName(QStringLiteral("Label10"));
    funder->setGeometry(144, 254, 70, 15);
    funder->setFont(link12);
    funder->setToolTip(QStringLiteral("Klick"));

    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("Image3"));
    picture->setGeometry(202, 178, 127, 107);
    // Unlike the logo, this picture gets a fixed frame of 127 by 107 pixels before its file is
    // loaded.
    picture->setPixmap(pixmapFromFile(programDirectory + QStringLiteral("about_picture.jpg")));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(121, 318, 104, 27);
    ok->setFont(designFont("MS Sans Serif", 12, {.bold = true}));
    // As default and focused button, OK is pressed by Enter, and also by Space while it holds the
    // focus; it closes the box through accept().
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Each click handler passes one of the four addresses to openUrl_; setLinks() can replace them
// after construction, and a click always reads the current ones.
void TAboutBox::Label1Click() {
    openUrl_(links_.maker);
}
void TAboutBox::Label3Click() {
    openUrl_(links_.institute);
}
void TAboutBox::Label6Click() {
    openUrl_(links_.partner);
}
void TAboutBox::Label10Click() {
    openUrl_(links_.funder);
}

}  // namespace shell
