// The virtual PC: one per process. It owns the hardware and firmware models
// and the host parts behind them, and it runs interrupts, screen refresh and
// idle waiting at the program's own calls, in the program's one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pc/host.h"
#include "pc/pc.h"
#include "pc/uart.h"
#include "pc/video.h"

namespace pc {

class Dos;

// One recorded operation of the speaker or the screen, for tests that check
// what the program did rather than what a person would hear or see.
struct TraceEvent {
    enum Kind { kTone, kSpeakerOff, kDelay, kWriteCell, kScroll, kSelectPage, kCursorShape };
    Kind kind;
    uint32_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
};

class Machine {
public:
    static constexpr int kPorts = 4;
    static constexpr uint16_t kPortBase[kPorts] = {0x3F8, 0x2F8, 0x3E8, 0x2E0};
    static constexpr uint8_t kPortIrq[kPorts] = {4, 3, 4, 3};
    static constexpr int kKeyBufferSize = 16;
    static constexpr int kVectorCount = 256;

    struct Parts {
        Clock* clock = nullptr;              // required
        SerialLine* serial[kPorts] = {};     // nullptr: no such port
        // A port whose device was absent at start: the BIOS did not find it
        // (its table entry is 0), yet its line is there and waits for it.
        bool serial_unlisted[kPorts] = {};
        Console* console = nullptr;
        Speaker* speaker = nullptr;
        Printer* printer = nullptr;
        Terminator* terminator = nullptr;
        Dos* dos = nullptr;
        bool monochrome = false;
    };

    explicit Machine(const Parts& parts);

    // Runs pending interrupts and refreshes the screen. Every service call of
    // the virtual PC begins with it.
    void service();
    // A poll found nothing new: after two such polls in a row the machine
    // waits for host input, at most until the next clock tick (the first
    // time after the program acted, at most a millisecond).
    void idle_poll();
    void prepare_lines_for_wait();
    // Something happened: the next poll starts counting again.
    void busy() {
        idle_polls_ = 0;
        acted_ = true;
    }

    // Processor.
    uint8_t inb(uint16_t port);
    void outb(uint16_t port, uint8_t value);
    void disable_interrupts() { interrupts_enabled_ = false; }
    void enable_interrupts() { interrupts_enabled_ = true; }
    bool interrupts_enabled() const { return interrupts_enabled_; }
    FarPointer vector(uint8_t number) const { return vectors_[number]; }
    void set_vector_entry(uint8_t number, FarPointer value) { vectors_[number] = value; }
    // A far pointer that stands for an installed handler.
    FarPointer far_pointer_for(InterruptHandler handler);
    uint8_t pic_mask() const { return pic_mask_; }
    uint16_t bios_data_word(uint16_t offset) const;

    // Clock.
    uint32_t ticks();
    int64_t now_us() { return clock_->monotonic_us(); }
    void wait_us(int64_t microseconds);

    // Keyboard.
    bool key_waiting();
    uint16_t read_key();
    void push_key(uint16_t key);  // as if typed

    // Speaker.
    void tone(uint32_t hertz);
    void speaker_off();

    [[noreturn]] void exit(int status);
    void hold_end() {
        if (terminator_) terminator_->hold_end();
    }
    bool end_asked() { return terminator_ && terminator_->end_asked(); }
    void release_end();

    Video& video() { return video_; }
    Uart& uart(int port) { return uarts_[port - 1]; }  // 1..4
    Dos* dos() const { return dos_; }
    Printer* printer() const { return printer_; }

    void present_now();

    // Recording of speaker and screen operations (off unless given a log).
    void set_trace(std::vector<TraceEvent>* trace) { trace_ = trace; }
    void record(TraceEvent event) {
        if (trace_) trace_->push_back(event);
    }

private:
    void deliver_interrupts();
    void poll_console();
    void maybe_present(int64_t now);
    int64_t next_tick_us();
    int wait_handles(int* handles) const;  // at most kPorts + 1
    bool line_holds_byte();

    Clock* clock_;
    Console* console_;
    Speaker* speaker_;
    Printer* printer_;
    Terminator* terminator_;
    Dos* dos_;
    Video video_;
    std::vector<Uart> uarts_;
    bool unlisted_[kPorts] = {};

    bool interrupts_enabled_ = true;
    bool in_service_ = false;
    bool in_handler_ = false;
    uint8_t pic_mask_ = 0xB8;  // timer, keyboard, cascade and floppy lines open
    uint8_t pic_in_service_ = 0;
    FarPointer vectors_[kVectorCount] = {};
    std::vector<InterruptHandler> handlers_;

    int64_t start_us_;
    int64_t start_time_of_day_us_;
    uint32_t last_ticks_ = 0xFFFFFFFF;

    uint16_t keys_[kKeyBufferSize] = {};
    int key_head_ = 0;
    int key_count_ = 0;

    int idle_polls_ = 0;
    bool acted_ = false;          // busy since the last sleep
    bool interrupt_ran_ = false;  // since the last idle poll
    bool byte_arrived_ = false;   // a UART took a byte from its line, since then
    bool transmitted_[kPorts] = {};  // a byte written since the last line status read
    int64_t last_present_us_ = 0;
    uint8_t presented_[Video::kCellBytes];
    int presented_page_ = -1;
    int presented_cursor_ = -1;
    bool presented_cursor_visible_ = false;
    bool ever_presented_ = false;

    std::vector<TraceEvent>* trace_ = nullptr;
};

// The machine of this process.
Machine& machine();
void install_machine(Machine* machine);
// The installed machine, or nullptr.
Machine* installed_machine();

}  // namespace pc
