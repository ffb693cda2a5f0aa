// Esc during a transfer: the cancel question over the transfer window (or
// the serving machine's busy window) while the transfer goes on, as the
// transfer's cancel check sees the keys. N or Esc gives back exactly what it
// covered, Y makes the check say cancel until the next transfer begins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/exchange_screens.h"
#include "link/cancel_hook.h"
#include "link/exchange_report.h"
#include "menu_fixture.h"
#include "pc/pc.h"
#include "screen/levels.h"
#include "screen/colour_scheme.h"
#include "screen/dialogs.h"
#include "support/scripted_operator.h"

namespace {

using test::key;

constexpr const char* kQuestion = "Cancel this transfer? (Y/N)";

struct Screen {
    const char* name;
    bool monochrome;
};

void PrintTo(const Screen& s, std::ostream* out) { *out << s.name; }

class CancelQuestion : public MenuTest, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        test::FakePcOptions options;
        options.monochrome = GetParam().monochrome;
        start(options);
        show_exchanges_on_screens();
    }
    // The command screen of a copy with its transfer window, some bytes in.
    void begin_transfer(const char* name = "REPORT.TXT") {
        if (!command_screen_entered()) enter_command_screen();
        exchange_report().transfer_began(TransferDirection::kToRemote, name, "40000");
        exchange_report().transfer_state(TransferState::kSending);
        exchange_report().transfer_total(16384);
    }
    std::vector<uint8_t> shown() {
        const uint8_t* cells = fake().video().page_memory(fake().video().active_page());
        return std::vector<uint8_t>(cells, cells + 4000);
    }
    std::string row(int r) { return fake().row_text(r); }
    bool asking() { return fake().text_at(10, 26, 27) == kQuestion; }
    // Types the keys and runs the check once per key, as the stream would
    // every few milliseconds; the last check's answer.
    int check_with(std::vector<uint16_t> keys) {
        int answer = transfer_cancel_check();
        for (uint16_t k : keys) {
            fake().console().type(k);
            answer = transfer_cancel_check();
        }
        return answer;
    }
};

TEST_P(CancelQuestion, EscAsksOverTheTransferWindowWhileTheTransferGoesOn) {
    begin_transfer();
    EXPECT_EQ(check_with({key('x'), pc::kKeyEnter, key('y')}), 0) << "keys before Esc are dropped";
    EXPECT_FALSE(asking());
    EXPECT_EQ(check_with({pc::kKeyEsc}), 0);
    ASSERT_TRUE(asking()) << row(10);
    EXPECT_EQ(fake().attribute_at(10, 26), colours.alert_text);
    EXPECT_EQ(fake().text_at(13, 25, 29), "Rem. has recd.    16384 bytes");

    // The stream goes on meanwhile: its total and state are shown beneath.
    exchange_report().transfer_total(20000);
    exchange_report().transfer_state(TransferState::kSendingAgain);
    EXPECT_EQ(fake().text_at(13, 43, 11), "20000 bytes");
    EXPECT_EQ(fake().text_at(15, 25, 13), "   - ERROR - ");
    EXPECT_EQ(check_with({key('x'), pc::kKeyEnter, pc::kKeyDown, key('q'), pc::kKeySpace, pc::kKeyF1}), 0);
    EXPECT_TRUE(asking()) << "other keys are dropped";
    EXPECT_FALSE(pc::bios_key_waiting());
}

class CancelQuestionClosing : public CancelQuestion {};

// Each way of saying no, with and without the transfer moving on while the
// question stood: the screen is then exactly the one the transfer alone
// would have drawn.
TEST_P(CancelQuestionClosing, NoGivesTheWindowBackExactly) {
    for (uint16_t no : {key('n'), key('N'), pc::kKeyEsc}) {
        begin_transfer();
        const std::vector<uint8_t> before = shown();
        const uint16_t cursor = pc::video_get_cursor(static_cast<uint8_t>(current_page));
        ASSERT_EQ(check_with({pc::kKeyEsc}), 0);
        ASSERT_TRUE(asking());
        EXPECT_EQ(check_with({no}), 0);
        EXPECT_FALSE(asking());
        EXPECT_TRUE(shown() == before) << "the whole screen as it was";
        EXPECT_EQ(pc::video_get_cursor(static_cast<uint8_t>(current_page)), cursor);

        exchange_report().transfer_total(8192);
        const std::vector<uint8_t> moved_on = shown();
        begin_transfer();
        exchange_report().transfer_total(300);
        ASSERT_EQ(check_with({pc::kKeyEsc}), 0);
        exchange_report().transfer_total(8192);
        EXPECT_EQ(check_with({no}), 0);
        EXPECT_TRUE(shown() == moved_on);
        EXPECT_EQ(transfer_cancel_check(), 0);
    }
}

TEST_P(CancelQuestion, YesCancelsUntilTheNextTransfer) {
    begin_transfer();
    const std::vector<uint8_t> before = shown();
    ASSERT_EQ(check_with({pc::kKeyEsc}), 0);
    EXPECT_EQ(check_with({key('y')}), 1);
    EXPECT_FALSE(asking());
    EXPECT_TRUE(shown() == before) << "the question closes";
    EXPECT_EQ(check_with({pc::kKeyEsc, key('n'), pc::kKeyEsc}), 1) << "confirmed stays confirmed";
    EXPECT_FALSE(asking());
    EXPECT_EQ(transfer_cancel_check(), 1);

    // The next transfer begins: from the stream's own start, or the window.
    transfer_cancel_reset();
    EXPECT_EQ(transfer_cancel_check(), 0);
    EXPECT_EQ(check_with({pc::kKeyEsc, key('Y')}), 1);
    begin_transfer("NEXT.TXT");
    EXPECT_EQ(transfer_cancel_check(), 0);
    EXPECT_EQ(check_with({pc::kKeyEsc}), 0);
    EXPECT_TRUE(asking()) << "asked again for the new one";
}

TEST_P(CancelQuestion, OverTheBusyWindowOnTheServingMachine) {
    exchange_report().serving_began();
    const std::vector<uint8_t> busy = shown();
    ASSERT_EQ(check_with({pc::kKeyEsc}), 0);
    ASSERT_TRUE(asking());
    EXPECT_EQ(fake().text_at(13, 28, 25), "Processing Remote Request");
    EXPECT_EQ(check_with({key('n')}), 0);
    EXPECT_TRUE(shown() == busy);

    ASSERT_EQ(check_with({pc::kKeyEsc}), 0);
    transfer_cancel_reset();  // the batch's next file begins: the question stays
    EXPECT_TRUE(asking());
    EXPECT_EQ(check_with({key('y')}), 1);
    EXPECT_TRUE(shown() == busy);
    exchange_report().serving_ended();
    EXPECT_FALSE(command_screen_entered());
    exchange_report().serving_began();
    EXPECT_EQ(transfer_cancel_check(), 0) << "the next request's transfer is a new one";
}

// A batch of files, one window after another: a question not yet answered
// stands again over the next file's window, and answers for that file.
TEST_P(CancelQuestion, AnOpenQuestionStaysForTheBatchsNextFile) {
    begin_transfer("FIRST.TXT");
    ASSERT_EQ(check_with({pc::kKeyEsc}), 0);
    exchange_report().transfer_began(TransferDirection::kToRemote, "SECOND.TXT", "40000");
    EXPECT_TRUE(asking());
    EXPECT_EQ(fake().text_at(13, 25, 25), "Rem. has recd.    0 bytes");
    EXPECT_EQ(check_with({key('n')}), 0);
    const std::vector<uint8_t> second = shown();
    exchange_report().transfer_began(TransferDirection::kToRemote, "SECOND.TXT", "40000");
    EXPECT_TRUE(shown() == second) << "the second file's window as it is without a question";
    EXPECT_EQ(fake().text_at(9, 43, 10), "SECOND.TXT");
}

// A question left open when its screen went (the copy ended, another screen
// drew over it) is not asked at the next transfer, and no key given to it
// writes its old cells anywhere.
TEST_P(CancelQuestion, AQuestionWhoseScreenWentIsGone) {
    begin_transfer();
    ASSERT_EQ(check_with({pc::kKeyEsc}), 0);
    leave_command_screen();  // the copy ended, as a batch's last file does
    enter_command_screen();  // another copy
    begin_transfer();
    EXPECT_FALSE(asking());
    const std::vector<uint8_t> window = shown();
    EXPECT_EQ(check_with({key('n'), key('y')}), 0);
    EXPECT_TRUE(shown() == window);

    ASSERT_EQ(check_with({pc::kKeyEsc}), 0);
    show_copy_error("REPORT.TXT");  // a message over it, as a command that stops shows one
    const std::vector<uint8_t> message = shown();
    EXPECT_EQ(check_with({key('n')}), 0);
    EXPECT_TRUE(shown() == message);

    begin_transfer();
    ASSERT_EQ(check_with({pc::kKeyEsc}), 0);
    exchange_report().closing_after_silence();
    const std::vector<uint8_t> closing = shown();
    EXPECT_EQ(check_with({key('n')}), 0);
    EXPECT_TRUE(shown() == closing);

    exchange_report().serving_began();
    ASSERT_EQ(check_with({pc::kKeyEsc}), 0);
    exchange_report().serving_ended();
    exchange_report().serving_began();
    EXPECT_FALSE(asking());
}

// A front end with no screen installs nothing: the check never cancels and
// leaves the keys alone.
TEST_P(CancelQuestion, WithNothingInstalledTheCheckNeverCancels) {
    install_transfer_cancel(nullptr);
    begin_transfer();
    const std::vector<uint8_t> before = shown();
    fake().console().type(pc::kKeyEsc);
    fake().console().type(key('y'));
    EXPECT_EQ(transfer_cancel_check(), 0);
    EXPECT_TRUE(shown() == before);
    EXPECT_TRUE(pc::bios_key_waiting());
    show_exchanges_on_screens();
}

INSTANTIATE_TEST_SUITE_P(Screens, CancelQuestion,
                         ::testing::Values(Screen{"colour", false}, Screen{"monochrome", true}),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Screens, CancelQuestionClosing,
                         ::testing::Values(Screen{"colour", false}, Screen{"monochrome", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
