// A test machine whose drive C: is a temporary host directory (for the
// settings file), with the program's module state back at its start values.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands/main_menu.h"
#include "frame/settings.h"
#include "host/drives.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "screen/colour_scheme.h"
#include "support/drive_dir.h"
#include "support/fake_pc.h"

// The six fields of a Settings record, to compare in one assertion with a
// readable failure.
inline std::string settings_text(const Settings& s) {
    return "port_mode " + std::to_string(s.port_mode) + ", port " + std::to_string(s.port) + ", divisor " +
           std::to_string(s.transfer_divisor) + ", method " + std::to_string(s.transfer_method) + ", sound " +
           std::to_string(s.sound) + ", window " + std::to_string(s.window_style);
}

class FrameTest : public ::testing::Test {
protected:
    // ports: which of COM1..COM4 the machine has.
    void start(const std::vector<int>& ports = {1}, bool monochrome = false,
               pc::Terminator* terminator = nullptr) {
        fake_.reset();  // one machine at a time: the old one uninstalls itself
        drives_ = std::make_unique<host::Drives>();
        std::string error;
        ASSERT_EQ(drives_->map('C', c_.path(), &error), 0) << error;
        test::FakePcOptions options;
        for (bool& present : options.ports) present = false;
        for (int port : ports) options.ports[port - 1] = true;
        options.monochrome = monochrome;
        options.dos = &drives_->dos();
        options.terminator = terminator;
        fake_ = std::make_unique<test::FakePc>(options);
        // A wait that never ends fails the test instead of hanging it.
        fake_->clock().limit_us = fake_->clock().monotonic_us() + 600LL * 1000000;
        reset_settings();
        current_page = 0;
        current_item = 1;
    }
    test::FakePc& fake() { return *fake_; }

    // What the operating system's screen showed before the program started.
    void terminal_text(int row, int column, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            pc::video_set_cursor(0, static_cast<uint8_t>(row), static_cast<uint8_t>(column + i));
            pc::video_write_cell(0, static_cast<uint8_t>(text[i]), 0x07, 1);
        }
    }
    std::vector<uint8_t> page_cells(int page) {
        const uint8_t* cells = fake().video().page_memory(static_cast<uint8_t>(page));
        return std::vector<uint8_t>(cells, cells + 4000);
    }

    // The settings file's bytes as hex, or "none".
    std::string settings_file() const {
        if (!c_.exists("ZANTHIR.DAT")) return "none";
        const std::string data = c_.contents("ZANTHIR.DAT");
        return test::hex(test::Bytes(data.begin(), data.end()));
    }

    // What the port's UART, the interrupt controller and the vector table
    // say about an open port.
    bool port_open(int port) {
        static constexpr uint16_t kBase[] = {0x3F8, 0x2F8, 0x3E8, 0x2E0};
        static constexpr uint8_t kVector[] = {0x0C, 0x0B, 0x0C, 0x0B};
        static constexpr uint8_t kLine[] = {0x10, 0x08, 0x10, 0x08};
        const uint16_t base = kBase[port - 1];
        const pc::FarPointer handler = fake().machine().far_pointer_for(uart_isr);
        const pc::FarPointer vector = pc::read_vector_table(kVector[port - 1]);
        // A port the machine does not have reads as 0xFF, as on a real PC.
        const bool programmed = !fake().machine().uart(port).present() ||
                                (pc::inb(base + 1) == 0x01 && pc::inb(base + 4) == 0x0B && pc::inb(base + 3) == 0x03);
        return programmed && (pc::inb(0x21) & kLine[port - 1]) == 0 && vector.offset == handler.offset &&
               vector.segment == handler.segment;
    }

    test::DriveDir c_;
    std::unique_ptr<host::Drives> drives_;
    std::unique_ptr<test::FakePc> fake_;
};
