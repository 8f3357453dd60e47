// SPDX-License-Identifier: GPL-3.0-or-later
// How a game's score was made, in the player's language.
#include "teaching/score_reasons.h"

#include <QStringList>

#include "teaching/pupil_texts.h"

namespace shell {

QString scoreReasonsText(const game::ScoreBreakdown& breakdown,
                         const std::function<QString(int line)>& line) {
    // Pupil lines are numbered from kPupilFirstLine, so this wrapper adds that base to the block's
    // offsets; the penalty and rule lines below are passed to `line` as absolute numbers.
    auto pupil = [&line](int offset) { return line(kPupilFirstLine + offset); };
    QStringList out;
    out << pupil(pupil_line::kScoreYield).arg(breakdown.yield).arg(breakdown.level);
    switch (breakdown.penalty) {
        case game::Penalty::GreenPlants:
            out << line(17) + QString::number(breakdown.greenHybrids) + line(18);
            break;
        case game::Penalty::MixedColours:
            out << line(19);
            break;
        case game::Penalty::PartialDefect:
            out << line(51);
            break;
        case game::Penalty::None:
            for (const game::ScoringRule& rule : breakdown.rules) {
                out << line(rule.line);
            }
            if (breakdown.rules.empty()) {
                out << line(26);
            }
            break;
    }
    out << pupil(pupil_line::kScoreTotal).arg(breakdown.score);
    return out.join(QLatin1Char('\n'));
}

}  // namespace shell
