// The menu's screens for what the exchanges report: the transfer window's
// count line, state texts and running total, and the serving machine's busy
// window, as the exchange report (installed when the machine starts) draws
// them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "commands/exchange_screens.h"
#include "link/exchange_report.h"
#include "screen/colour_scheme.h"
#include "screen/levels.h"
#include "screen/text.h"
#include "support/fake_pc.h"

namespace {

class ExchangeScreens : public ::testing::Test {
protected:
    ExchangeScreens() {
        init_colour_scheme();
        enter_program_screen();
    }
    std::string at(int row, int column, int length) { return pc_.text_at(row, column, length, current_page); }

    test::FakePc pc_;
};

TEST_F(ExchangeScreens, CountLineNamesTheMachineThatReceives) {
    exchange_report().transfer_began(TransferDirection::kToRemote, "F.BIN", "20000");
    EXPECT_EQ(at(13, 25, 25), "Rem. has recd.    0 bytes");
    EXPECT_EQ(at(15, 25, 18), "Waiting for Remote");
    exchange_report().transfer_began(TransferDirection::kFromRemote, "F.BIN", "20000");
    EXPECT_EQ(at(13, 25, 25), "Loc. has recd.    0 bytes");
    EXPECT_EQ(pc_.attribute_at(13, 43, current_page), colours.progress_inverse);
}

struct StateCase {
    TransferState state;
    const char* text;  // as long as the state's text is
};

class ExchangeStates : public ExchangeScreens, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ExchangeStates, StateTextAtRow15) {
    const StateCase& c = GetParam();
    exchange_report().transfer_began(TransferDirection::kFromRemote, "F.BIN", "1");
    exchange_report().transfer_state(c.state);
    EXPECT_EQ(at(15, 25, static_cast<int>(std::string(c.text).size())), c.text);
    EXPECT_EQ(pc_.attribute_at(15, 25, current_page), colours.progress_inverse);
}

INSTANTIATE_TEST_SUITE_P(Texts, ExchangeStates,
                         ::testing::Values(StateCase{TransferState::kSending, "Sending Data      "},
                                           StateCase{TransferState::kSendingAgain, "   - ERROR -      "},
                                           StateCase{TransferState::kReceiving, "Receiving Data     "},
                                           StateCase{TransferState::kReceivedDamaged, "   - ERROR -       "},
                                           StateCase{TransferState::kWaitingForRemote, "Waiting for Remote"}));

// A block's bytes are counted while it moves; when it is rejected the
// accepted total, which may be shorter, covers what was shown.
TEST_F(ExchangeScreens, TotalGrowsAndAShorterOneCoversTheOldDigits) {
    exchange_report().transfer_began(TransferDirection::kToRemote, "F.BIN", "40000");
    exchange_report().transfer_total(16384);
    EXPECT_EQ(at(13, 25, 29), "Rem. has recd.    16384 bytes");
    exchange_report().transfer_total(20000);
    EXPECT_EQ(at(13, 43, 12), "20000 bytes ");
    exchange_report().transfer_total(8192);
    EXPECT_EQ(at(13, 43, 12), "8192 bytes  ");
    exchange_report().transfer_total(0);
    EXPECT_EQ(at(13, 25, 25), "Rem. has recd.    0 bytes");
    EXPECT_EQ(at(13, 50, 4), "    ");
}

TEST_F(ExchangeScreens, ServingOpensAndClosesTheBusyWindow) {
    exchange_report().serving_began();
    EXPECT_TRUE(command_screen_entered());
    EXPECT_EQ(at(13, 28, 25), "Processing Remote Request");
    exchange_report().serving_ended();
    EXPECT_FALSE(command_screen_entered());
}

}  // namespace
