// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "game/controls_state.h"
#include "game/field_view.h"

namespace game {

// The pictures of the notice dialog.
enum class NoticePicture {
    Money,        // geldimg
    Cow,          // cowimg
    Frustration,  // frustimg
};

// The texts of the main window that the session sets, by control.
enum class WindowText {
    Panel2,   // the score
    Panel3,   // the status line
    Label3,   // best score of the high-score table, "High:..."
    Label4,   // its player, "by: ..."
    Label6,   // mean length ± deviation
    Label8,   // the length record
    Label9,   // the title of the generation on display, drawn over the field
    Caption,  // the window caption
};

// The game session's only way to the player. The main window implements it; tests record it.
// Every call that shows a box or a dialog is modal: it returns when the player has closed it.
// Texts are UTF-8; a carriage return "\r" breaks a line in a box.
class FrontEnd {
  public:
    virtual ~FrontEnd() = default;

    // Boxes and dialogs.
    virtual void showInformation(const std::string& text) = 0;  // information box, OK button
    virtual void showError(const std::string& text) = 0;        // error box, OK button
    virtual void showNotice(const std::string& text, NoticePicture picture) = 0;
    // The name dialog; returns the text of its edit field however the dialog was closed.
    virtual std::string askPlayerName() = 0;
    // The high-score dialog with the given row (1..10) highlighted.
    virtual void showHighScores(int selectedRow) = 0;

    // Starts a sound by file name ("ding2.wav") without waiting; silent when sound is off.
    virtual void playSound(const std::string& fileName) = 0;

    // The controls' state; see ControlsState.
    virtual void controlsChanged(const ControlsState& state) = 0;
    // Sets one text at once (Panel2 is repainted straight away).
    virtual void setText(WindowText place, const std::string& text) = 0;

    // The field surface. drawField clears the field and draws the ground line, the scale and the
    // twenty plants with their pots (which are also the unselected markers), names, lengths,
    // gap markers and defect pictures; the session sets Panel2 and Label6 itself.
    virtual void clearField() = 0;
    virtual void drawField(const FieldView& view) = 0;
    // The selection marker under slot 1..20.
    virtual void drawMarker(int slot, bool selected) = 0;
    // Keeps a picture of the whole field, and paints it back after a box has covered it.
    virtual void saveFieldPicture() = 0;
    virtual void restoreFieldPicture() = 0;

    // Loads a level's explanation ("tekst.rtf", "tekst2.rtf", "tekst3.rtf") into RichEdit1; the
    // window puts the program directory and the language prefix in front and reports a file
    // it cannot read itself, keeping the previous text.
    virtual void loadExplanation(const std::string& fileName) = 0;
};

}  // namespace game
