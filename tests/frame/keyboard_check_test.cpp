// The keyboard during an untimed wait on the link: keys are consumed, Esc
// asks whether to leave the program.
#include <gtest/gtest.h>

#include "exit_report.h"
#include "frame/program.h"
#include "frame_fixture.h"
#include "link/receive_queue.h"
#include "pc/keys.h"
#include "screen/levels.h"
#include "screen/text.h"
#include "support/scripted_operator.h"

namespace {

using test::key;

// The check is called directly, or through link_receive_byte, on a program that start-up has
// brought to its main menu. Tests judge it by the keys left in the BIOS buffer, the cells written
// and the page in view.
class KeyboardCheck : public FrameTest {
protected:
    // The program at its main menu, as start-up leaves it.
    void run_program(bool monochrome = false, pc::Terminator* terminator = nullptr) {
        start({1}, monochrome, terminator);
        program_start();
        // Start-up draws the menu, so the trace is emptied here; cell_writes then counts only what
        // comes later.
        fake().trace().clear();
    }
    // Zero means that nothing was drawn, not even something that was erased again.
    int cell_writes() const {
        int n = 0;
        for (const pc::TraceEvent& e : fake_->trace()) n += e.kind == pc::TraceEvent::kWriteCell;
        return n;
    }
};

TEST_F(KeyboardCheck, NoKeyReturnsAtOnce) {
    run_program();
    link_keyboard_check();
    EXPECT_EQ(cell_writes(), 0);
    EXPECT_EQ(fake().video().active_page(), 1);
}

TEST_F(KeyboardCheck, AnyOtherKeyIsConsumedAndLost) {
    run_program();
    // Y is among the keys because it must mean nothing until Esc has brought up the question.
    for (uint16_t k : {key('a'), pc::kKeyEnter, pc::kKeyF1, pc::kKeyUp, key('y')}) {
        fake().console().type(k);
        link_keyboard_check();
        EXPECT_FALSE(pc::bios_key_waiting());
    }
    EXPECT_EQ(cell_writes(), 0);
}

TEST_F(KeyboardCheck, OneKeyPerCall) {
    run_program();
    fake().console().type(key('a'));
    fake().console().type(key('b'));
    // One call takes the older key only; the second must still be in the buffer.
    link_keyboard_check();
    ASSERT_TRUE(pc::bios_key_waiting());
    EXPECT_EQ(pc::bios_read_key(), key('b'));
}

// The cases cross both displays with both screens that a wait can be showing.
struct Screen {
    const char* name;
    bool monochrome;
    bool on_command_screen;
};

class EscapeDeclined : public KeyboardCheck, public ::testing::WithParamInterface<Screen> {};

// "N" gives back the screen the wait was showing, cell for cell, with its
// cursor; every key but Y and N is ignored on the way.
TEST_P(EscapeDeclined, RestoresTheScreenAsItWas) {
    const Screen& s = GetParam();
    run_program(s.monochrome);
    // Text in its own attribute, with the cursor moved, gives the restore something to get wrong
    // on the command screen.
    if (s.on_command_screen) {
        enter_command_screen();
        set_cursor(3, 4);
        put_string("Waiting", 0x17);
    }
    // The page is read back rather than fixed, as the cases differ in display and screen.
    const int page = fake().video().active_page();
    // Characters and attributes are both compared: 80 x 25 cells of two bytes make the 4000 bytes.
    const std::vector<uint8_t> before = page_cells(page);
    const uint16_t cursor = pc::video_get_cursor(static_cast<uint8_t>(page));

    test::ScriptedOperator op(fake());
    std::string question;
    // Enter and a second Esc are among the ignored keys, so neither counts as an answer. The
    // question's own line is read while it is still up, because the answer removes it.
    op.when(12, 25, "<Escape Key> Press Intercepted",
            {pc::kKeyEnter, pc::kKeyEsc, key('x'), key('q'), pc::kKeyF1, key('n')},
            [&] { question = fake().text_at(14, 30, 20); });
    fake().console().type(pc::kKeyEsc);
    link_keyboard_check();

    EXPECT_TRUE(op.done()) << op.pending();
    EXPECT_EQ(question, "Exit Program  (Y/N) ");
    EXPECT_EQ(fake().video().active_page(), page);
    EXPECT_TRUE(page_cells(page) == before);
    EXPECT_EQ(pc::video_get_cursor(static_cast<uint8_t>(page)), cursor);
    // A key left here would reach the menu after the wait.
    EXPECT_FALSE(pc::bios_key_waiting());
    // Declining sends nothing; the ACK belongs to the program's exit.
    EXPECT_TRUE(fake().line().sent().empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, EscapeDeclined,
                         ::testing::Values(Screen{"main_menu", false, false}, Screen{"command_screen", false, true},
                                           Screen{"monochrome", true, false},
                                           Screen{"monochrome_command_screen", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardCheck, EscapeThenYesEndsTheProgram) {
    // The block runs in a child process. The report's machine is set after run_program, which
    // creates it, and the sent bytes are cleared so that the report shows the exit's single ACK
    // alone. Enter comes first and must not count as Yes.
    EXPECT_EXIT(
        {
            ExitReport report;
            run_program(false, &report);
            report.machine = &fake();
            fake().line().clear_sent();
            test::ScriptedOperator op(fake());
            op.when(12, 25, "<Escape Key> Press Intercepted", {pc::kKeyEnter, key('y')});
            fake().console().type(pc::kKeyEsc);
            link_keyboard_check();
            std::fprintf(stderr, "returned\n");
        },
        ::testing::ExitedWithCode(0), "^sent=\\[06\\] mask=B8 vector=F000:FF53 page=0 ");
}

// The check as link_receive_byte runs it: keys pressed while waiting are
// taken and not seen by the menu afterwards; "N" goes back to the wait.
TEST_F(KeyboardCheck, KeysDuringALinkWaitNeverReachTheMenu) {
    run_program();
    test::ScriptedOperator op(fake());
    // The condition holds at once, so the keys arrive while link_receive_byte is still waiting
    // with nothing received.
    op.when([] { return true; }, {key('c'), pc::kKeyDown, pc::kKeyEsc});
    op.when(12, 25, "<Escape Key> Press Intercepted", {key('N')});
    // The byte is injected only after the question was answered, so the receive can return only by
    // way of the resumed wait.
    op.when([] { return true; }, {}, [&] { fake().line().inject({0x5A}); });
    EXPECT_EQ(link_receive_byte(), 0x5A);
    EXPECT_TRUE(op.done()) << op.pending();
    EXPECT_EQ(fake().video().active_page(), 1) << "the question is gone";
    EXPECT_FALSE(pc::bios_key_waiting());
    // A menu turn would act on any key still buffered and move current_item off 1, its value from
    // start().
    menu_step();
    EXPECT_EQ(current_item, 1) << "neither C nor Down reached the menu";
}

}  // namespace
