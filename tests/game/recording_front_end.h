// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/front_end.h"

namespace game_testing {

// A front end that writes every call into a log of short lines, the fixture of a game:
//   "info: text"  "error: text"  "notice cow: text"  "name? answer"  "high scores: row 3"
//   "sound: ding2.wav"  "controls: <what changed>"  "Label9 = text"  "clear field"
//   "draw field A..T gaps"  "markers 1-20 off"  "marker 3 on"  "save picture"
//   "restore picture"  "explanation: tekst2.rtf"
// A carriage return in a text is written as "\r". Consecutive markers of the same kind on
// consecutive slots are written as one line.
class RecordingFrontEnd final : public game::FrontEnd {
  public:
    // The answers of the name dialog, in turn; "Quinten" when none is left.
    std::deque<std::string> names;
    // Runs inside each box or dialog, while it is open: what the player does meanwhile.
    std::function<void()> whileBoxOpen;

    // The lines logged so far, which are then forgotten.
    std::vector<std::string> take();
    const std::vector<std::string>& log() const { return log_; }
    const game::FieldView& lastField() const { return lastField_; }
    const game::ControlsState& controls() const { return controls_; }

    void showInformation(const std::string& text) override;
    void showError(const std::string& text) override;
    void showNotice(const std::string& text, game::NoticePicture picture) override;
    std::string askPlayerName() override;
    void showHighScores(int selectedRow) override;
    void playSound(const std::string& fileName) override;
    void controlsChanged(const game::ControlsState& state) override;
    void setText(game::WindowText place, const std::string& text) override;
    void clearField() override;
    void drawField(const game::FieldView& view) override;
    void drawMarker(int slot, bool selected) override;
    void saveFieldPicture() override;
    void restoreFieldPicture() override;
    void loadExplanation(const std::string& fileName) override;

  private:
    void write(std::string line);
    void boxOpen();

    std::vector<std::string> log_;
    game::ControlsState controls_;
    game::FieldView lastField_;
    // The marker run being written: its first and last slot and kind.
    int runFirst_ = 0;
    int runLast_ = 0;
    bool runSelected_ = false;
};

std::string windowTextName(game::WindowText place);

}  // namespace game_testing
