// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_front_end.h"

namespace game_testing {
namespace {

// Only '\r' is rewritten, as a backslash followed by r. Every other character, line feed included,
// is copied unchanged.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Any value outside the three enumerators maps to "?".
const char* pictureName(game::NoticePicture picture) {
    switch (picture) {
        case game::NoticePicture::Money:
            return "money";
        case game::NoticePicture::Cow:
            return "cow";
        case game::NoticePicture::Frustration:
            return "frustration";
    }
    return "?";
}

// Fields are compared one by one in a fixed order, and each one that differs is listed with its
// new value, joined by ", ". If only startShown turns false and advanceShown turns true, the
// result is "startbtn hidden, advance shown". If nothing differs, the result is "(unchanged)".
std::string changes(const game::ControlsState& before, const game::ControlsState& after) {
    std::vector<std::string> parts;
    auto shown = [](bool b) { return b ? "shown" : "hidden"; };
    auto enabled = [](bool b) { return b ? "enabled" : "disabled"; };
    if (before.startShown != after.startShown) {
        parts.push_back(std::string("startbtn ") + shown(after.startShown));
    }
    if (before.advanceShown != after.advanceShown) {
        parts.push_back(std::string("advance ") + shown(after.advanceShown));
    }
    if (before.advanceEnabled != after.advanceEnabled) {
        parts.push_back(std::string("advance ") + enabled(after.advanceEnabled));
    }
    if (before.advanceCaption != after.advanceCaption) {
        parts.push_back("advance '" + after.advanceCaption + "'");
    }
    if (before.selectAllEnabled != after.selectAllEnabled) {
        parts.push_back(std::string("selall ") + enabled(after.selectAllEnabled));
    }
    if (before.clearSelectionEnabled != after.clearSelectionEnabled) {
        parts.push_back(std::string("BitBtn1 ") + enabled(after.clearSelectionEnabled));
    }
    if (before.refreshEnabled != after.refreshEnabled) {
        parts.push_back(std::string("refreshbtn ") + enabled(after.refreshEnabled));
    }
    if (before.levelItemsEnabled != after.levelItemsEnabled) {
        parts.push_back(std::string("levels ") + enabled(after.levelItemsEnabled));
    }
    if (before.checkedLevel != after.checkedLevel) {
        parts.push_back("level " + std::to_string(after.checkedLevel) + " checked");
    }
    if (before.explanationShown != after.explanationShown) {
        parts.push_back(std::string("RichEdit1 ") + shown(after.explanationShown));
    }
    if (before.fieldHint != after.fieldHint) {
        parts.push_back("hint '" + after.fieldHint + "'");
    }
    std::string out;
    for (const std::string& p : parts) {
        // The first part gets no separator in front of it.
        out += (out.empty() ? "" : ", ") + p;
    }
    return out.empty() ? "(unchanged)" : out;
}

}  // namespace

// Each place maps to the control name used in log lines, and anything else maps to "?".
std::string windowTextName(game::WindowText place) {
    switch (place) {
        case game::WindowText::Panel2:
            return "Panel2";
        case game::WindowText::Panel3:
            return "Panel3";
        case game::WindowText::Label3:
            return "Label3";
        case game::WindowText::Label4:
            return "Label4";
        case game::WindowText::Label6:
            return "Label6";
        case game::WindowText::Label8:
            return "Label8";
        case game::WindowText::Label9:
            return "Label9";
        case game::WindowText::Caption:
            return "Caption";
    }
    return "?";
}

// Swapping the log out empties it for the next calls. Resetting runFirst_ makes the next marker
// start a fresh line instead of rewriting a line that has already been handed out.
std::vector<std::string> RecordingFrontEnd::take() {
    std::vector<std::string> out;
    out.swap(log_);
    runFirst_ = 0;
    return out;
}

// Any line written here ends the current marker run, so a marker that follows gets a line of its
// own.
void RecordingFrontEnd::write(std::string line) {
    runFirst_ = 0;
    log_.push_back(std::move(line));
}

// The hook runs after the box's own line has been written, so anything it triggers is logged after
// that line. When the hook is unset, the box does nothing further.
void RecordingFrontEnd::boxOpen() {
    if (whileBoxOpen) {
        whileBoxOpen();
    }
}

void RecordingFrontEnd::showInformation(const std::string& text) {
    write("info: " + escaped(text));
    boxOpen();
}

void RecordingFrontEnd::showError(const std::string& text) {
    write("error: " + escaped(text));
    boxOpen();
}

void RecordingFrontEnd::showNotice(const std::string& text, game::NoticePicture picture) {
    write(std::string("notice ") + pictureName(picture) + ": " + escaped(text));
    boxOpen();
}

// Answers are taken from the front of the queue, one per call. When the queue is empty the answer
// is "Quinten", and the answer is logged either way.
std::string RecordingFrontEnd::askPlayerName() {
    std::string name = "Quinten";
    if (!names.empty()) {
        name = names.front();
        names.pop_front();
    }
    write("name? " + name);
    boxOpen();
    return name;
}

void RecordingFrontEnd::showHighScores(int selectedRow) {
    write("high scores: row " + std::to_string(selectedRow));
    boxOpen();
}

// A sound opens no box, so the hook does not run here.
void RecordingFrontEnd::playSound(const std::string& fileName) {
    write("sound: " + fileName);
}

// The new state is compared with the last one received and then stored, so each line shows only
// the change since the previous call. The first call compares against a default ControlsState.
void RecordingFrontEnd::controlsChanged(const game::ControlsState& state) {
    write("controls: " + changes(controls_, state));
    controls_ = state;
}

void RecordingFrontEnd::setText(game::WindowText place, const std::string& text) {
    write(windowTextName(place) + " = " + escaped(text));
}

void RecordingFrontEnd::clearField() {
    write("clear field");
}

// The whole view is kept for lastField(). The log line shows only the names in slots 1 and 20 and
// whether gaps are marked.
void RecordingFrontEnd::drawField(const game::FieldView& view) {
    lastField_ = view;
    write("draw field " + view.names[1] + ".." + view.names[20] +
          (view.gapMarkers ? " gaps" : " no gaps"));
}

// A marker extends the current run when it has the same kind and falls on the next slot. In that
// case the last line is rewritten directly, skipping write() so the run survives. Twenty "off"
// markers in slot order end as the single line "markers 1-20 off", while "marker 3 on" followed by
// "marker 4 off" gives two lines.
void RecordingFrontEnd::drawMarker(int slot, bool selected) {
    const std::string kind = selected ? " on" : " off";
    if (runFirst_ != 0 && selected == runSelected_ && slot == runLast_ + 1) {
        runLast_ = slot;
        log_.back() = "markers " + std::to_string(runFirst_) + "-" + std::to_string(slot) + kind;
        return;
    }
    // write() resets runFirst_, so the run variables are set again after it.
    write("marker " + std::to_string(slot) + kind);
    runFirst_ = runLast_ = slot;
    runSelected_ = selected;
}

void RecordingFrontEnd::saveFieldPicture() {
    write("save picture");
}
void RecordingFrontEnd::restoreFieldPicture() {
    write("restore picture");
}
void RecordingFrontEnd::loadExplanation(const std::string& fileName) {
    write("explanation: " + fileName);
}

}  // namespace game_testing
