// The terminal console end to end: the demo program on a pseudo-terminal,
// read through a terminal emulator.
#include <gtest/gtest.h>

#include <signal.h>

#include "support/terminal_process.h"

namespace {

using test::Key;
using test::TerminalProcess;

const std::string kDemo = ZANTHIR_TEST_PROGRAM_DIR "/console_demo";

TEST(TerminalConsole, Smoke) {
    TerminalProcess t;
    ASSERT_EQ(t.start(kDemo), 0) << t.error();
    ASSERT_TRUE(t.wait_for_text(20, 0, "KEYS 0000")) << t.dump();
    std::cout << t.dump();
    t.send_key(Key::kUp);
    ASSERT_TRUE(t.wait_for_text(20, 0, "KEYS 0001 LAST 4800")) << t.dump();
    t.send("q");
    ASSERT_TRUE(t.wait_for_exit()) << t.dump();
    std::cout << t.dump();
}

}  // namespace
