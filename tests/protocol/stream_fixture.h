// A machine with a drive C: over a temporary directory and its port open,
// for the block stream tests, and the peer's side of whole streams built
// from a file's data.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/settings.h"
#include "host/drives.h"
#include "link/block_exchange.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/link_commands.h"
#include "support/drive_dir.h"
#include "support/fake_pc.h"
#include "support/peer_scripts.h"

namespace streamtest {

using test::Agreement;
using test::Bytes;

inline std::string as_text(const Bytes& data) {
    return std::string(data.begin(), data.end());
}

// The file's blocks: 16,384 bytes each, the last one shorter.
inline std::vector<Bytes> blocks_of(const Bytes& data) {
    std::vector<Bytes> out;
    for (size_t at = 0; at < data.size(); at += kBlockSize) {
        const size_t end = std::min(data.size(), at + static_cast<size_t>(kBlockSize));
        out.emplace_back(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(end));
    }
    return out;
}

// The peer takes every block of the file at the first try.
inline void peer_accepts_file(test::ScriptedLine& line, const Bytes& data, const Agreement& a = {}) {
    for (const Bytes& block : blocks_of(data)) {
        test::peer_receives_block(line, block, a);
        test::peer_verdict(line, ACK);
    }
}

// The peer sends every block of the file, each accepted, then the
// end-of-data marker.
inline void peer_sends_file(test::ScriptedLine& line, const Bytes& data, const Agreement& a = {}) {
    for (const Bytes& block : blocks_of(data)) {
        test::peer_sends_block(line, {block}, a);
        test::expect_verdict(line, ACK);
    }
    line.reply({SYN, SUB}, test::kCommandSpeed);
}

class StreamTest : public ::testing::Test {
protected:
    StreamTest() : StreamTest(nullptr) {}
    // With a line of the test's own on port 1 instead of the scripted one.
    explicit StreamTest(pc::SerialLine* port1) {
        std::string error;
        EXPECT_EQ(drives_.map('C', c_.path(), &error), 0) << error;
        test::FakePcOptions options;
        options.dos = &drives_.dos();
        options.lines[0] = port1;
        pc_ = std::make_unique<test::FakePc>(options);
        reset_settings();
        uart_open();
    }
    ~StreamTest() override { uart_close(); }

    test::ScriptedLine& line() { return pc_->line(1); }
    test::FakePc& fake() { return *pc_; }
    uint32_t ticks() { return pc::bios_ticks(); }

    void expect_script_done() {
        EXPECT_FALSE(line().mismatch()) << line().mismatch_text();
        EXPECT_EQ(line().unmet(), "");
    }

    // A file on C: with the data, opened for reading.
    int open_source(const std::string& name, const Bytes& data) {
        c_.file(name, as_text(data));
        const int file = pc::dos_open(("C:\\" + name).c_str(), pc::kOpenRead);
        EXPECT_GE(file, 0);
        return file;
    }

    int create_target(const std::string& name) {
        const int file = pc::dos_create(("C:\\" + name).c_str(), 0);
        EXPECT_GE(file, 0);
        return file;
    }

    void expect_command_state() {
        EXPECT_EQ(fake().machine().uart(1).divisor(), test::kCommandSpeed);
        EXPECT_EQ(fake().machine().uart(1).interrupt_enable(), 0x01);
        EXPECT_TRUE(fake().machine().interrupts_enabled());
    }

    test::DriveDir c_;
    host::Drives drives_;
    std::unique_ptr<test::FakePc> pc_;
};

}  // namespace streamtest
