// A machine whose drive C: is a temporary host directory and whose COM1 is
// a scripted peer, with the screen and the serial port set up as at
// start-up: the ground for the request server and file exchange tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/settings.h"
#include "host/drives.h"
#include "link/receive_queue.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/busy_window.h"
#include "protocol/link_commands.h"
#include "protocol/request_server.h"
#include "screen/colour_scheme.h"
#include "screen/levels.h"
#include "support/drive_dir.h"
#include "support/fake_pc.h"

namespace exchangetest {

using test::Bytes;
using test::bytes;

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A link line as it crosses: the text, CR, LF.
inline Bytes line(const std::string& text) { return bytes(text + "\r\n"); }
inline Bytes one(uint8_t byte) { return Bytes{byte}; }
inline Bytes word(uint16_t value) { return Bytes{static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)}; }

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { pc_.reset(); }

    // C: is c_, or the host directory given.
    void start(const std::string& c_directory = "", bool monochrome = false) {
        pc_.reset();
        peer_known_ = false;
        drives_ = std::make_unique<host::Drives>();
        std::string error;
        ASSERT_EQ(drives_->map('C', c_directory.empty() ? c_.path() : c_directory, &error), 0) << error;
        test::FakePcOptions options;
        options.dos = &drives_->dos();
        options.monochrome = monochrome;
        pc_ = std::make_unique<test::FakePc>(options);
        reset_settings();
        init_colour_scheme();
        enter_program_screen();
        close_busy_window();  // left open by an earlier test
        uart_open();
    }

    test::ScriptedLine& peer() { return pc_->line(); }

    // The request as this program sends it to a peer of the design: the
    // probe goes first before the first batch begin or tree request while
    // the other machine is not known (from the test's start, or after
    // forget_probe), and that peer's answer, which ignores it, makes it known.
    Bytes probed(const Bytes& request) {
        if (peer_known_) return request;
        peer_known_ = true;
        return bytes(CMD_PROBE) + request;
    }
    void forget_probe() { peer_known_ = false; }

    // Lets the machine take what the peer has sent so far into its queue.
    void deliver() {
        for (int i = 0; i < 64 && peer().pending_receive() > 0; ++i) pc::bios_ticks();
    }

    // Serves the requests the peer sent, as the idle main loop would.
    void serve() {
        deliver();
        while (!queue_empty()) {
            request_poll();
            deliver();
        }
    }

    // The whole script ran, nothing more was sent, nothing is left over.
    void expect_in_step() {
        EXPECT_FALSE(peer().mismatch()) << peer().mismatch_text() << "\nsent: " << test::hex(peer().sent());
        EXPECT_EQ(peer().unmet(), "") << "sent: " << test::hex(peer().sent());
        deliver();
        EXPECT_TRUE(queue_empty()) << "bytes left in the queue";
        EXPECT_EQ(peer().pending_receive(), 0u) << "bytes the machine never took";
    }

    // A file's time and date words as DOS keeps them; 0 when it does not open.
    uint32_t file_time(const char* path) {
        const int file = pc::dos_open(path, pc::kOpenRead);
        if (file < 0) return 0;
        uint16_t time = 0, date = 0;
        pc::dos_get_file_time(file, &time, &date);
        pc::dos_close(file);
        return static_cast<uint32_t>(date) << 16 | time;
    }

    bool peer_known_ = false;
    test::DriveDir c_;
    std::unique_ptr<host::Drives> drives_;
    std::unique_ptr<test::FakePc> pc_;
};

}  // namespace exchangetest
