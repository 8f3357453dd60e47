// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace game {

// What the game session decides about the main window's controls. The session publishes the
// whole state through FrontEnd::controlsChanged whenever it changes; the window sets its
// controls from it and from nothing else.
struct ControlsState {
    bool startShown = true;     // startbtn
    bool advanceShown = false;  // advance (startbtn and advance share one place)
    bool advanceEnabled = true;
    std::string advanceCaption;          // set by startUp() from the language table
    bool selectAllEnabled = false;       // selall
    bool clearSelectionEnabled = false;  // BitBtn1
    bool refreshEnabled = false;         // refreshbtn
    bool levelItemsEnabled = true;       // Level_1, level_2, level_3
    int checkedLevel = 1;                // the one level item with a check mark
    bool explanationShown = true;        // RichEdit1, covering the field
    std::string fieldHint = "Druk op Start om te beginnen";  // tooltip of PaintBox1

    friend bool operator==(const ControlsState&, const ControlsState&) = default;
};

}  // namespace game
