#include "screen/colour_scheme.h"

#include "pc/pc.h"

ColourScheme colours;
int16_t video_mode;
int16_t current_page;

namespace {

constexpr ColourScheme kColourScheme = {
    0x5E,  // selection_bar: yellow on magenta
    0x02,  // list_text: green on black
    0x0E,  // menu_text: yellow on black
    0x0A,  // emphasis: light green on black
    0x06,  // caption: brown on black
    0x50,  // options_frame: black on magenta
    0x5E,  // options_text: yellow on magenta
    0x01,  // accent: blue on black
    0x74,  // alert_frame: red on light grey
    0x47,  // alert_text: light grey on red
    0x40,  // drive_alert_fill: black on red
    0xC7,  // drive_alert_text: light grey on red, blinking
    0x67,  // drive_prompt: light grey on brown
    0x17,  // input_frame: light grey on blue
    0x75,  // notice_frame: magenta on light grey
    0x57,  // notice_text: light grey on magenta
    0x17,  // progress: light grey on blue
    0x71,  // progress_inverse: blue on light grey
    0x04,  // rule: red on black
};

// A monochrome adapter shows normal text everywhere and reverse video for
// the bar.
constexpr ColourScheme kMonochromeScheme = {
    0x70, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
    0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
};

}  // namespace

void init_colour_scheme() {
    video_mode = pc::video_get_mode();
    colours = monochrome_screen() ? kMonochromeScheme : kColourScheme;
}

void reset_colour_scheme() {
    colours = ColourScheme{};
    video_mode = 0;
    current_page = 0;
}
