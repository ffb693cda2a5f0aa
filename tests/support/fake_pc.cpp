#include "support/fake_pc.h"

#include <cstdio>
#include <cstdlib>

#include "frame/program_state.h"

namespace test {

Bytes bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string hex(const Bytes& data) {
    std::string out;
    char buf[4];
    for (uint8_t b : data) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

void VirtualClock::wait(const int* handles, int count, int64_t timeout_us) {
    last_wait_handles.assign(handles, handles + count);
    if (on_wait) on_wait();
    // A zero or negative time-out still costs one microsecond, so a loop that only polls also
    // reaches limit_us. on_wait has already run and saw the time at which the wait began.
    now_us_ += timeout_us > 0 ? timeout_us : 1;
    if (now_us_ > limit_us) {
        std::fprintf(stderr, "virtual clock: the program waited past its limit; it is stuck\n");
        std::abort();
    }
}

// ---- ScriptedLine -------------------------------------------------------

ScriptedLine& ScriptedLine::expect(const Bytes& data) {
    // An empty expectation is dropped: transmit() reads data[matched] of the front step, and a
    // step with no bytes could never be completed.
    if (!data.empty()) steps_.push_back(Step{true, data, 0});
    release();
    return *this;
}

ScriptedLine& ScriptedLine::reply(const Bytes& data, uint16_t divisor) {
    steps_.push_back(Step{false, data, divisor});
    release();
    return *this;
}

ScriptedLine& ScriptedLine::expect_speed(uint16_t divisor) {
    steps_.push_back(Step{true, {}, divisor, 0, true});
    release();
    return *this;
}

ScriptedLine& ScriptedLine::inject(const Bytes& data, uint16_t divisor) {
    for (uint8_t b : data) incoming_.emplace_back(b, divisor);
    return *this;
}

ScriptedLine& ScriptedLine::pause_ticks(int ticks) {
    Step step{false, {}, 0};
    step.pause_us = static_cast<int64_t>(ticks) * 65536 * 1000000 / 1193182 + 1;
    steps_.push_back(step);
    release();
    return *this;
}

void ScriptedLine::release() {
    while (!steps_.empty() && !steps_.front().expect) {
        Step& step = steps_.front();
        if (step.pause_us > 0 && clock_ != nullptr) {
            const int64_t now = clock_->monotonic_us();
            if (step.due_us < 0) step.due_us = now + step.pause_us;
            if (now < step.due_us) return;
        }
        for (uint8_t b : step.data) incoming_.emplace_back(b, step.divisor);
        steps_.pop_front();
    }
}

void ScriptedLine::transmit(uint8_t byte) {
    sent_.push_back(byte);
    if (!mismatch_.empty()) return;
    if (steps_.empty()) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "unexpected byte %02X at offset %zu after the script ended", byte,
                      sent_.size() - 1);
        mismatch_ = buf;
        return;
    }
    Step& step = steps_.front();
    if (!step.expect) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "byte %02X sent at offset %zu while the peer paused", byte, sent_.size() - 1);
        mismatch_ = buf;
        return;
    }
    if (step.speed) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "byte %zu sent was %02X before the line changed to divisor %u",
                      sent_.size() - 1, byte, step.divisor);
        mismatch_ = buf;
        return;
    }
    if (step.data[step.matched] != byte) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "byte %zu sent was %02X, expected %02X (expecting: %s)", sent_.size() - 1,
                      byte, step.data[step.matched], hex(step.data).c_str());
        mismatch_ = buf;
        return;
    }
    if (++step.matched == step.data.size()) {
        steps_.pop_front();
        release();
    }
}

int ScriptedLine::receive() {
    release();
    if (incoming_.empty()) return -1;
    auto [byte, divisor] = incoming_.front();
    incoming_.pop_front();
    if (divisor != 0 && divisor != divisor_) return static_cast<uint8_t>((byte * 7) ^ 0xA5);
    return byte;
}

void ScriptedLine::apply_line(uint16_t divisor, uint8_t) {
    divisor_ = divisor;
    divisors_.push_back(divisor);
    if (!steps_.empty() && steps_.front().speed && steps_.front().divisor == divisor) {
        steps_.pop_front();
        release();
    }
}

std::string ScriptedLine::unmet() const {
    std::string out;
    for (const Step& s : steps_) {
        if (s.speed) {
            out += "speed " + std::to_string(s.divisor) + "; ";
            continue;
        }
        out += s.expect ? "expect " : "reply ";
        out += hex(s.data);
        if (s.expect && s.matched) out += " (matched " + std::to_string(s.matched) + ")";
        out += "; ";
    }
    return out;
}

// ---- FakeConsole --------------------------------------------------------

int FakeConsole::read_key() {
    if (keys.empty()) return -1;
    const uint16_t k = keys.front();
    keys.pop_front();
    return k;
}

void FakeConsole::type_text(const std::string& text) {
    for (char c : text) type(pc::key_word_for_char(static_cast<uint8_t>(c)));
}

// ---- FakePc -------------------------------------------------------------

FakePcOptions with_ports(const std::vector<int>& ports) {
    FakePcOptions options;
    // Port 1 is present by default, so the flags are cleared first; with_ports({2}) leaves only
    // ports[1] set. Numbers must be 1 to 4.
    for (bool& present : options.ports) present = false;
    for (int port : ports) options.ports[port - 1] = true;
    return options;
}

FakePc::FakePc(const FakePcOptions& options) {
    clock_.set_time_of_day(options.time_of_day_us);
    pc::Machine::Parts parts;
    parts.clock = &clock_;
    for (int i = 0; i < 4; ++i) {
        lines_[i].set_clock(&clock_);
        pc::SerialLine* line = options.lines[i] ? options.lines[i] : &lines_[i];
        parts.serial[i] = options.ports[i] ? line : nullptr;
    }
    parts.console = &console_;
    parts.speaker = &speaker_;
    parts.printer = &printer_;
    parts.dos = options.dos;
    parts.terminator = options.terminator;
    parts.monochrome = options.monochrome;
    machine_ = std::make_unique<pc::Machine>(parts);
    machine_->set_trace(&trace_);
    pc::install_machine(machine_.get());
    // A new machine finds none of the last one's program state.
    reset_program_state();
}

// A newer FakePc may already have taken over; only the installed one leaves.
FakePc::~FakePc() {
    if (pc::installed_machine() == machine_.get()) pc::install_machine(nullptr);
}

std::string FakePc::row_text(int row, int page) {
    return text_at(row, 0, 80, page);
}

std::string FakePc::text_at(int row, int column, int length, int page) {
    const uint8_t p = static_cast<uint8_t>(page < 0 ? video().active_page() : page);
    std::string out;
    // Columns past 79 are cut off: length 5 from column 78 gives two characters.
    for (int c = column; c < column + length && c < 80; ++c) out += static_cast<char>(video().character_at(p, row, c));
    return out;
}

uint8_t FakePc::attribute_at(int row, int column, int page) {
    const uint8_t p = static_cast<uint8_t>(page < 0 ? video().active_page() : page);
    return video().attribute_at(p, row, column);
}

}  // namespace test
