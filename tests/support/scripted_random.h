// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <initializer_list>
#include <string>

#include "genetics/random_source.h"

namespace testing_support {

// A random source that hands out a script of draws. A draw of the wrong kind or range, a draw
// past the end of the script, or a script left unfinished fails the running test.
class ScriptedRandom final : public genetics::RandomSource {
  public:
    ScriptedRandom() = default;
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;
    ~ScriptedRandom() override;

    // Expects uniformInt(n) and answers value.
    ScriptedRandom& integer(int n, int value);
    // Expects uniformReal() and answers value.
    ScriptedRandom& real(double value);
    ScriptedRandom& reals(std::initializer_list<double> values);

    int uniformInt(int n) override;
    double uniformReal() override;

    int remaining() const { return static_cast<int>(script_.size()); }
    int taken() const { return taken_; }
    // Fails the test unless every scripted draw was taken; the destructor checks this too.
    void expectFinished();

  private:
    struct Draw {
        bool isInteger;
        int range;
        int integerValue;
        double realValue;
    };
    std::deque<Draw> script_;
    int taken_ = 0;
    bool checked_ = false;
};

}  // namespace testing_support
