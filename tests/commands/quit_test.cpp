// The quit commands and the other keys of the main menu that start
// something: Esc, Enter on the quit items, "$".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "commands/dispatcher.h"
#include "link/uart_driver.h"
#include "menu_fixture.h"
#include "pc/keys.h"
#include "pc/pc.h"
#include "support/scripted_operator.h"

namespace {

using test::bytes;
using test::key;

// Writes what the other machine saw to stderr as the process ends, for a
// death test to match.
class SentBytesReport : public pc::Terminator {
public:
    // Null until the test sets it, because the terminator must exist before the machine that is
    // given it. terminate() dereferences it, so it must be set before anything can end the
    // program.
    test::FakePc* machine = nullptr;
    // Must not return, and _Exit runs no destructors or exit handlers, so the report is the last
    // thing this process writes.
    [[noreturn]] void terminate(int status) override {
        std::fprintf(stderr, "sent [%s]\n", test::hex(machine->line().sent()).c_str());
        std::_Exit(status);
    }
};

class QuitTest : public MenuTest {
protected:
    // The order matters: start() replaces the machine, so the port has to be opened afterwards, on
    // the new one. Clearing the line last leaves only the bytes of the command under test to be
    // counted.
    void start_with_port(test::FakePcOptions options = {}) {
        start(options);
        uart_open();
        fake().line().clear_sent();
    }
    // Searches backwards past zero entries, so events 700, 0 give 700. The result is 0 when
    // nothing but zeros, or nothing at all, was recorded.
    int last_tone() const {
        const auto& events = fake_->speaker().events;
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (*it != 0) return *it;
        }
        return 0;
    }
};

struct Decline {
    const char* name;
    uint16_t key;
};

class QuitLocalDeclined : public QuitTest, public ::testing::WithParamInterface<Decline> {};

// Esc works from any item: the bar starts on 5 and must end on 20, although the command is
// declined.
TEST_P(QuitLocalDeclined, EscAsksAndTheBarStaysOnQuit) {
    start_with_port();
    select_item(5);
    test::ScriptedOperator op(fake());
    int cursor = -1;
    // The first three keys are no answers and must be passed over; only the last one closes the
    // question. The cursor of page 2 is noted while the question is up, as it cannot be checked
    // once the main screen is back.
    op.when(13, 31, "Exit to DOS   (Y/N)", {key('x'), key('7'), pc::kKeyUp, GetParam().key},
            [&] { cursor = fake().video().cursor(2); });
    fake().console().type(pc::kKeyEsc);
    // Forgets the sounds made so far, so that the tone found below comes from this menu_step.
    fake().speaker().events.clear();
    menu_step();
    EXPECT_TRUE(op.done()) << op.pending();
    // The row is in the high byte and the column in the low one. The text starts at column 31 and
    // is 19 long, so column 50 is the cell just behind it.
    EXPECT_EQ(cursor, 13 << 8 | 50) << "the answer is read at row 13, column 50";
    EXPECT_EQ(current_item, 20);
    EXPECT_EQ(fake().video().active_page(), 1) << "back on the main screen";
    EXPECT_EQ(fake().text_at(22, 10, 20), "Quit Prog    - Local");
    EXPECT_EQ(fake().attribute_at(22, 10), 0x5E);
    EXPECT_EQ(fake().attribute_at(9, 30), 0x0E) << "the bar left item 5";
    EXPECT_FALSE(pc::bios_key_waiting()) << "no key of the question is left for the menu";
    EXPECT_TRUE(fake().line().sent().empty());
    EXPECT_EQ(last_tone(), 700) << "the action sound follows the command";
}

// Enter and Esc count as No, just like the letter in either case.
INSTANTIATE_TEST_SUITE_P(Answers, QuitLocalDeclined,
                         ::testing::Values(Decline{"N", key('N')}, Decline{"n", key('n')},
                                           Decline{"enter", pc::kKeyEnter}, Decline{"esc", pc::kKeyEsc}),
                         [](const auto& info) { return std::string(info.param.name); });

// The block runs in a child process, because the program really ends there. The pattern is
// anchored at both ends: a second byte on the line, or the text printed after menu_step, would
// make it fail.
TEST_F(QuitTest, YesAtExitToDosEndsWithStatusZeroAfterOneAck) {
    EXPECT_EXIT(
        {
            SentBytesReport report;
            test::FakePcOptions options;
            options.terminator = &report;
            start_with_port(options);
            report.machine = &fake();
            test::ScriptedOperator op(fake());
            op.when(13, 31, "Exit to DOS   (Y/N)", {key('y')});
            fake().console().type(pc::kKeyEsc);
            menu_step();
            std::fprintf(stderr, "menu_step returned\n");
        },
        ::testing::ExitedWithCode(0), "^sent \\[06\\]\n$");
}

TEST_F(QuitTest, EnterOnQuitLocalAsksTheSameQuestion) {
    start_with_port();
    select_item(20);
    test::ScriptedOperator op(fake());
    op.when(13, 31, "Exit to DOS   (Y/N)", {key('n')});
    fake().console().type(pc::kKeyEnter);
    menu_step();
    EXPECT_TRUE(op.done()) << op.pending();
    EXPECT_EQ(fake().video().active_page(), 1);
    EXPECT_EQ(current_item, 20);
}

TEST_F(QuitTest, RemoteAnswersQuitAndThisProgramGoesOn) {
    start_with_port();
    select_item(21);
    // The reply must be set up before menu_step runs. The escape \x1b ends at the question mark,
    // which is no hex digit, so three bytes are expected: 1B 3F 49.
    fake().line().expect(bytes("\x1b?I")).reply({0x06});
    test::ScriptedOperator op(fake());
    int cursor = -1;
    op.when(13, 27, "Exit Remote Program   (Y/N)", {key('x'), key('y')}, [&] { cursor = fake().video().cursor(2); });
    fake().console().type(pc::kKeyEnter);
    menu_step();
    EXPECT_TRUE(op.done()) << op.pending();
    EXPECT_EQ(cursor, 13 << 8 | 53);
    EXPECT_EQ(fake().line().unmet(), "");
    EXPECT_FALSE(fake().line().mismatch()) << fake().line().mismatch_text();
    // This is all the traffic of the command: after the reply 06 nothing more is sent.
    EXPECT_EQ(test::hex(fake().line().sent()), "1B 3F 49");
    EXPECT_EQ(fake().video().active_page(), 1);
    EXPECT_EQ(current_item, 21);
}

TEST_F(QuitTest, SilentRemoteGivesRemoteNotConnected) {
    start_with_port();
    select_item(21);
    test::ScriptedOperator op(fake());
    op.when(13, 27, "Exit Remote Program   (Y/N)", {key('Y')});
    // No reply is set up on the line, so the question is followed by this notice, which takes one
    // key of its own.
    op.when(12, 30, "Remote Not Connected", {key('z')});
    fake().console().type(pc::kKeyEnter);
    const uint32_t before = pc::bios_ticks();
    menu_step();
    EXPECT_TRUE(op.done()) << op.pending();
    // A lower bound only, since drawing and the operator's keys may take time too. At about 18.2
    // ticks a second, 55 ticks are some three seconds.
    EXPECT_GE(pc::bios_ticks() - before, 55u) << "the presence test waits 55 ticks";
    EXPECT_EQ(test::hex(fake().line().sent()), "1B 3F 49");
    EXPECT_EQ(fake().video().active_page(), 1);
    EXPECT_FALSE(pc::bios_key_waiting());
}

TEST_F(QuitTest, DecliningQuitRemoteSendsNothing) {
    for (uint16_t answer : {key('n'), pc::kKeyEnter, pc::kKeyEsc}) {
        // Each answer gets a fresh machine, so sent bytes or waiting keys of one round cannot hide
        // in the next. The operator lives inside the loop and is gone before its machine is
        // replaced.
        start_with_port();
        select_item(21);
        test::ScriptedOperator op(fake());
        op.when(13, 27, "Exit Remote Program   (Y/N)", {key('q'), pc::kKeyF1, answer});
        fake().console().type(pc::kKeyEnter);
        menu_step();
        EXPECT_TRUE(op.done()) << op.pending();
        EXPECT_TRUE(fake().line().sent().empty());
        EXPECT_EQ(fake().video().active_page(), 1);
        EXPECT_FALSE(pc::bios_key_waiting());
    }
}

TEST_F(QuitTest, NoticeWindowThenActionSound) {
    start();
    select_item(7);
    test::ScriptedOperator op(fake());
    // Waits for page 2 to be shown rather than for a certain text, so the wording of the window is
    // free to change.
    op.when([&] { return fake().video().active_page() == 2; }, {key('x')});
    fake().console().type(key('$'));
    fake().speaker().events.clear();
    menu_step();
    EXPECT_TRUE(op.done()) << op.pending();
    EXPECT_EQ(fake().video().active_page(), 1);
    EXPECT_EQ(current_item, 7);
    EXPECT_EQ(last_tone(), 700);
    EXPECT_FALSE(pc::bios_key_waiting());
}

TEST_F(QuitTest, ItemNumbersOutsideTheMenuDoNothing) {
    start();
    // 0 and 22 lie directly beside the valid range of 1 to 21. Such a number must not even bring
    // the action sound that follows a command.
    for (int item : {0, -1, 22, 1000}) run_menu_item(item);
    EXPECT_EQ(cell_writes(), 0);
    EXPECT_TRUE(fake().speaker().events.empty());
    EXPECT_EQ(fake().video().active_page(), 1);
}

}  // namespace
