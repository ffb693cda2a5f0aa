// The start-up sequence: the serial port it chooses and opens, the settings
// it loads, the screens it draws, and the terminal's screen it leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/program.h"
#include "frame_fixture.h"
#include "link/receive_queue.h"
#include "protocol/block_streams.h"
#include "support/scripted_operator.h"

namespace {

// Runs program_start on a fake machine and checks what it leaves behind: the settings, the open
// port, the drawn screen and the receive queue. Each parameterised case gives the ports present
// and an optional settings file, which are set up before the call because start-up reads both. The
// two tests after them cover a machine with no port, where a scripted operator answers the error
// screen, and the terminal's page 0, which must stay unchanged while the program draws on page 1.
struct PortCase {
    const char* name;
    std::vector<int> ports;  // present on the machine
    std::string file;        // settings file contents; empty for none
    int port;                // opened
    Settings expected;
};

const std::string kText("ZANTHIR Set Up Data\0", 20);

class StartupPort : public FrameTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(StartupPort, OpensThePortTheSettingsAndTheBiosTableGive) {
    const PortCase& c = GetParam();
    if (!c.file.empty()) c_.file("ZANTHIR.DAT", c.file);
    start(c.ports);
    program_start();

    EXPECT_EQ(settings.port, c.port);
    Settings expected = c.expected;
    // The case's port overrides the one in its expected record, so kDefaults can serve several
    // cases: ports_1_and_3_defaults compares against {1,3,1,1,1,1}.
    expected.port = static_cast<int16_t>(c.port);
    EXPECT_EQ(settings_text(settings), settings_text(expected));
    EXPECT_TRUE(port_open(c.port));
    EXPECT_EQ(fake().video().active_page(), 1);
    EXPECT_EQ(fake().text_at(1, 7, 11), "Comm Port " + std::to_string(c.port));
    EXPECT_EQ(fake().text_at(1, 63, 9), "Main Menu");
    EXPECT_EQ(current_item, 1);
    EXPECT_EQ(fake().attribute_at(4, 30), 0x5E);

    // From now on bytes from the other machine collect in the queue.
    if (!fake().machine().uart(c.port).present()) return;
    // Reached only when the chosen port has a UART; a manual port may be absent, as in
    // manual_3_with_only_port_1. The result of the key poll that follows is dropped: the call is
    // there to let the injected bytes reach the queue.
    fake().line(c.port).inject({0x41, 0x42});
    pc::bios_key_waiting();
    ASSERT_FALSE(queue_empty());
    EXPECT_EQ(queue_get(), 0x41);
    EXPECT_EQ(queue_get(), 0x42);
    EXPECT_TRUE(queue_empty());
}

// The values are spelled out, so a changed default in the program fails here.
const Settings kDefaults = {1, 1, 1, 1, 1, 1};

// The byte strings need explicit lengths because they contain zeros. In four_byte_file, mode 2 and
// port 4 are read and the other four fields stay at 1. In values_out_of_range, mode 7 falls back
// to 1, automatic, so the port comes from the BIOS table.
INSTANTIATE_TEST_SUITE_P(
    Choices, StartupPort,
    ::testing::Values(
        PortCase{"ports_1_and_2_auto", {1, 2}, "", 2, kDefaults},
        PortCase{"ports_1_and_3_defaults", {1, 3}, "", 3, kDefaults},
        PortCase{"manual_3_with_only_port_1",
                 {1},
                 std::string("\x02\x00\x03\x00\x04\x00\x02\x00\x00\x00\x02\x00", 12) + kText,
                 3,
                 Settings{2, 3, 4, 2, 0, 2}},
        PortCase{"four_byte_file", {1, 2}, std::string("\x02\x00\x04\x00", 4), 4, Settings{2, 4, 1, 1, 1, 1}},
        PortCase{"auto_in_file_takes_highest", {1, 2, 3, 4}, std::string("\x01\x00\x01\x00", 4), 4, kDefaults},
        PortCase{"out_of_range_fields_take_defaults_the_rest_is_used",
                 {1, 2},
                 std::string("\x02\x00\x07\x00\x03\x00\x02\x00\x09\x00\x02\x00", 12) + kText,
                 1,
                 Settings{2, 1, 1, 2, 1, 2}},
        PortCase{"values_out_of_range",
                 {1},
                 std::string("\x07\x00\x09\x00\x03\x00\x05\x00\x09\x00\xFF\xFF", 12) + kText,
                 1,
                 kDefaults}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTest, NoSerialPortScreenThenPortOne) {
    start({});
    test::ScriptedOperator op(fake());
    int page = -1;
    // The page is recorded while the message is showing; -1 would mean the screen never appeared.
    op.when(19, 20, "E R R O R   -   NO Serial Port FOUND   -", {test::key('x')},
            [&] { page = fake().video().active_page(); });
    program_start();
    EXPECT_TRUE(op.done()) << op.pending();
    EXPECT_EQ(page, 1) << "shown on the program's own screen";
    EXPECT_EQ(settings.port, 1);
    EXPECT_EQ(fake().text_at(1, 7, 11), "Comm Port 1");
    EXPECT_EQ(fake().text_at(1, 63, 9), "Main Menu");
    EXPECT_FALSE(pc::bios_key_waiting());
}

TEST_F(FrameTest, TheTerminalScreenIsLeftAsItWas) {
    start({1});
    terminal_text(5, 0, "C:\\>dir");
    // The text fills columns 0 to 6 of row 5, so the cursor sits just after it. It is read back as
    // row and column in one word, 0x0507.
    pc::video_set_cursor(0, 5, 7);
    const std::vector<uint8_t> before = page_cells(0);
    program_start();
    EXPECT_TRUE(page_cells(0) == before);
    EXPECT_EQ(pc::video_get_cursor(0), 5 << 8 | 7);
    EXPECT_EQ(fake().video().active_page(), 1);
    EXPECT_FALSE(fake().video().cursor_visible());
    ASSERT_NE(date_time_buffer, nullptr);
}

}  // namespace
