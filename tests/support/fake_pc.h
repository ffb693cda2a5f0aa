// A virtual PC for unit tests: virtual time, a scripted peer on the serial
// line, typed keys, a recorded printer. The machine is installed for the
// life of the object.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/host.h"
#include "pc/keys.h"
#include "pc/machine.h"

namespace test {

using Bytes = std::vector<uint8_t>;

// Bytes from a string literal, e.g. bytes("\x1b?g").
Bytes bytes(const std::string& text);
std::string hex(const Bytes& data);

// Time passes only while the machine waits: each wait advances the clock by
// its timeout, so a 180-tick time-out takes no real time.
class VirtualClock : public pc::Clock {
public:
    int64_t monotonic_us() override { return now_us_; }
    int64_t time_of_day_us() override { return time_of_day_start_us_ + now_us_; }
    void wait(const int* handles, int count, int64_t timeout_us) override;
    void advance(int64_t us) { now_us_ += us; }
    // A program still waiting after this much virtual time is stuck: the
    // test aborts with a message instead of hanging.
    int64_t limit_us = 4LL * 3600 * 1000000;
    void set_time_of_day(int64_t us) { time_of_day_start_us_ = us - now_us_; }
    // Called at every wait, so a scripted peer can release its next bytes.
    std::function<void()> on_wait;
    // The host handles the last wait would have woken on.
    std::vector<int> last_wait_handles;

private:
    int64_t now_us_ = 1000000;
    int64_t time_of_day_start_us_ = 12LL * 3600 * 1000000;  // noon
};

// The other machine, as a script: it waits for the bytes the test expects,
// then answers with the bytes the test gives. Everything the program sends
// is also kept in sent().
class ScriptedLine : public pc::SerialLine {
public:
    // The program must send exactly these bytes next.
    ScriptedLine& expect(const Bytes& data);
    // Then the peer sends these. A divisor other than 0 says the peer sends
    // at that speed: when the program's UART is at another one, the byte
    // arrives garbled.
    ScriptedLine& reply(const Bytes& data, uint16_t divisor = 0);
    // The program's line must change to this divisor next (before it sends
    // another byte): what follows is released only then, as a peer that
    // answers at the new speed would.
    ScriptedLine& expect_speed(uint16_t divisor);
    // The peer sends these at once, before anything is expected.
    ScriptedLine& inject(const Bytes& data, uint16_t divisor = 0);
    // The peer waits this many clock ticks (its own time limit running
    // out) before its next reply; a byte the program sends meanwhile is a
    // mismatch. Without a clock the wait is skipped.
    ScriptedLine& pause_ticks(int ticks);
    void set_clock(VirtualClock* clock) { clock_ = clock; }

    void transmit(uint8_t byte) override;
    int receive() override;
    void apply_line(uint16_t divisor, uint8_t line_control) override;
    // A stand-in host handle (the line has none unless given one), to see
    // which lines an idle machine would wake on.
    int wait_handle() const override { return wait_handle_; }
    void set_wait_handle(int handle) { wait_handle_ = handle; }
    // The other end goes away (false) or comes back (true), as the modem
    // status lines tell it.
    bool carrier() const override { return carrier_; }
    uint32_t carrier_changes() const override { return carrier_changes_; }
    void set_carrier(bool up) {
        if (up != carrier_) ++carrier_changes_;
        carrier_ = up;
    }

    const Bytes& sent() const { return sent_; }
    void clear_sent() { sent_.clear(); }
    // Expectations not yet met, as text for a failure message; empty when
    // the whole script has run.
    std::string unmet() const;
    bool mismatch() const { return !mismatch_.empty(); }
    const std::string& mismatch_text() const { return mismatch_; }
    uint16_t divisor() const { return divisor_; }
    const std::vector<uint16_t>& divisor_history() const { return divisors_; }
    size_t pending_receive() const { return incoming_.size(); }

private:
    struct Step {
        bool expect;
        Bytes data;
        uint16_t divisor;
        size_t matched = 0;
        bool speed = false;  // an expected change of the line's divisor
        int64_t pause_us = 0;  // a pause: released this long after it began
        int64_t due_us = -1;
    };
    void release();

    std::deque<Step> steps_;
    std::deque<std::pair<uint8_t, uint16_t>> incoming_;
    Bytes sent_;
    std::string mismatch_;
    uint16_t divisor_ = 12;
    std::vector<uint16_t> divisors_;
    int wait_handle_ = -1;
    bool carrier_ = true;
    uint32_t carrier_changes_ = 0;
    VirtualClock* clock_ = nullptr;
};

class FakeConsole : public pc::Console {
public:
    void present(const pc::ScreenImage&) override { ++presents; }
    int read_key() override;
    void type(uint16_t key) { keys.push_back(key); }
    void type_text(const std::string& text);  // plain characters, scan codes of a PC keyboard
    std::deque<uint16_t> keys;
    int presents = 0;
};

class RecordingPrinter : public pc::Printer {
public:
    void put(uint8_t byte) override { printed.push_back(byte); }
    Bytes printed;
};

class RecordingSpeaker : public pc::Speaker {
public:
    void tone(uint32_t hertz) override { events.push_back(static_cast<int>(hertz)); }
    void off() override { events.push_back(0); }
    std::vector<int> events;
};

struct FakePcOptions {
    bool ports[4] = {true, false, false, false};
    // A line of the test's own on a port instead of its scripted one.
    pc::SerialLine* lines[4] = {nullptr, nullptr, nullptr, nullptr};
    bool monochrome = false;
    pc::Dos* dos = nullptr;
    // How dos_exit ends the process; without one it ends at once.
    pc::Terminator* terminator = nullptr;
    int64_t time_of_day_us = 12LL * 3600 * 1000000;  // the machine starts at noon
};

// A machine with exactly these serial ports (1..4).
FakePcOptions with_ports(const std::vector<int>& ports);

class FakePc {
public:
    explicit FakePc(const FakePcOptions& options = {});
    ~FakePc();
    FakePc(const FakePc&) = delete;
    FakePc& operator=(const FakePc&) = delete;

    pc::Machine& machine() { return *machine_; }
    pc::Video& video() { return machine_->video(); }
    ScriptedLine& line(int port = 1) { return lines_[port - 1]; }
    VirtualClock& clock() { return clock_; }
    FakeConsole& console() { return console_; }
    RecordingPrinter& printer() { return printer_; }
    RecordingSpeaker& speaker() { return speaker_; }
    std::vector<pc::TraceEvent>& trace() { return trace_; }

    // The text of a row of the active page (or the given page).
    std::string row_text(int row, int page = -1);
    std::string text_at(int row, int column, int length, int page = -1);
    uint8_t attribute_at(int row, int column, int page = -1);

private:
    VirtualClock clock_;
    ScriptedLine lines_[4];
    FakeConsole console_;
    RecordingPrinter printer_;
    RecordingSpeaker speaker_;
    std::vector<pc::TraceEvent> trace_;
    std::unique_ptr<pc::Machine> machine_;
};

}  // namespace test
