// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace shell {

// The language lines of the colour-blind-safe flowers, the keyboard play and the accessible
// names: one block from kAccessFirstLine on, read through TForm1::addedText.
inline constexpr int kAccessFirstLine = 79;

// Offsets within the block.
namespace access_line {
inline constexpr int kColourBlindItem = 0;  // the menu item, with its access key
inline constexpr int kViewMenu = 1;         // the menu that holds it, with its access key
inline constexpr int kFieldName = 2;        // the field's accessible name
inline constexpr int kFieldKeys = 3;        // the field's accessible description: its keys
inline constexpr int kPlant = 4;            // "plant %1, length %2, %3, %4"
inline constexpr int kSelected = 5;
inline constexpr int kNotSelected = 6;
inline constexpr int kGreen = 7;    // then red, yellow and orange, in the order of FlowerColour
inline constexpr int kDefect = 11;  // added to a plant that carries a defect
inline constexpr int kRedraw = 12;  // the accessible name of the redraw button
}  // namespace access_line

}  // namespace shell
