// The operator in front of a FakePc, as a script: when the program waits
// and the screen shows what a step expects, the step's keys are typed.
// A step whose screen never appears leaves the program waiting until the
// virtual clock's limit, so a test fails instead of hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/fake_pc.h"

namespace test {

class ScriptedOperator {
public:
    explicit ScriptedOperator(FakePc& pc);
    ~ScriptedOperator();
    ScriptedOperator(const ScriptedOperator&) = delete;
    ScriptedOperator& operator=(const ScriptedOperator&) = delete;

    // When the active page shows text at (row, column): run look (if any),
    // then type the keys.
    ScriptedOperator& when(int row, int column, const std::string& text, std::vector<uint16_t> keys,
                           std::function<void()> look = {});
    ScriptedOperator& when(std::function<bool()> ready, std::vector<uint16_t> keys,
                           std::function<void()> look = {});

    // Steps not reached yet, described for a failure message.
    std::string pending() const;
    bool done() const { return next_ == steps_.size(); }

private:
    struct Step {
        std::string description;
        std::function<bool()> ready;
        std::vector<uint16_t> keys;
        std::function<void()> look;
    };
    void on_wait();

    FakePc& pc_;
    std::vector<Step> steps_;
    size_t next_ = 0;
};

// The key word of a typed character.
uint16_t key(char c);

}  // namespace test
