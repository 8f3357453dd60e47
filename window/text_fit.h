// SPDX-License-Identifier: GPL-3.0-or-later
// Texts that fit their controls: how far a text overruns a button's or a label's room, and the
// font size that makes it fit.
#pragma once

#include <QString>

class QWidget;

namespace shell {

// How many pixels the text, in the control's own font, is wider than the room the control
// gives it: for a push button the room beside its icon inside its frame, for a label its
// contents less the indent. Zero or less: it fits. An ampersand that marks an access key takes
// no room. Other controls: 0.
int textOverflow(const QWidget& control, const QString& text);

// Makes the control's text fit: its font's pixel size goes down from the size it was designed
// with (kept from the first call) one pixel at a time, to no less than smallestPixelSize, and
// back up when a later text needs less. Call again whenever the text changes.
void fitText(QWidget& control, int smallestPixelSize);

}  // namespace shell
