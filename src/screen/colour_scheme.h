// The colour scheme: nineteen attribute roles chosen once at start-up for a
// colour or a monochrome screen.
#pragma once

#include <cstdint>

struct ColourScheme {
    uint16_t selection_bar;
    uint16_t list_text;
    uint16_t menu_text;
    uint16_t emphasis;
    uint16_t caption;
    uint16_t options_frame;
    uint16_t options_text;
    uint16_t accent;
    uint16_t alert_frame;
    uint16_t alert_text;
    uint16_t drive_alert_fill;
    uint16_t drive_alert_text;
    uint16_t drive_prompt;
    uint16_t input_frame;
    uint16_t notice_frame;
    uint16_t notice_text;
    uint16_t progress;
    uint16_t progress_inverse;
    uint16_t rule;
};

extern ColourScheme colours;
// The mode reported by the BIOS at start-up; 7 is a monochrome screen.
extern int16_t video_mode;
// The page every screen operation names; only the screen levels change it.
extern int16_t current_page;

void init_colour_scheme();
// No scheme, mode and page 0, as before start-up.
void reset_colour_scheme();
inline bool monochrome_screen() { return video_mode == 7; }
