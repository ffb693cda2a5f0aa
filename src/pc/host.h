// The small interfaces through which the virtual PC reaches its host. The
// Linux backends in src/host implement them; tests replace them with fakes.
// Handles are opaque numbers the host hands out for waiting on its input.
#pragma once

#include <cstdint>

namespace pc {

// One serial line behind a UART (a host serial device, a pseudo-terminal of
// the cable, or a test's scripted peer).
class SerialLine {
public:
    virtual ~SerialLine() = default;
    // Sends one byte at the current line settings; may block while the line
    // holds the writer back, as a real serial port does. While the wire is
    // busy with earlier bytes the line may keep the byte a moment and send it
    // with the next ones; it goes out in time at the next receive(),
    // apply_line() or before_wait(), one of which the machine always makes.
    virtual void transmit(uint8_t byte) = 0;
    // Takes one received byte, or -1 when none is waiting. Never blocks.
    virtual int receive() = 0;
    // New divisor (speed = 115,200 / divisor) and line control value; applied
    // after the bytes already written have left the line.
    virtual void apply_line(uint16_t divisor, uint8_t line_control) = 0;
    // Host handle that becomes readable when a byte arrives, or -1.
    virtual int wait_handle() const { return -1; }
    // The machine is about to wait (for input, the next tick, a timed
    // pause): bytes the line still holds are sent now, and the next
    // receive() asks the host, so that a wait ends only on news.
    virtual void before_wait() {}
    // What the host has behind the line ("/dev/ttyUSB0") and, while it
    // cannot be used, why ("/dev/ttyUSB0: not present (waiting for it)"):
    // NUL-terminated in text, at most size - 1 characters. Returns 0 while
    // the line is usable, -1 while it is not.
    // The other end's presence, as a null-modem cable carries it on DSR and
    // DCD: false while there is nobody (a connection not made or lost).
    virtual bool carrier() const { return true; }
    // How many times the other end has come or gone since the line opened.
    virtual uint32_t carrier_changes() const { return 0; }
    virtual int describe(char* text, int size) const {
        if (size > 0) text[0] = '\0';
        return 0;
    }
};

// What the screen shows: the active page's 80 x 25 cells as character,
// attribute pairs, and the cursor.
struct ScreenImage {
    const uint8_t* cells;  // 4000 bytes
    int page;              // on a colour screen page 0 is the terminal's own screen
    int cursor_row;
    int cursor_column;
    bool cursor_visible;
    bool monochrome;
};

// The terminal: shows the active page, gives BIOS key words.
class Console {
public:
    virtual ~Console() = default;
    virtual void present(const ScreenImage& image) = 0;
    // The next key word (scan code << 8 | character), or -1 when no whole key
    // has arrived yet. Never blocks.
    virtual int read_key() = 0;
    // Host handle that becomes readable when terminal input arrives, or -1.
    virtual int wait_handle() const { return -1; }
    // Microseconds after which read_key wants to be asked again even without
    // input (a lone Esc waiting for its delay), or -1.
    virtual int64_t key_timeout_us() const { return -1; }
};

// The PC speaker.
class Speaker {
public:
    virtual ~Speaker() = default;
    virtual void tone(uint32_t hertz) = 0;
    virtual void off() = 0;
};

// The printer port.
class Printer {
public:
    virtual ~Printer() = default;
    virtual void put(uint8_t byte) = 0;
};

// Time and waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t monotonic_us() = 0;
    // Microseconds since local midnight, now.
    virtual int64_t time_of_day_us() = 0;
    // Waits until one of the handles is readable or the timeout has passed.
    virtual void wait(const int* handles, int count, int64_t timeout_us) = 0;
};

// The end of the process: restores the host and exits. Must not return.
class Terminator {
public:
    virtual ~Terminator() = default;
    [[noreturn]] virtual void terminate(int status) = 0;
    // An end asked from outside the program (the host's signals) may be held
    // back a moment while a copy being received keeps what arrived: while
    // held, end_asked() tells that one came; release_end() lets it happen
    // (it does not return then).
    virtual void hold_end() {}
    virtual bool end_asked() { return false; }
    virtual void release_end() {}
};

}  // namespace pc
