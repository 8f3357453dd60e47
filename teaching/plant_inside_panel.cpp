// SPDX-License-Identifier: GPL-3.0-or-later
#include "teaching/plant_inside_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>

#include "teaching/look_inside_texts.h"
#include "teaching/pupil_texts.h"

namespace shell {
namespace {

namespace line = look_inside_line;

QString number(double value) {
    // The default locale formats the number, so fractional amounts use the user's decimal
    // separator.
    return QLocale().toString(value);
}

QString signedNumber(int value) {
    // Negative values get a typographic minus sign instead of a hyphen, and zero gets "+". For
    // example, 4 gives "+4".
    return value < 0 ? QStringLiteral("\u2212") + QString::number(-value)
                     : QStringLiteral("+") + QString::number(value);
}

// This is a linear search by chromosome number and slot. It returns null when nothing matches, and
// reasonLines then skips that contribution.
const genetics::LocusView* locusAt(const genetics::PlantInspection& in, int chromosome, int slot) {
    for (const auto& pair : in.pairs) {
        if (pair.number == chromosome) {
            for (const auto& locus : pair.loci) {
                if (locus.slot == slot) {
                    return &locus;
                }
            }
        }
    }
    return nullptr;
}

QString link(const genetics::PedigreeEntry& entry) {
    // The href has the form plant:generation:slot, which the constructor's link handler splits on
    // ':' to recover both numbers. Only the name needs HTML escaping.
    return QStringLiteral("<a href=\"plant:%1:%2\">%3</a>")
        .arg(entry.place.generation)
        .arg(entry.place.slot)
        .arg(QString::fromStdString(entry.name).toHtmlEscaped());
}

QLabel* heading(QWidget* parent) {
    // The parent takes ownership of the label, and the caller places it in a layout.
    auto* label = new QLabel(parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

}  // namespace

QStringList reasonLines(const genetics::PlantInspection& in,
                        const ChromosomeDrawing::Texts& texts) {
    const genetics::PhenotypeReasons& r = in.reasons;
    QStringList out;
    // An empty list gives chromosome 0 instead of failing. Only the first red allele and the first
    // yellow pair are named.
    const int redChromosome = r.redAlleles.empty() ? 0 : r.redAlleles.front().chromosome;
    const int yellowChromosome = r.yellowPairs.empty() ? 0 : r.yellowPairs.front();
    switch (r.colour) {
        case genetics::FlowerColour::Orange:
            out << texts(line::kOrange).arg(redChromosome).arg(yellowChromosome);
            break;
        case genetics::FlowerColour::Red:
            out << texts(line::kRed).arg(redChromosome);
            break;
        case genetics::FlowerColour::Yellow:
            out << texts(line::kYellow).arg(yellowChromosome);
            break;
        case genetics::FlowerColour::Green:
            // Green picks kGreenLevel1 when yellowCounts is false.
            out << texts(r.yellowCounts ? line::kGreen : line::kGreenLevel1);
            break;
    }
    out << texts(line::kLengthRule);
    for (const auto& c : r.lengths) {
        const genetics::LocusView* locus = locusAt(in, c.chromosome, c.slot);
        if (locus == nullptr) {
            continue;
        }
        // The first is a line of the pupil's block, reached from this block's first line.
        const int which = c.rule == genetics::LengthContribution::Rule::Dominant
                              ? kPupilFirstLine + pupil_line::kLengthAlleleLocus -
                                    kLookInsideFirstLine
                              : line::kRecessiveLocus;
        // The multi-argument arg fills %1 to %5 in a single pass, so a name that contains '%' is
        // not substituted again.
        out << texts(which).arg(QString::number(c.chromosome), QString::number(locus->position),
                                QString::fromStdString(locus->first.name),
                                QString::fromStdString(locus->second.name), number(c.amount));
    }
    // The sum is formatted for the locale, and the length before noise as a plain integer.
    out << texts(line::kLengthSum).arg(number(r.lengthSum), QString::number(r.lengthBeforeNoise));
    // Defect lines appear only at level 3.
    if (in.level == 3) {
        out << (r.defectAlleles.empty() ? texts(line::kNoDefect)
                                        : texts(line::kDefects)
                                              .arg(QString::number(r.defectAlleles.size()),
                                                   QString::number(r.defectCost)));
    }
    // This appears only for plants shown on the field. For example, a shown length of 12 against
    // an expected 10 reads "+2".
    if (in.shown) {
        out << texts(line::kOnTheField)
                   .arg(QString::number(in.shown->length), QString::number(r.expectedLength),
                        signedNumber(in.shown->length - r.expectedLength));
    }
    return out;
}

QString pedigreeHtml(const genetics::PlantInspection& in, const ChromosomeDrawing::Texts& texts) {
    const QString arrow = QStringLiteral(" \u2190 ");
    const QString self =
        QStringLiteral("<b>%1</b>").arg(QString::fromStdString(in.name).toHtmlEscaped());
    const QString founder = texts(line::kFounderName).toHtmlEscaped();
    QString kind;
    // Two descents mean a cross, and one empty descent means a starting plant. Everything else,
    // including one non-empty descent or none at all, reads as selfed.
    if (in.pedigree.size() == 2) {
        kind = texts(line::kCross);
    } else if (in.pedigree.size() == 1 && in.pedigree.front().empty()) {
        kind = texts(line::kStartingPlant);
    } else {
        kind = texts(line::kSelfed);
    }
    QString html = kind.toHtmlEscaped();
    // Each descent gets one line: the plant in bold, then each ancestor as a link, then the
    // founder, joined by left arrows.
    for (const auto& descent : in.pedigree) {
        QString chain = self;
        for (const auto& entry : descent) {
            chain += arrow + link(entry);
        }
        chain += arrow + founder;
        html += QStringLiteral("<br>") + chain;
    }
    return html;
}

PlantInsidePanel::PlantInsidePanel(ChromosomeDrawing::Texts texts, QWidget* parent)
    : QWidget(parent, Qt::Tool), texts_(std::move(texts)) {
    setObjectName(QStringLiteral("PlantInsidePanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    // The content widget follows the viewport's size down to its minimum, beyond which the area
    // scrolls.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    // The Base role with auto-fill paints the content in the palette's base colour behind the
    // white drawing.
    content->setBackgroundRole(QPalette::Base);
    content->setAutoFillBackground(true);
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);

    auto* top = new QHBoxLayout();
    previous_ = new QToolButton(content);
    previous_->setArrowType(Qt::LeftArrow);
    next_ = new QToolButton(content);
    next_->setArrowType(Qt::RightArrow);
    title_ = heading(content);
    QFont big = title_->font();
    big.setPointSize(big.pointSize() + 3);
    title_->setFont(big);
    top->addWidget(previous_);
    top->addWidget(title_, 1);
    top->addWidget(next_);
    column->addLayout(top);

    chromosomesHeading_ = heading(content);
    column->addWidget(chromosomesHeading_);
    drawing_ = new ChromosomeDrawing(texts_, content);
    column->addWidget(drawing_);
    whyHeading_ = heading(content);
    column->addWidget(whyHeading_);
    reasons_ = new QLabel(content);
    reasons_->setWordWrap(true);
    reasons_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(reasons_);
    pedigreeHeading_ = heading(content);
    column->addWidget(pedigreeHeading_);
    pedigree_ = new QLabel(content);
    pedigree_->setTextFormat(Qt::RichText);
    pedigree_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    column->addWidget(pedigree_);
    hint_ = new QLabel(content);
    hint_->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(hint_);
    column->addStretch(1);

    connect(pedigree_, &QLabel::linkActivated, this, [this](const QString& target) {
        const QStringList parts = target.split(QLatin1Char(':'));
        // Only targets built by link are acted on. toInt turns a non-numeric part into 0.
        if (parts.size() == 3 && parts[0] == QLatin1String("plant")) {
            emit plantChosen(parts[1].toInt(), parts[2].toInt());
        }
    });
    // The arrows step to the neighbouring slot of the same generation, and they do nothing before
    // a plant has been shown.
    auto step = [this](int by) {
        if (plant_) {
            emit plantChosen(plant_->place.generation, plant_->place.slot + by);
        }
    };
    connect(previous_, &QToolButton::clicked, this, [step] { step(-1); });
    connect(next_, &QToolButton::clicked, this, [step] { step(+1); });
    // The starting width is the drawing's hint plus 40 pixels, and the height is 720.
    resize(drawing_->sizeHint().width() + 40, 720);
}

void PlantInsidePanel::showPlant(const genetics::PlantInspection& inspection) {
    plant_ = inspection;
    drawing_->setInspection(inspection);
    // retranslate fills in every text for the new plant and passes the inspection to the drawing
    // again.
    retranslate();
    scroll_->verticalScrollBar()->setValue(0);  // another plant is read from the top
}

void PlantInsidePanel::retranslate() {
    // Before the first showPlant there is nothing to label, so a change of language has no effect
    // until a plant is shown.
    if (!plant_) {
        return;
    }
    const genetics::PlantInspection& in = *plant_;
    const QString name = QString::fromStdString(in.name);
    setWindowTitle(texts_(line::kWindowTitle).arg(name));
    title_->setText(texts_(line::kWindowTitle).arg(name));
    // The arrows are enabled only while stepping stays within slots 1 to kFieldSlots.
    previous_->setEnabled(in.place.slot > 1);
    next_->setEnabled(in.place.slot < genetics::kFieldSlots);
    chromosomesHeading_->setText(texts_(line::kChromosomesHeading));
    // Passing the inspection again reruns the drawing's layout, so its labels take the current
    // language.
    drawing_->setInspection(in);
    whyHeading_->setText(texts_(line::kWhyHeading).arg(in.level));
    // The lines are plain text joined by newlines, and word wrap breaks the long ones.
    reasons_->setText(reasonLines(in, texts_).join(QLatin1Char('\n')));
    pedigreeHeading_->setText(texts_(line::kPedigreeHeading));
    pedigree_->setText(pedigreeHtml(in, texts_));
    hint_->setText(texts_(line::kClickAName));
}

QString PlantInsidePanel::reasonsText() const {
    return reasons_->text();
}

QString PlantInsidePanel::pedigreeText() const {
    // Converting the rich text back to plain text keeps the names and arrows and drops the links
    // and bold.
    return QTextDocumentFragment::fromHtml(pedigree_->text()).toPlainText();
}

}  // namespace shell
