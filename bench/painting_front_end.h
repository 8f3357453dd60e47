// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <string>

#include "game/field_painter.h"
#include "game/field_picture.h"
#include "game/front_end.h"

namespace bench {

// A front end for timing the game session without a window: the field is drawn for real, by
// the window's FieldPainter into an off-screen image of the field's size, and the picture is
// kept and painted back as the window does it. Boxes and dialogs return at once; the name dialog
// answers "bench"; sounds and texts go nowhere.
class PaintingFrontEnd final : public game::FrontEnd {
  public:
    PaintingFrontEnd();

    const QImage& field() const { return field_; }

    void showInformation(const std::string&) override {}
    void showError(const std::string&) override {}
    void showNotice(const std::string&, game::NoticePicture) override {}
    std::string askPlayerName() override { return "bench"; }
    void showHighScores(int) override {}
    void playSound(const std::string&) override {}
    void controlsChanged(const game::ControlsState&) override {}
    void setText(game::WindowText, const std::string&) override {}
    void clearField() override { painter_.clear(); }
    void drawField(const game::FieldView& view) override { painter_.drawField(view); }
    void drawMarker(int slot, bool selected) override { painter_.drawMarker(slot, selected); }
    void saveFieldPicture() override { saved_.save(field_); }
    void restoreFieldPicture() override { saved_.restore(field_); }
    void loadExplanation(const std::string&) override {}

  private:
    QImage field_;
    game::FieldPicture saved_;
    game::FieldPainter painter_;
};

// The field's size in the main window.
inline constexpr int kFieldWidth = 584;
inline constexpr int kFieldHeight = 353;

// A defect picture of the window's size: 24 x 24, white with a green ring.
QImage defectPicture();

}  // namespace bench
