// A virtual PC with the screen subsystem started on it: colour scheme read
// from the video mode, page 0 current, settings at their defaults. Helpers
// pick the recorded video and speaker operations out of the trace.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/settings.h"
#include "pc/machine.h"
#include "screen/colour_scheme.h"
#include "screen/sounds.h"
#include "screen/windows.h"
#include "support/fake_pc.h"

namespace screen_test {

inline test::FakePcOptions pc_options(bool monochrome) {
    test::FakePcOptions options;
    options.monochrome = monochrome;
    return options;
}

class ScreenPc {
public:
    explicit ScreenPc(bool monochrome = false) : pc_(pc_options(monochrome)) {
        reset_settings();
        current_page = 0;
        init_colour_scheme();
    }

    test::FakePc& pc() { return pc_; }
    pc::Video& video() { return pc_.video(); }

    // Forgets everything recorded so far.
    void clear_trace() { pc_.trace().clear(); }
    std::vector<pc::TraceEvent> events(pc::TraceEvent::Kind kind) {
        std::vector<pc::TraceEvent> out;
        for (const pc::TraceEvent& e : pc_.trace()) {
            if (e.kind == kind) out.push_back(e);
        }
        return out;
    }
    // Speaker and delay operations in order, as text: "T700 D5 O".
    std::string sound_script() {
        std::string out;
        for (const pc::TraceEvent& e : pc_.trace()) {
            if (e.kind == pc::TraceEvent::kTone) out += "T" + std::to_string(e.a) + " ";
            else if (e.kind == pc::TraceEvent::kDelay) out += "D" + std::to_string(e.a) + " ";
            else if (e.kind == pc::TraceEvent::kSpeakerOff) out += "O ";
        }
        if (!out.empty()) out.pop_back();
        return out;
    }

    // Text and attributes of a page (default: the current one).
    std::string text(int row, int column, int length, int page = -1) {
        return pc_.text_at(row, column, length, page < 0 ? current_page : page);
    }
    uint8_t attribute(int row, int column, int page = -1) {
        return pc_.attribute_at(row, column, page < 0 ? current_page : page);
    }
    uint8_t character(int row, int column, int page = -1) {
        return video().character_at(static_cast<uint8_t>(page < 0 ? current_page : page), row, column);
    }
    // True when every cell of the span has the attribute.
    bool span_has_attribute(int row, int column, int length, uint8_t attr, int page = -1) {
        for (int c = column; c < column + length; ++c) {
            if (attribute(row, c, page) != attr) return false;
        }
        return true;
    }
    int cursor() { return video().cursor(static_cast<uint8_t>(current_page)); }
    void type(uint16_t key) { pc_.console().type(key); }
    void type_text(const std::string& text) { pc_.console().type_text(text); }
    // No key typed is still waiting to be read.
    bool keys_all_read() { return pc_.console().keys.empty() && !pc::bios_key_waiting(); }

    // Fills a page with a recognisable pattern: the character depends on the
    // cell, the attribute is given.
    void fill_page(int page, uint8_t attribute) {
        uint8_t* memory = video().page_memory(static_cast<uint8_t>(page));
        for (int cell = 0; cell < 2000; ++cell) {
            memory[cell * 2] = static_cast<uint8_t>('A' + cell % 26);
            memory[cell * 2 + 1] = attribute;
        }
    }

private:
    test::FakePc pc_;
};

inline int cursor_at(int row, int column) { return row << 8 | column; }

}  // namespace screen_test
