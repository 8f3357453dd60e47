// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "genetics/plant_inspection.h"
#include "teaching/chromosome_drawing.h"

class QLabel;
class QScrollArea;
class QToolButton;

namespace shell {

// The sentences that say why a plant looks as it does: its colour, each length locus, the sum,
// the defects at level 3 and the chance in the length shown; from the lines of the block.
QStringList reasonLines(const genetics::PlantInspection& inspection,
                        const ChromosomeDrawing::Texts& texts);

// The pedigree as rich text: what kind of plant it is, then each line of descent back to the
// founder, every plant of it a link "plant:<generation>:<slot>".
QString pedigreeHtml(const genetics::PlantInspection& inspection,
                     const ChromosomeDrawing::Texts& texts);

// A window beside the main window that shows one plant from the inside: its chromosomes, why
// it looks as it does and its pedigree. A click on a plant of the pedigree, or on the arrows to
// the neighbouring slots, asks for that plant.
class PlantInsidePanel : public QWidget {
    Q_OBJECT
  public:
    explicit PlantInsidePanel(ChromosomeDrawing::Texts texts, QWidget* parent = nullptr);

    void showPlant(const genetics::PlantInspection& inspection);
    // Takes every text again, after a language change.
    void retranslate();

    const std::optional<genetics::PlantInspection>& plant() const { return plant_; }
    ChromosomeDrawing* drawing() const { return drawing_; }
    QLabel* pedigreeLabel() const { return pedigree_; }
    QString reasonsText() const;
    QString pedigreeText() const;

  signals:
    void plantChosen(int generation, int slot);

  private:
    ChromosomeDrawing::Texts texts_;
    std::optional<genetics::PlantInspection> plant_;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* chromosomesHeading_ = nullptr;
    ChromosomeDrawing* drawing_ = nullptr;
    QLabel* whyHeading_ = nullptr;
    QLabel* reasons_ = nullptr;
    QLabel* pedigreeHeading_ = nullptr;
    QLabel* pedigree_ = nullptr;
    QLabel* hint_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

}  // namespace shell
