// SPDX-License-Identifier: GPL-3.0-or-later
// The panel that shows a plant from the inside, for a plant made draw by draw.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <QLabel>
#include <QSignalSpy>
#include <cstdlib>

#include "genetics/breeding.h"
#include "genetics/founder.h"
#include "genetics/plant_inspection.h"
#include "support/scripted_random.h"
#include "teaching/look_inside_texts.h"
#include "teaching/pupil_texts.h"
#include "teaching/plant_inside_panel.h"
#include "text/added_texts.h"
#include "text/language_table.h"

namespace {

using shell::ChromosomeDrawing;
namespace line = shell::look_inside_line;

// Loci per chromosome 1 to 5, so each gamete takes 5 integer draws and 3+3+3+2+2 = 13 real draws.
const int kLoci[] = {3, 3, 3, 2, 2};

// One gamete of the founder: every pair starts on `start`; on chromosome 1 the walk switches
// after slot 1 when `switchOnFirst`.
void scriptGamete(testing_support::ScriptedRandom& random, int start, bool switchOnFirst) {
    // For each chromosome, one draw of 0 or 1 picks the starting half, then one real per locus:
    // 0.0 only at chromosome 1's first locus when a switch is wanted, 0.999 everywhere else.
    for (int n = 1; n <= 5; ++n) {
        random.integer(2, start);
        for (int l = 1; l <= kLoci[n - 1]; ++l) {
            random.real(n == 1 && l == 1 && switchOnFirst ? 0.0 : 0.999);
        }
    }
}

class PanelTest : public ::testing::Test {
  protected:
    PanelTest() {
        english.load(BRIXEL_PROGRAM_DIR "/en_lang.txt");
        // Plant A: its first half from the founder's first half but for chromosome 1, which
        // switches to the second half after slot 1 ("plus", "R", "min"); its second half the
        // founder's second half. The other nineteen: no switches.
        testing_support::ScriptedRandom random;
        // Plant A's two gametes come first, as makeStartPopulation takes draws in plant order.
        scriptGamete(random, 0, true);
        scriptGamete(random, 1, false);
        // Nineteen more plants of two plain gametes each: 20 plants, 40 gametes, 40 × 18 = 720
        // draws. The script is checked as this constructor ends, so a start population that takes
        // any other number of draws fails every test of the fixture.
        for (int i = 2; i <= 20; ++i) {
            scriptGamete(random, 0, false);
            scriptGamete(random, 1, false);
        }
        // Turned on before makeStartPopulation, the only place this fixture fills the table.
        table.keepGameteRecords(true);
        genetics::makeStartPopulation(table, genetics::buildFounderPlant(), random);
    }

    // Reads the look-inside line at this offset from the English table, which serves as both
    // arguments of AddedTexts.
    QString text(int offset) const {
        return QString::fromStdString(
            shell::AddedTexts(english, english).line(shell::kLookInsideFirstLine + offset));
    }
    // The function captures this, so a panel given it must not outlive the fixture; each panel
    // below is local to its test.
    ChromosomeDrawing::Texts texts() const {
        return [this](int offset) { return text(offset); };
    }

    // The labels of the drawing with this text.
    std::vector<ChromosomeDrawing::Label> labelled(const ChromosomeDrawing& d, const QString& t) {
        // Matches the label text exactly and returns copies of the matching labels.
        std::vector<ChromosomeDrawing::Label> out;
        for (const auto& label : d.labels()) {
            if (label.text == t) {
                out.push_back(label);
            }
        }
        return out;
    }

    shell::LanguageTable english;
    genetics::PopulationTable table;
};

TEST_F(PanelTest, DrawsEachAlleleAtItsPlaceOnItsHalf) {
    shell::PlantInsidePanel panel(texts());
    // Plant A at level 3 with a field result of 183.
    panel.showPlant(genetics::inspectPlant(table, 0, 1, 3, genetics::PlantResult{183}));
    const ChromosomeDrawing& d = *panel.drawing();

    struct Case {
        const char* allele;
        int pair;
        int position;
        int half;
    };
    // Positions are in cM. Half 0 is looked for above its pair's first line, half 1 below its
    // second.
    for (const Case& c : {Case{"plus", 1, 20, 0}, Case{"R", 1, 70, 0}, Case{"min", 1, 80, 0},
                          Case{"dummy", 1, 20, 1}, Case{"R", 1, 70, 1}, Case{"Y", 2, 35, 0},
                          Case{"y", 2, 35, 1}, Case{"G", 3, 90, 0}, Case{"g*", 3, 90, 1}}) {
        bool found = false;
        for (const auto& label : labelled(d, QString::fromLatin1(c.allele))) {
            // A label counts as above when its box lies wholly within the 30 pixels over
            // lineY(pair, 0), and as below when it lies wholly within the 30 pixels under
            // lineY(pair, 1); its centre must also be within 1 pixel of xAt(position).
            const bool above = label.box.bottom() < d.lineY(c.pair, 0) &&
                               label.box.top() > d.lineY(c.pair, 0) - 30;
            const bool below = label.box.top() > d.lineY(c.pair, 1) &&
                               label.box.bottom() < d.lineY(c.pair, 1) + 30;
            if (std::abs(label.box.center().x() - d.xAt(c.position)) <= 1 &&
                (c.half == 0 ? above : below)) {
                found = true;
            }
        }
        EXPECT_TRUE(found) << c.allele << " on pair " << c.pair << " half " << c.half;
    }
    // Both halves carry R at 70 cM, so no lowercase r is drawn anywhere.
    EXPECT_EQ(labelled(d, QStringLiteral("r")).size(), 0u) << "both halves carry R here";
    EXPECT_EQ(labelled(d, text(line::kChromosome).arg(5)).size(), 1u);
    // Only the starred g of generation 0 draws this note.
    EXPECT_EQ(labelled(d, text(line::kSetAtStart)).size(), 1u) << "the note of the starred g";

    // A plant of a later generation has no such note.
    table.store(1, 1, table.at(0, 1), {genetics::PlantPlace{0, 1}, genetics::PlantPlace{0, 1}});
    panel.showPlant(genetics::inspectPlant(table, 1, 1, 3));
    // In the later generation the g is drawn once, plainly, without the star.
    EXPECT_EQ(labelled(d, QStringLiteral("g")).size(), 1u);
    EXPECT_TRUE(labelled(d, text(line::kSetAtStart)).empty());
}

TEST_F(PanelTest, ColoursEveryStretchByItsOriginAndMarksTheCrossover) {
    shell::PlantInsidePanel panel(texts());
    // Plant A at level 1.
    panel.showPlant(genetics::inspectPlant(table, 0, 1, 1));
    ChromosomeDrawing& d = *panel.drawing();
    // Sized to its minimum before the grab, so that xAt and lineY give the pixels of the image
    // grabbed.
    d.resize(d.minimumSize());
    const QImage image = d.grab().toImage();
    auto at = [&](double cm, int pair, int half) {
        return image.pixelColor(d.xAt(cm), d.lineY(pair, half));
    };
    // Chromosome 1, first half: the founder's first half up to the switch between 20 and 70 cM
    // (drawn at 45), its second half after it.
    EXPECT_EQ(at(10, 1, 0), ChromosomeDrawing::stretchColour(0, 0));
    // From the switch on, chromosome 1's first half takes the colour of the founder's second half;
    // the second argument follows the founder's half.
    EXPECT_EQ(at(60, 1, 0), ChromosomeDrawing::stretchColour(0, 1));
    EXPECT_EQ(at(95, 1, 0), ChromosomeDrawing::stretchColour(0, 1));
    // The crossover is drawn at 45 cM, halfway between the loci at 20 and 70, in a colour of its
    // own.
    const QColor cross = at(45, 1, 0);
    EXPECT_NE(cross, ChromosomeDrawing::stretchColour(0, 0));
    EXPECT_NE(cross, ChromosomeDrawing::stretchColour(0, 1));
    // The second half came whole from the founder's second half; no crossover on it.
    for (double cm : {10.0, 45.0, 75.0, 95.0}) {
        EXPECT_EQ(at(cm, 1, 1), ChromosomeDrawing::stretchColour(1, 1)) << cm;
    }
    // Chromosome 2 had no switch, so its first half keeps the founder's first-half colour all
    // along.
    EXPECT_EQ(at(60, 2, 0), ChromosomeDrawing::stretchColour(0, 0));
    // The same origin on different halves must differ in colour, or the checks on the switched
    // stretch could not tell the halves apart.
    EXPECT_NE(ChromosomeDrawing::stretchColour(0, 1), ChromosomeDrawing::stretchColour(1, 1));
}

// Another plant, chosen in the pedigree or by the arrows, is read from the top.
TEST_F(PanelTest, AnotherPlantStartsAtTheTop) {
    shell::PlantInsidePanel panel(texts());
    // 200 pixels is short enough to force a scroll bar; the check below makes sure of that.
    panel.resize(panel.width(), 200);
    panel.show();
    panel.showPlant(genetics::inspectPlant(table, 0, 1, 3, genetics::PlantResult{173}));
    auto* scroll = panel.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // Lets the layout run, so the scroll bar's maximum reflects the content before it is read.
    QApplication::processEvents();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the panel must be short enough to scroll";
    bar->setValue(bar->maximum());
    // Another plant while scrolled to the bottom; events are processed again before the scroll
    // position is read.
    panel.showPlant(genetics::inspectPlant(table, 0, 2, 3, genetics::PlantResult{170}));
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(PanelTest, SaysWhyItLooksAsItDoes) {
    shell::PlantInsidePanel panel(texts());
    // Sum: 4 - 2 on chromosome 1, 2 on each of the others: 10, so 180; one "G" at level 3.
    panel.showPlant(genetics::inspectPlant(table, 0, 1, 3, genetics::PlantResult{173}));
    const QString why = panel.reasonsText();
    // kRed filled with 1.
    EXPECT_TRUE(why.contains(text(line::kRed).arg(1))) << why.toStdString();
    EXPECT_TRUE(
        why.contains(text(line::kLengthSum).arg(QStringLiteral("10"), QStringLiteral("180"))))
        << why.toStdString();
    // text counts from kLookInsideFirstLine, so a pupil line is reached by taking that base from
    // the pupil line's own number.
    EXPECT_TRUE(
        why.contains(text(shell::kPupilFirstLine + shell::pupil_line::kLengthAlleleLocus -
                          shell::kLookInsideFirstLine)
                         .arg(QStringLiteral("1"), QStringLiteral("80"), QStringLiteral("min"),
                              QStringLiteral("min"), QStringLiteral("-2"))))
        << why.toStdString();
    EXPECT_TRUE(why.contains(text(line::kDefects).arg(QStringLiteral("1"), QStringLiteral("10"))));
    // 173 is the result passed in; +3 is 173 − 170.
    EXPECT_TRUE(
        why.contains(text(line::kOnTheField)
                         .arg(QStringLiteral("173"), QStringLiteral("170"), QStringLiteral("+3"))))
        << why.toStdString();
    // The test takes a '[' in the text as the sign of a line missing from the English file.
    EXPECT_FALSE(why.contains(QLatin1Char('['))) << "every line is in the English file";
    // The allele kinds are the program's; the pupil reads the alleles' names.
    EXPECT_FALSE(why.contains(QStringLiteral("\"Q\""))) << why.toStdString();

    // At level 1 the defect is not mentioned.
    panel.showPlant(genetics::inspectPlant(table, 0, 1, 1));
    EXPECT_FALSE(panel.reasonsText().contains(text(line::kNoDefect)));
    EXPECT_FALSE(panel.reasonsText().contains(QStringLiteral("\"G\"")));
}

TEST_F(PanelTest, TheGreenSentenceDependsOnTheLevel) {
    // The reasons are edited by hand, so the green sentence is tested without breeding a green
    // plant; only yellowCounts changes between the two checks.
    genetics::PlantInspection in = genetics::inspectPlant(table, 0, 1, 1);
    in.reasons.colour = genetics::FlowerColour::Green;
    in.reasons.yellowCounts = false;
    EXPECT_EQ(shell::reasonLines(in, texts()).front(), text(line::kGreenLevel1));
    in.reasons.yellowCounts = true;
    EXPECT_EQ(shell::reasonLines(in, texts()).front(), text(line::kGreen));
}

TEST_F(PanelTest, APedigreeOfLinksBackToTheFounder) {
    // Copies of plant A renamed on their first half: A1 at (1, 4), selfed from (0, 1); A13 at (2,
    // 9), selfed from (1, 4).
    genetics::Plant child = table.at(0, 1);
    child.firstHalf.name = "A1";
    table.store(1, 4, child, {genetics::PlantPlace{0, 1}, genetics::PlantPlace{0, 1}});
    child.firstHalf.name = "A13";
    table.store(2, 9, child, {genetics::PlantPlace{1, 4}, genetics::PlantPlace{1, 4}});

    shell::PlantInsidePanel panel(texts());
    panel.showPlant(genetics::inspectPlant(table, 2, 9, 1));
    const QString arrow = QStringLiteral(" \u2190 ");
    // Heading, then names from the newest back to the founder, joined by a left arrow.
    EXPECT_EQ(panel.pedigreeText(), text(line::kSelfed) + "\n" + "A13" + arrow + "A1" + arrow +
                                        "A" + arrow + text(line::kFounderName));
    QSignalSpy chosen(&panel, &shell::PlantInsidePanel::plantChosen);
    // A link of the form plant:generation:slot emits plantChosen with those two numbers.
    emit panel.pedigreeLabel()->linkActivated(QStringLiteral("plant:1:4"));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 1);
    EXPECT_EQ(chosen[0][1].toInt(), 4);

    // A generation-0 plant is headed as a starting plant, and its pedigree reaches the founder in
    // one step.
    panel.showPlant(genetics::inspectPlant(table, 0, 1, 1));
    EXPECT_EQ(panel.pedigreeText(),
              text(line::kStartingPlant) + "\n" + "A" + arrow + text(line::kFounderName));
}

}  // namespace
