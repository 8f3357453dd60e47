// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace shell {

// The language lines of looking inside a plant: one block, from its first line on.
inline constexpr int kLookInsideFirstLine = 92;

// Offsets of the lines in the block.
namespace look_inside_line {
inline constexpr int kMenu = 0;
inline constexpr int kMenuItem = 1;
inline constexpr int kWindowTitle = 2;  // %1 the plant's name
inline constexpr int kChromosomesHeading = 3;
inline constexpr int kChromosome = 4;      // %1 its number
inline constexpr int kUpperLine = 5;       // %1 the giver of the first half
inline constexpr int kLowerLine = 6;       // %1 the giver of the second half
inline constexpr int kFromFirstHalf = 7;   // %1 a parent
inline constexpr int kFromSecondHalf = 8;  // %1 a parent
inline constexpr int kTheFounder = 9;      // as a parent in the lines above
inline constexpr int kCrossover = 10;
inline constexpr int kWhyHeading = 11;  // %1 the level
inline constexpr int kRed = 12;         // %1 chromosome
inline constexpr int kYellow = 13;      // %1 chromosome
inline constexpr int kOrange = 14;      // %1 chromosome of "R", %2 of "y"/"y"
inline constexpr int kGreen = 15;
inline constexpr int kGreenLevel1 = 16;
inline constexpr int kLengthRule = 17;
inline constexpr int kDominantLocus = 18;   // %1 chromosome, %2 cM, %3/%4 alleles, %5 amount
                                            // (no longer shown: see kLengthAlleleLocus)
inline constexpr int kRecessiveLocus = 19;  // the same
inline constexpr int kLengthSum = 20;       // %1 sum, %2 length before chance
inline constexpr int kDefects = 21;         // %1 count, %2 cost
inline constexpr int kNoDefect = 22;
inline constexpr int kOnTheField = 23;  // %1 length shown, %2 expected, %3 chance
inline constexpr int kPedigreeHeading = 24;
inline constexpr int kStartingPlant = 25;
inline constexpr int kSelfed = 26;
inline constexpr int kCross = 27;
inline constexpr int kClickAName = 28;
inline constexpr int kFounderName = 29;  // the founder at the end of a pedigree line
inline constexpr int kSetAtStart = 30;   // the note of an allele marked "*"
}  // namespace look_inside_line

}  // namespace shell
