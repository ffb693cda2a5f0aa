/*
 * Plays a test's list of screen conditions and keystrokes against a FakePc through the clock's
 * on_wait hook. when() appends steps in order, and a wait looks only at the first step not yet
 * done, typing its keys once its condition holds. The hook holds this object's address, so the
 * destructor clears it.
 */
#include "support/scripted_operator.h"

#include "pc/keys.h"

namespace test {

ScriptedOperator::ScriptedOperator(FakePc& pc) : pc_(pc) {
    pc_.clock().on_wait = [this] { on_wait(); };
}

ScriptedOperator::~ScriptedOperator() { pc_.clock().on_wait = nullptr; }

ScriptedOperator& ScriptedOperator::when(int row, int column, const std::string& text,
                                         std::vector<uint16_t> keys, std::function<void()> look) {
    FakePc* pc = &pc_;
    const int length = static_cast<int>(text.size());
    // The condition keeps its own copy of text, because it runs long after the caller's string may
    // be gone.
    steps_.push_back(Step{"\"" + text + "\" at " + std::to_string(row) + "," + std::to_string(column),
                          [pc, row, column, length, text] { return pc->text_at(row, column, length) == text; },
                          std::move(keys), std::move(look)});
    return *this;
}

ScriptedOperator& ScriptedOperator::when(std::function<bool()> ready, std::vector<uint16_t> keys,
                                         std::function<void()> look) {
    steps_.push_back(Step{"a condition", std::move(ready), std::move(keys), std::move(look)});
    return *this;
}

std::string ScriptedOperator::pending() const {
    std::string out;
    for (size_t i = next_; i < steps_.size(); ++i) out += steps_[i].description + "; ";
    return out;
}

// Keys are typed only once the earlier ones have all been taken, so every
// step answers the screen it was written for.
void ScriptedOperator::on_wait() {
    if (next_ == steps_.size() || !pc_.console().keys.empty()) return;
    Step& step = steps_[next_];
    if (!step.ready()) return;
    // The step counts as done before look runs, so a look that makes the clock wait again does not
    // start the same step twice.
    ++next_;
    if (step.look) step.look();
    for (uint16_t k : step.keys) pc_.console().type(k);
}

uint16_t key(char c) { return pc::key_word_for_char(static_cast<uint8_t>(c)); }

}  // namespace test
