// program_exit: one ACK on the link, the port given back, the start drive
// and directory current again, the terminal's screen and cursor back.
#include <gtest/gtest.h>

#include "exit_report.h"
#include "frame/program.h"
#include "frame_fixture.h"

namespace {

struct ExitCase {
    const char* name;
    bool monochrome;
    int port;
    const char* expected;  // pattern for the report
};

class ProgramExit : public FrameTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ProgramExit, PutsBackWhatStartUpFound) {
    const ExitCase& c = GetParam();
    c_.dir("WORK/SUB");
    EXPECT_EXIT(
        {
            ExitReport report;
            report.port = c.port;
            start({c.port}, c.monochrome, &report);
            report.machine = &fake();
            pc::dos_change_directory("\\WORK\\SUB");
            terminal_text(5, 0, "C:\\WORK\\SUB>");
            pc::video_set_cursor(0, 5, 12);
            program_start();
            // The run moves about; the exit goes back all the same.
            pc::dos_change_directory("\\WORK");
            fake().line(c.port).clear_sent();
            program_exit();
        },
        ::testing::ExitedWithCode(0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ProgramExit,
    ::testing::Values(
        // The line's mask bit ends set (as before start-up: 0xB8) and the
        // BIOS vector is back; page 0 shows the terminal's screen again, with
        // its cursor, in the normal underline shape.
        ExitCase{"colour_port_1", false, 1,
                 "^sent=\\[06\\] mask=B8 vector=F000:FF53 page=0 cursor=050C shape=06-07 drive=C "
                 "dir=\\\\WORK\\\\SUB row5=\\[C:\\\\WORK\\\\SUB>\\]\n$"},
        ExitCase{"colour_port_2", false, 2,
                 "^sent=\\[06\\] mask=B8 vector=F000:FF53 page=0 cursor=050C shape=06-07 drive=C "
                 "dir=\\\\WORK\\\\SUB row5=\\[C:\\\\WORK\\\\SUB>\\]\n$"},
        ExitCase{"monochrome", true, 1,
                 "^sent=\\[06\\] mask=B8 vector=F000:FF53 page=0 cursor=050C shape=0C-0D drive=C "
                 "dir=\\\\WORK\\\\SUB row5=\\[C:\\\\WORK\\\\SUB>\\]\n$"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
