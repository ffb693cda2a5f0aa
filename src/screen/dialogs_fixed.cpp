// The fixed screens: the title box, the no-serial-port screen, the notice
// window, the Esc-intercept question and the cancel question.
#include "screen/colour_scheme.h"
#include "screen/dialog_parts.h"
#include "screen/dialogs.h"
#include "screen/frames.h"
#include "screen/glyph_runs.h"
#include "screen/levels.h"
#include "screen/sounds.h"
#include "screen/text.h"
#include "screen/windows.h"

using dialog::text_at;
using dialog::wait_for_any_key;

namespace {

constexpr int kPlain = 7;

constexpr const char* kNoticeText = "Zanthir - Serial Cable File Manager";

// The bands of the title box: 13 cells from column 34. Blue, grey and red
// blocks around a brown star on colour screens; shades fading to the
// middle and back on monochrome ones.
constexpr GlyphRun kColourBand[] = {
    {kGlyphFullBlock, 4, 2}, {kGlyphFullBlock, 7, 2}, {kGlyphFullBlock, 1, 2}, {'*', 6, 1},
    {kGlyphFullBlock, 1, 2}, {kGlyphFullBlock, 7, 2}, {kGlyphFullBlock, 4, 2},
};
// Both bands come to 13 cells (here 1 + 2 + 2 + 3 + 2 + 2 + 1), the length of the spaced title
// between them. A changed run needs another to make up for it, or the three rows no longer line
// up.
constexpr GlyphRun kMonochromeBand[] = {
    {kGlyphFullBlock, kPlain, 1},   {kGlyphDarkShade, kPlain, 2}, {kGlyphMediumShade, kPlain, 2},
    {kGlyphLightShade, kPlain, 3},  {kGlyphMediumShade, kPlain, 2}, {kGlyphDarkShade, kPlain, 2},
    {kGlyphFullBlock, kPlain, 1},
};

void band_at(int row, bool mono) {
    set_cursor(row, 34);
    if (mono) put_runs(kMonochromeBand);
    else put_runs(kColourBand);
}

}  // namespace

void draw_title_box() {
    // The box takes its attributes from here and not from the scheme, but the choice still rests
    // on video_mode, so init_colour_scheme must have run.
    const bool mono = monochrome_screen();
    draw_window(11, 32, 15, 48, mono ? kPlain : 1, kPlain);
    band_at(12, mono);
    text_at(13, 34, "Z A N T H I R", mono ? kPlain : 14);
    band_at(14, mono);
}

void show_no_serial_port(NoPortForm form) {
    alert_sound();
    // The options form must give back the screen it was called from, so the cursor is saved and
    // the overlay pushed before clear_screen wipes the current page. The start-up form clears the
    // screen in place and leaves it so.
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
        // Undone in reverse order, so that current_page is again the page the cursor was saved on.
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
    // Neither the overlay nor the saved cursor is undone here; if the program goes on after the
    // answer, pop_overlay and then restore_cursor must follow.
    save_cursor(kOverlaySlot);
    push_overlay();
    clear_screen();
    open_styled_window(10, 20, 16, 60, colours.alert_frame, colours.alert_text);
    text_at(12, 25, "<Escape Key> Press Intercepted", colours.alert_text);
    text_at(14, 30, "Exit Program  (Y/N) ", colours.alert_text);
}

// It comes at the operator's own key, while bytes keep moving: no sound,
// no window effect, nothing that takes time.
void show_cancel_transfer_question() {
    draw_window(kCancelQuestionTop, kCancelQuestionLeft, kCancelQuestionBottom, kCancelQuestionRight,
                colours.alert_frame, colours.alert_text);
    text_at(kCancelQuestionTop + 2, kCancelQuestionLeft + 2, "Cancel this transfer? (Y/N)", colours.alert_text);
}
