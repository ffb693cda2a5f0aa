// The fixed screens: the title box, the no-serial-port screen, the notice
// window and the Esc-intercept question.
#include "screen/colour_scheme.h"
#include "screen/dialog_parts.h"
#include "screen/dialogs.h"
#include "screen/frames.h"
#include "screen/levels.h"
#include "screen/sounds.h"
#include "screen/text.h"
#include "screen/windows.h"

using dialog::text_at;
using dialog::wait_for_any_key;

namespace {

constexpr int kPlain = 7;
constexpr uint8_t kFullBlock = 0xDB;
constexpr uint8_t kDarkShade = 0xB2;
constexpr uint8_t kMediumShade = 0xB1;
constexpr uint8_t kLightShade = 0xB0;

constexpr const char* kNoticeText = "Zanthir - Serial Cable File Manager for Two PCs";

struct Run {
    uint8_t character;
    int attribute;
    int count;
};

// A band of the title box: 13 cells from column 34.
void runs_at(int row, const Run* runs, int count) {
    set_cursor(row, 34);
    for (int i = 0; i < count; ++i) put_char(runs[i].character, runs[i].attribute, runs[i].count);
}

// Blue, grey and red blocks around a brown star.
constexpr Run kColourBand[] = {
    {kFullBlock, 4, 2}, {kFullBlock, 7, 2}, {kFullBlock, 1, 2}, {'*', 6, 1},
    {kFullBlock, 1, 2}, {kFullBlock, 7, 2}, {kFullBlock, 4, 2},
};

// Shades fading to the middle and back.
constexpr Run kMonochromeBand[] = {
    {kFullBlock, kPlain, 1},   {kDarkShade, kPlain, 2},   {kMediumShade, kPlain, 2}, {kLightShade, kPlain, 3},
    {kMediumShade, kPlain, 2}, {kDarkShade, kPlain, 2},   {kFullBlock, kPlain, 1},
};

}  // namespace

void draw_title_box() {
    const bool mono = monochrome_screen();
    draw_window(11, 32, 15, 48, mono ? kPlain : 1, kPlain);
    const Run* band = mono ? kMonochromeBand : kColourBand;
    runs_at(12, band, 7);
    text_at(13, 34, "Z A N T H I R", mono ? kPlain : 14);
    runs_at(14, band, 7);
}

void show_no_serial_port(NoPortForm form) {
    alert_sound();
    if (form == kNoPortOptions) {
        save_cursor(kOverlaySlot);
        push_overlay();
    }
    clear_screen();
    hide_cursor();
    draw_title_box();
    text_at(19, 20, "E R R O R   -   NO Serial Port FOUND   -", colours.caption);
    text_at(21, 6, "Zanthir requires a Serial Port to communicate ", colours.caption);
    put_string("with a Remote computer.", colours.caption);
    text_at(23, 28, "Press any key to continue", colours.caption);
    wait_for_any_key();
    if (form == kNoPortOptions) {
        pop_overlay();
        restore_cursor(kOverlaySlot);
    }
}

void show_notice_window() {
    alert_sound();
    enter_command_screen();
    open_styled_window(10, 10, 16, 69, colours.notice_frame, colours.notice_text);
    text_at(12, 21, kNoticeText, colours.notice_text);
    text_at(14, 27, "Press <Any> Key to Continue", colours.notice_text);
    wait_for_any_key();
    leave_command_screen();
}

void show_escape_intercept() {
    alert_sound();
    save_cursor(kOverlaySlot);
    push_overlay();
    clear_screen();
    open_styled_window(10, 20, 16, 60, colours.alert_frame, colours.alert_text);
    text_at(12, 25, "<Escape Key> Press Intercepted", colours.alert_text);
    text_at(14, 30, "Exit Program  (Y/N) ", colours.alert_text);
}
