// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_random.h"

#include <gtest/gtest.h>

namespace testing_support {

// Runs the end-of-script check only when the test has not run it itself, so leftover draws are
// reported once.
ScriptedRandom::~ScriptedRandom() {
    if (!checked_) {
        expectFinished();
    }
}

// Returns *this so a script can be chained, as in random.integer(2, 0).real(0.999).
ScriptedRandom& ScriptedRandom::integer(int n, int value) {
    script_.push_back({true, n, value, 0.0});
    return *this;
}

ScriptedRandom& ScriptedRandom::real(double value) {
    script_.push_back({false, 0, 0, value});
    return *this;
}

ScriptedRandom& ScriptedRandom::reals(std::initializer_list<double> values) {
    for (double v : values) {
        real(v);
    }
    return *this;
}

int ScriptedRandom::uniformInt(int n) {
    // Counted before any check, so messages number draws from 1, failed draws included.
    ++taken_;
    if (script_.empty()) {
        ADD_FAILURE() << "draw " << taken_ << ": uniformInt(" << n
                      << ") past the end of the script";
        return 0;
    }
    const Draw d = script_.front();
    script_.pop_front();
    // A draw of the wrong kind is still used up and answers 0, so later draws keep their places in
    // the script.
    if (!d.isInteger) {
        ADD_FAILURE() << "draw " << taken_ << ": uniformInt(" << n << ") where a real was scripted";
        return 0;
    }
    // A wrong range fails the test but still answers the scripted value.
    EXPECT_EQ(d.range, n) << "draw " << taken_ << ": integer drawn over the wrong range";
    return d.integerValue;
}

double ScriptedRandom::uniformReal() {
    ++taken_;
    if (script_.empty()) {
        ADD_FAILURE() << "draw " << taken_ << ": uniformReal() past the end of the script";
        return 0.0;
    }
    const Draw d = script_.front();
    script_.pop_front();
    // Reals have no range to compare; only the kind is checked.
    if (d.isInteger) {
        ADD_FAILURE() << "draw " << taken_ << ": uniformReal() where uniformInt(" << d.range
                      << ") was scripted";
        return 0.0;
    }
    return d.realValue;
}

void ScriptedRandom::expectFinished() {
    // Marks the check done so the destructor does not repeat it.
    checked_ = true;
    EXPECT_TRUE(script_.empty()) << script_.size() << " scripted draw(s) never taken (took "
                                 << taken_ << ")";
}

}  // namespace testing_support
