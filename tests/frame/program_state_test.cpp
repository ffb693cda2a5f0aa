// A new test machine finds none of the program state the last one left:
// every module that keeps some is reset when the machine is installed.
#include <gtest/gtest.h>

#include <memory>

#include "commands/main_menu.h"
#include "frame/settings.h"
#include "frame/start_state.h"
#include "link/link_settings.h"
#include "link/receive_queue.h"
#include "protocol/busy_window.h"
#include "screen/levels.h"
#include "support/fake_pc.h"

namespace {

TEST(ProgramState, ANewMachineStartsFromTheProgramsInitialState) {
    auto first = std::make_unique<test::FakePc>();
    current_item = 7;
    settings.sound = kSoundEffects;
    settings.port = 3;
    hand_down_settings();
    queue_put(0x41);
    ASSERT_TRUE(open_busy_window());
    start_directory[0] = 'D';
    first.reset();

    test::FakePc second;
    EXPECT_EQ(current_item, 1);
    EXPECT_EQ(settings.sound, kDefaultSettings.sound);
    EXPECT_EQ(link_port(), kDefaultSettings.port);
    EXPECT_TRUE(queue_empty());
    EXPECT_FALSE(command_screen_entered());
    EXPECT_TRUE(open_busy_window()) << "the busy window is taken as closed";
    EXPECT_EQ(start_directory[0], 0);
}

}  // namespace
