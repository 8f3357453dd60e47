// The adapter between the session's score board and the high-score table compiles against the
// table's declared interface. Nothing here runs: the table is linked in by the program.
#include <type_traits>

#include "game/high_score_board_adapter.h"

static_assert(std::is_base_of_v<game::ScoreBoard, game::HighScoreBoardAdapter>);
static_assert(std::is_constructible_v<game::HighScoreBoardAdapter, scores::HighScoreTable&>);
