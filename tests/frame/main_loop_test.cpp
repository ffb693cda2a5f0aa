// The whole program on the test machine: start-up, the main loop taking
// turns between the keyboard and the link, and the way out.
#include <gtest/gtest.h>

#include <cstdio>

#include "exit_report.h"
#include "frame/program.h"
#include "frame_fixture.h"
#include "link/receive_queue.h"
#include "pc/keys.h"
#include "support/scripted_operator.h"

namespace {

using test::key;

// While the menu idles, bytes that are not a link command are taken from
// the queue and dropped; keys still move the bar; Esc and Y end it all.
TEST_F(FrameTest, MainLoopServesTheKeyboardAndDrainsTheLink) {
    EXPECT_EXIT(
        {
            ExitReport report;
            start({1}, false, &report);
            report.machine = &fake();
            test::ScriptedOperator op(fake());
            op.when(1, 63, "Main Menu", {}, [&] { fake().line().inject({0x06, 0x41, 0x00, 0xFF}); });
            op.when([&] { return fake().line().pending_receive() == 0 && queue_empty(); }, {key('o'), key('Q')});
            op.when([&] { return current_item == 20; }, {pc::kKeyEsc});
            op.when(13, 31, "Exit to DOS   (Y/N)", {key('Y')});
            program_main();
        },
        ::testing::ExitedWithCode(0), "^sent=\\[06\\] mask=B8 vector=F000:FF53 page=0 cursor=0000 shape=06-07 drive=C");
}

}  // namespace
