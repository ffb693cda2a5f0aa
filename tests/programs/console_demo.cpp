// A small program on the terminal console, for the tests of the whole chain
// from video calls to the terminal and from the terminal to key words.
//
// It prints a line on the terminal's own screen, then shows its page: a
// title, a double-line frame, the sixteen colours, a blinking cell, the whole
// code page 437 table, corners in the screen's corners, and a key line "KEYS nnnn LAST xxxx" that counts the
// key words read and shows the last in hex. Keys: q ends (status 0) by way of
// page 0; p shows page 0 and back (colour only); t plays a short tone; h
// hides the cursor and s shows it.
//
// Options: --mono (force monochrome), --sound NAME (an ALSA device; without
// it the tone rings the terminal bell).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/audio_speaker.h"
#include "host/clock.h"
#include "host/signals.h"
#include "host/terminal_console.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "pc/pc.h"

namespace {

class DemoTerminator : public pc::Terminator {
public:
    [[noreturn]] void terminate(int status) override {
        host::run_cleanups();
        std::fflush(stdout);
        std::_Exit(status);
    }
};

void put_text(uint8_t page, int row, int column, const char* text, uint8_t attribute) {
    for (int i = 0; text[i] != '\0'; ++i) {
        pc::video_set_cursor(page, static_cast<uint8_t>(row), static_cast<uint8_t>(column + i));
        pc::video_write_cell(page, static_cast<uint8_t>(text[i]), attribute, 1);
    }
}

void put_cell(uint8_t page, int row, int column, uint8_t character, uint8_t attribute, uint16_t count = 1) {
    pc::video_set_cursor(page, static_cast<uint8_t>(row), static_cast<uint8_t>(column));
    pc::video_write_cell(page, character, attribute, count);
}

void draw(uint8_t page) {
    pc::video_scroll_up(0, 0x07, 0, 0, 24, 79);
    put_text(page, 0, 0, "Zanthir console demo", 0x1F);
    // A double-line frame at rows 1-4, columns 0-19.
    put_cell(page, 1, 0, 0xC9, 0x01);
    put_cell(page, 1, 1, 0xCD, 0x01, 18);
    put_cell(page, 1, 19, 0xBB, 0x01);
    for (int row = 2; row <= 3; ++row) {
        put_cell(page, row, 0, 0xBA, 0x01);
        put_cell(page, row, 19, 0xBA, 0x01);
    }
    put_cell(page, 4, 0, 0xC8, 0x01);
    put_cell(page, 4, 1, 0xCD, 0x01, 18);
    put_cell(page, 4, 19, 0xBC, 0x01);
    put_text(page, 2, 2, "framed", 0x0E);
    // Row 6: foreground colours 0-15 on black; row 7: backgrounds 0-7.
    for (int c = 0; c < 16; ++c) put_cell(page, 6, c, static_cast<uint8_t>('A' + c), static_cast<uint8_t>(c));
    for (int c = 0; c < 8; ++c) put_cell(page, 7, c, static_cast<uint8_t>('a' + c), static_cast<uint8_t>(c << 4 | 0x0F));
    put_cell(page, 7, 10, 'B', 0xC7);  // blinking light grey on red
    put_text(page, 8, 0, "SEL", 0x5E);
    put_text(page, 8, 4, "REV", 0x70);
    put_text(page, 8, 8, "UND", 0x01);
    put_text(page, 8, 12, "HI", 0x0F);
    // Rows 10-17: every byte of the character set, 32 to a row.
    for (int b = 0; b < 256; ++b) put_cell(page, 10 + b / 32, b % 32, static_cast<uint8_t>(b), 0x07);
    put_text(page, 20, 0, "KEYS 0000 LAST 0000", 0x07);
    // The corners of the screen, the last cell included.
    put_cell(page, 24, 0, 0xC8, 0x01);
    put_cell(page, 24, 79, 0xBC, 0x01);
    put_cell(page, 0, 79, 0xBB, 0x01);
    pc::video_set_cursor(page, 22, 5);
}

}  // namespace

int main(int argc, char** argv) {
    bool mono = false;
    const char* sound = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mono") == 0) mono = true;
        else if (std::strcmp(argv[i], "--sound") == 0 && i + 1 < argc) sound = argv[++i];
    }
    std::printf("console demo starting\n");
    std::fflush(stdout);

    host::TerminalConsole console(0, 1, mono);
    std::string error;
    if (console.open(&error) != 0) {
        std::fprintf(stderr, "console_demo: %s\n", error.c_str());
        return 2;
    }
    host::HostClock clock;
    host::AudioSpeaker speaker(clock, [&console] { console.bell(); });
    if (sound) speaker.open(sound);
    DemoTerminator terminator;

    pc::Machine::Parts parts;
    parts.clock = &clock;
    parts.console = &console;
    parts.speaker = &speaker;
    parts.terminator = &terminator;
    parts.monochrome = console.monochrome();
    pc::Machine machine(parts);
    pc::install_machine(&machine);

    const uint8_t page = console.monochrome() ? 0 : 1;
    pc::video_select_page(page);
    draw(page);

    int count = 0;
    for (;;) {
        const uint16_t key = pc::bios_read_key();
        ++count;
        char line[32];
        std::snprintf(line, sizeof line, "KEYS %04d LAST %04X", count % 10000, key);
        put_text(page, 20, 0, line, 0x07);
        pc::video_set_cursor(page, 22, 5);
        const char c = static_cast<char>(key & 0xFF);
        if (c == 'q') {
            pc::video_select_page(0);
            pc::dos_exit(0);
        } else if (c == 'p' && page != 0) {
            const uint8_t shown = pc::video_get_mode() == 3 && machine.video().active_page() == 0 ? page : 0;
            pc::video_select_page(shown);
        } else if (c == 'h') {
            pc::video_set_cursor_shape(0x26, 0x07);
        } else if (c == 's') {
            pc::video_set_cursor_shape(0x06, 0x07);
        } else if (c == 't') {
            pc::speaker_tone(440);
            pc::delay_ms(20);
            pc::speaker_off();
        }
    }
}
