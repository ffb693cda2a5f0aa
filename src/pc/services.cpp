// The program-facing entry points of the virtual PC (all but DOS and the
// disk service, which live with the DOS model).
#include "pc/machine.h"
#include "pc/pc.h"

namespace pc {

uint8_t inb(uint16_t port) { return machine().inb(port); }
void outb(uint16_t port, uint8_t value) { machine().outb(port, value); }

void disable_interrupts() { machine().disable_interrupts(); }
// Servicing at once gives interrupts held back while the flag was clear their chance here, rather
// than at the program's next call.
void enable_interrupts() {
    machine().enable_interrupts();
    machine().service();
}

FarPointer get_vector(uint8_t number) { return machine().vector(number); }

// The table holds offset and segment words, not host function pointers, so the handler is stored
// as a far pointer that stands for it. A value saved with get_vector can go back through
// write_vector_table unchanged.
void set_vector(uint8_t number, InterruptHandler handler) {
    Machine& m = machine();
    m.set_vector_entry(number, m.far_pointer_for(handler));
}

void write_vector_table(uint8_t number, FarPointer value) { machine().set_vector_entry(number, value); }
FarPointer read_vector_table(uint8_t number) { return machine().vector(number); }

// Segment 0x40 is the one segment answered here; a word anywhere else reads as 0.
uint16_t peek_word(uint16_t segment, uint16_t offset) {
    return segment == 0x40 ? machine().bios_data_word(offset) : 0;
}

int host_port_description(int port, char* text, int size) {
    if (size <= 0) return -1;
    // The text is emptied before the port is checked, so a bad port number leaves "" and not stale
    // text. With size 0 there is no room even for the terminator, hence the earlier return.
    text[0] = '\0';
    // The range check must precede uart(), which indexes with port - 1 and does no check itself.
    if (port < 1 || port > Machine::kPorts) return -1;
    const SerialLine* line = machine().uart(port).line();
    return line ? line->describe(text, size) : -1;
}

uint32_t bios_ticks() { return machine().ticks(); }

bool bios_key_waiting() { return machine().key_waiting(); }
uint16_t bios_read_key() { return machine().read_key(); }

uint8_t video_get_mode() {
    machine().service();
    return machine().video().mode();
}

// A cursor move is neither traced nor serviced; the screen can catch up at a later service call.
void video_set_cursor(uint8_t page, uint8_t row, uint8_t column) {
    Machine& m = machine();
    m.busy();
    m.video().set_cursor(page, row, column);
}

uint16_t video_get_cursor(uint8_t page) { return machine().video().cursor(page); }

void video_set_cursor_shape(uint8_t start, uint8_t end) {
    Machine& m = machine();
    m.busy();
    m.record({TraceEvent::kCursorShape, start, end});
    m.video().set_cursor_shape(start, end);
    m.service();
}

void video_scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                     uint8_t right) {
    Machine& m = machine();
    m.busy();
    // The trace keeps the arguments as passed, before Video clips the window to the screen.
    m.record({TraceEvent::kScroll, lines, attribute, top, left, bottom, right});
    m.video().scroll_up(lines, attribute, top, left, bottom, right);
    m.service();
}

uint16_t video_read_cell(uint8_t page) { return machine().video().read_cell(page); }

void video_write_cell(uint8_t page, uint8_t character, uint8_t attribute, uint16_t count) {
    Machine& m = machine();
    m.busy();
    // The cell write takes its position from the page's cursor, so the trace needs it split:
    // 0x050A is logged as row 5, column 10.
    const uint16_t cursor = m.video().cursor(page);
    m.record({TraceEvent::kWriteCell, page, static_cast<uint32_t>(cursor >> 8),
              static_cast<uint32_t>(cursor & 0xFF), character, attribute, count});
    m.video().write_cell(page, character, attribute, count);
    m.service();
}

void video_select_page(uint8_t page) {
    Machine& m = machine();
    m.busy();
    // A page number that Video ignores is still traced.
    m.record({TraceEvent::kSelectPage, page});
    m.video().select_page(page);
    m.service();
}

// Writes through this pointer bypass the trace and the idle count, so fetching it is what counts
// as activity.
uint8_t* mono_display_memory() {
    machine().busy();
    return machine().video().page_memory(0);
}

void bios_wait_us(uint32_t microseconds) { machine().wait_us(microseconds); }

void speaker_tone(uint32_t hertz) { machine().tone(hertz); }
void speaker_off() { machine().speaker_off(); }

void delay_ms(uint32_t milliseconds) {
    machine().record({TraceEvent::kDelay, milliseconds});
    // Widening before the multiplication matters: 5,000,000 ms is 5,000,000,000 us, which does not
    // fit in 32 bits.
    machine().wait_us(static_cast<int64_t>(milliseconds) * 1000);
}

}  // namespace pc
