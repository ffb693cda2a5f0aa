// A test machine with the program's main screen drawn on it, as start-up
// leaves it (without the port and the settings file).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "commands/main_menu.h"
#include "frame/settings.h"
#include "screen/colour_scheme.h"
#include "screen/levels.h"
#include "support/fake_pc.h"

class MenuTest : public ::testing::Test {
protected:
    void start(test::FakePcOptions options = {}) {
        fake_.reset();  // one machine at a time: the old one uninstalls itself
        fake_ = std::make_unique<test::FakePc>(options);
        fake_->clock().limit_us = fake_->clock().monotonic_us() + 600LL * 1000000;
        reset_settings();
        current_page = 0;
        init_colour_scheme();
        enter_program_screen();
        draw_main_screen();
        fake_->trace().clear();
    }
    test::FakePc& fake() { return *fake_; }

    // Cells written since the trace was last cleared.
    int cell_writes() const {
        int n = 0;
        for (const pc::TraceEvent& e : fake_->trace()) n += e.kind == pc::TraceEvent::kWriteCell;
        return n;
    }

    std::unique_ptr<test::FakePc> fake_;
};
