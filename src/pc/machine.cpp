#include "pc/machine.h"

#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

Machine* g_machine = nullptr;

constexpr int64_t kMicrosPerDay = 86400LL * 1000000LL;
constexpr int64_t kPresentIntervalUs = 16000;  // about 60 frames a second
constexpr int64_t kLongestWaitUs = 55000;
// The first sleep after the program did something is this short: two looks
// that found nothing are often a wait's own first looks (the keyboard and
// the clock) just before it writes, and a whole tick there is lost time.
constexpr int64_t kFirstWaitUs = 1000;
// Installed handlers get far pointers in a segment of their own, so that
// a saved and restored vector is just two words, as on the real machine.
constexpr uint16_t kHandlerSegment = 0x1000;
constexpr uint16_t kBiosSegment = 0xF000;

// Ticks since midnight: 1,193,182 / 65,536 per second. The BIOS count goes
// back to 0 when it reaches 0x1800B0, a fraction of a second before midnight.
constexpr uint32_t kTicksPerDay = 0x1800B0;

uint32_t ticks_at(int64_t time_of_day_us) {
    const auto t = static_cast<uint32_t>((time_of_day_us * 1193182LL) / (65536LL * 1000000LL));
    return t < kTicksPerDay ? t : kTicksPerDay - 1;
}

int64_t tick_start_us(uint32_t tick) {
    // First microsecond at which ticks_at() reaches the tick.
    const int64_t num = static_cast<int64_t>(tick) * 65536LL * 1000000LL;
    return (num + 1193182LL - 1) / 1193182LL;
}

}  // namespace

Machine& machine() {
    if (!g_machine) std::abort();
    return *g_machine;
}

void install_machine(Machine* m) {
    g_machine = m;
}

Machine* installed_machine() {
    return g_machine;
}

Machine::Machine(const Parts& parts)
    : clock_(parts.clock),
      console_(parts.console),
      speaker_(parts.speaker),
      printer_(parts.printer),
      terminator_(parts.terminator),
      dos_(parts.dos),
      video_(parts.monochrome) {
    for (int i = 0; i < kPorts; ++i) {
        uarts_.emplace_back(parts.serial[i]);
        unlisted_[i] = parts.serial_unlisted[i];
    }
    for (int i = 0; i < kVectorCount; ++i) {
        vectors_[i] = FarPointer{static_cast<uint16_t>(0xFF53), kBiosSegment};  // BIOS dummy IRET
    }
    start_us_ = clock_->monotonic_us();
    start_time_of_day_us_ = clock_->time_of_day_us();
    std::memset(presented_, 0, sizeof presented_);
}

// ---- Processor ----------------------------------------------------------

FarPointer Machine::far_pointer_for(InterruptHandler handler) {
    for (size_t i = 0; i < handlers_.size(); ++i) {
        if (handlers_[i] == handler) return FarPointer{static_cast<uint16_t>(i * 16), kHandlerSegment};
    }
    handlers_.push_back(handler);
    return FarPointer{static_cast<uint16_t>((handlers_.size() - 1) * 16), kHandlerSegment};
}

uint16_t Machine::bios_data_word(uint16_t offset) const {
    // Words 0-6: base addresses of the serial ports the BIOS found.
    if (offset <= 6 && offset % 2 == 0) {
        const int port = offset / 2;
        return uarts_[port].present() && !unlisted_[port] ? kPortBase[port] : 0;
    }
    return 0;
}

uint8_t Machine::inb(uint16_t port) {
    service();
    if (port == kPicMask) return pic_mask_;
    if (port == kPicCommand) return pic_in_service_;
    for (int i = 0; i < kPorts; ++i) {
        if (port >= kPortBase[i] && port < kPortBase[i] + 8) {
            Uart& u = uarts_[i];
            if (!u.present()) return 0xFF;
            const uint8_t offset = static_cast<uint8_t>(port - kPortBase[i]);
            const uint8_t value = u.read(offset);
            // The first look at the line status after a byte was written
            // finds the transmitter newly empty: news, not an idle poll.
            const bool transmitter_news = transmitted_[i];
            if (offset == kUartLineStatus) transmitted_[i] = false;
            if (offset == kUartLineStatus && !(value & kUartDataReady) && !transmitter_news) idle_poll();
            else busy();
            return value;
        }
    }
    return 0xFF;
}

void Machine::outb(uint16_t port, uint8_t value) {
    busy();
    if (port == kPicMask) {
        pic_mask_ = value;
    } else if (port == kPicCommand) {
        if ((value & 0xF8) == 0x60) {
            pic_in_service_ &= static_cast<uint8_t>(~(1u << (value & 7)));  // specific
        } else if (value == 0x20) {
            // Non-specific: ends the highest-priority line in service, the
            // lowest-numbered one.
            pic_in_service_ &= static_cast<uint8_t>(pic_in_service_ - 1);
        }
    } else {
        for (int i = 0; i < kPorts; ++i) {
            if (port >= kPortBase[i] && port < kPortBase[i] + 8) {
                if (uarts_[i].present()) uarts_[i].write(static_cast<uint8_t>(port - kPortBase[i]), value);
                if (port == kPortBase[i] + kUartData) transmitted_[i] = true;
                break;
            }
        }
    }
    service();
}

// A byte waiting in a UART whose interrupt is enabled raises its line; the
// line reaches the processor when the PIC leaves it unmasked, it is not
// already in service and processor interrupts are on. The handler of the
// line's vector then runs once per byte.
void Machine::deliver_interrupts() {
    if (in_handler_) return;
    for (int round = 0; round < 65536; ++round) {
        bool delivered = false;
        for (int i = 0; i < kPorts; ++i) {
            Uart& u = uarts_[i];
            if (!u.present() || !interrupts_enabled_) continue;
            if (!u.data_ready() && u.fill()) byte_arrived_ = true;
            if (!u.interrupt_pending()) continue;
            const uint8_t irq = kPortIrq[i];
            const uint8_t bit = static_cast<uint8_t>(1u << irq);
            if ((pic_mask_ & bit) || (pic_in_service_ & bit)) continue;
            const FarPointer v = vectors_[8 + irq];
            pic_in_service_ |= bit;
            in_handler_ = true;
            const bool was_enabled = interrupts_enabled_;
            interrupts_enabled_ = false;
            if (v.segment == kHandlerSegment && v.offset / 16 < handlers_.size()) {
                handlers_[v.offset / 16]();
            } else {
                // The BIOS's own handler: acknowledge and return.
                pic_in_service_ &= static_cast<uint8_t>(~bit);
            }
            interrupts_enabled_ = was_enabled;
            in_handler_ = false;
            delivered = true;
            interrupt_ran_ = true;
            // A handler that left its byte unread would be called again for
            // ever; the line just stays raised until the byte is taken.
            if (u.data_ready()) return;
        }
        if (!delivered) break;
        busy();
    }
}

// ---- Service ------------------------------------------------------------

void Machine::service() {
    if (in_service_) return;
    in_service_ = true;
    deliver_interrupts();
    poll_console();
    maybe_present(clock_->monotonic_us());
    in_service_ = false;
}

void Machine::poll_console() {
    if (!console_) return;
    for (;;) {
        const int key = console_->read_key();
        if (key < 0) break;
        push_key(static_cast<uint16_t>(key));
    }
}

void Machine::push_key(uint16_t key) {
    if (key_count_ == kKeyBufferSize) return;  // the BIOS beeps and drops it
    keys_[(key_head_ + key_count_) % kKeyBufferSize] = key;
    ++key_count_;
    busy();
}

void Machine::maybe_present(int64_t now) {
    if (!console_) return;
    if (ever_presented_ && now - last_present_us_ < kPresentIntervalUs) return;
    present_now();
    last_present_us_ = now;
}

void Machine::present_now() {
    if (!console_) return;
    const uint8_t page = video_.active_page();
    const uint8_t* cells = video_.page_memory(page);
    const int cursor = video_.cursor(page);
    const bool visible = video_.cursor_visible();
    if (ever_presented_ && page == presented_page_ && cursor == presented_cursor_ &&
        visible == presented_cursor_visible_ && std::memcmp(cells, presented_, Video::kCellBytes) == 0) {
        return;
    }
    std::memcpy(presented_, cells, Video::kCellBytes);
    presented_page_ = page;
    presented_cursor_ = cursor;
    presented_cursor_visible_ = visible;
    ever_presented_ = true;
    ScreenImage image{presented_, page, cursor >> 8, cursor & 0xFF, visible, video_.monochrome()};
    console_->present(image);
}

int64_t Machine::next_tick_us() {
    const int64_t elapsed = clock_->monotonic_us() - start_us_;
    const int64_t tod = (start_time_of_day_us_ + elapsed) % kMicrosPerDay;
    const uint32_t tick = ticks_at(tod);
    // The last tick of the day lasts until midnight, when the count goes to 0.
    if (tick == kTicksPerDay - 1) return kMicrosPerDay - tod;
    return tick_start_us(tick + 1) - tod;
}

void Machine::idle_poll() {
    // An interrupt handler ran: the program has a byte to act on, and may
    // look at a register or two (an empty queue's last poll, the transmitter
    // before its answer) before it does. Those looks are not idleness.
    // So did a byte that reached a UART whose interrupt is off (a block's
    // data): the program looks for it next, and must not sleep first.
    if (interrupt_ran_ || byte_arrived_) {
        interrupt_ran_ = false;
        byte_arrived_ = false;
        idle_polls_ = -1;
        acted_ = true;
        return;
    }
    if (++idle_polls_ < 2) return;
    // Nothing pending: show the latest screen, then sleep until host input
    // arrives, the next tick, or a lone Esc's delay runs out.
    present_now();
    last_present_us_ = clock_->monotonic_us();
    int64_t timeout = next_tick_us();
    if (timeout > kLongestWaitUs) timeout = kLongestWaitUs;
    if (acted_ && timeout > kFirstWaitUs) timeout = kFirstWaitUs;
    acted_ = false;
    if (console_) {
        const int64_t key_timeout = console_->key_timeout_us();
        if (key_timeout >= 0 && key_timeout < timeout) timeout = key_timeout;
    }
    prepare_lines_for_wait();
    if (line_holds_byte()) {
        idle_polls_ = 0;
        acted_ = true;
        return;
    }
    int handles[kPorts + 1];
    const int count = wait_handles(handles);
    if (timeout > 0) clock_->wait(handles, count, timeout);
    idle_polls_ = 0;
}

// Each line sends what it still holds; a byte that arrived meanwhile ends
// the wait at once, and the look after it asks the host.
void Machine::prepare_lines_for_wait() {
    for (Uart& u : uarts_) {
        if (u.present()) u.line()->before_wait();
    }
}

// A byte a line already holds (read from the host with others) is news its
// host handle does not tell: it goes into the UART now instead of waiting
// out a sleep that nothing would end.
bool Machine::line_holds_byte() {
    bool arrived = false;
    for (Uart& u : uarts_) {
        if (u.present() && !u.data_ready() && u.fill()) arrived = true;
    }
    return arrived;
}

// The host handles whose input would be news to the program: the terminal,
// and each line whose UART could take a byte now. A UART still holding a
// byte nobody takes (its port closed or never opened, its line masked)
// leaves its line out: more bytes behind it keep the handle readable and
// the wait would end at once, again and again, a busy loop while idle.
int Machine::wait_handles(int* handles) const {
    int count = 0;
    if (console_ && console_->wait_handle() >= 0) handles[count++] = console_->wait_handle();
    for (const Uart& u : uarts_) {
        if (u.present() && !u.data_ready() && u.line()->wait_handle() >= 0) handles[count++] = u.line()->wait_handle();
    }
    return count;
}

// ---- Clock --------------------------------------------------------------

uint32_t Machine::ticks() {
    service();
    const int64_t elapsed = clock_->monotonic_us() - start_us_;
    const uint32_t t = ticks_at((start_time_of_day_us_ + elapsed) % kMicrosPerDay);
    // A new tick is no act of the program's: the sleep after it is whole.
    if (t == last_ticks_) idle_poll();
    else idle_polls_ = 0;
    last_ticks_ = t;
    return t;
}

void Machine::wait_us(int64_t microseconds) {
    busy();
    const int64_t until = clock_->monotonic_us() + microseconds;
    prepare_lines_for_wait();
    for (;;) {
        service();
        const int64_t left = until - clock_->monotonic_us();
        if (left <= 0) break;
        clock_->wait(nullptr, 0, left);
    }
}

// ---- Keyboard -----------------------------------------------------------

bool Machine::key_waiting() {
    service();
    if (key_count_ > 0) {
        busy();
        return true;
    }
    idle_poll();
    return false;
}

uint16_t Machine::read_key() {
    while (!key_waiting()) {
    }
    const uint16_t key = keys_[key_head_];
    key_head_ = (key_head_ + 1) % kKeyBufferSize;
    --key_count_;
    return key;
}

// ---- Speaker and exit ---------------------------------------------------

void Machine::tone(uint32_t hertz) {
    record({TraceEvent::kTone, hertz});
    if (speaker_) speaker_->tone(hertz);
}

void Machine::speaker_off() {
    record({TraceEvent::kSpeakerOff});
    if (speaker_) speaker_->off();
}

// An end that came while held ends the process as exit would, with the
// screen's last state shown.
void Machine::release_end() {
    if (!terminator_) return;
    if (terminator_->end_asked()) present_now();
    terminator_->release_end();
}

void Machine::exit(int status) {
    present_now();
    if (terminator_) terminator_->terminate(status);
    std::_Exit(status);
}

}  // namespace pc
