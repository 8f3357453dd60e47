// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace shell {

// The language lines added for the pupil's play: the online list while it loads and a class's
// list, the score's breakdown, giving up a game, and the notes of the statistics and of looking
// inside. One block in every language file, from its first line on, read through the window's
// added texts.
inline constexpr int kPupilFirstLine = 123;

// Offsets of the lines in the block.
namespace pupil_line {
inline constexpr int kOnlineLoading = 0;  // an online field while its list is downloaded
inline constexpr int kClassOnline = 1;    // the online group's caption; %1 the class's code
inline constexpr int kNoCrossHeritability = 2;  // the statistics' note: why the cross has no R/S
// Looking inside: a length locus whose length allele counts on either half, in the pupil's
// words ("plus", "min"); the same arguments as the look-inside block's kDominantLocus, which it
// replaces on screen.
inline constexpr int kLengthAlleleLocus = 3;
inline constexpr int kGiveUpItem = 4;      // the Level menu's item that ends a game
inline constexpr int kGiveUpQuestion = 5;  // its Yes/No question
inline constexpr int kWhyThisScore = 6;    // the link to the score's breakdown, and its title
inline constexpr int kScoreYield = 7;      // %1 the hybrids' yield, %2 the level
inline constexpr int kScoreTotal = 8;      // %1 the score
}  // namespace pupil_line

}  // namespace shell
