// Make Dir - Remote and Remove Dir - Remote byte for byte against a
// scripted other machine: the path each sends, and what each answer shows.
#include <gtest/gtest.h>

#include "commands/directory_commands.h"
#include "maintenance_fixture.h"

namespace {

using namespace maintenancetest;

// The final answer, after the path line. The command bytes before it are acknowledged in every
// case, and with kNoAnswer the script simply has no reply to the path.
enum Answer { kAnswerAck, kAnswerNak, kNoAnswer };

// The sent path is written out in full because it mixes separators: the tree's own "/" stays,
// while the new name is joined with "\". The root C:/ loses its slash first, giving C:\NEW.
struct MakeCase {
    const char* name;
    std::vector<uint16_t> tree_keys;
    const char* typed;
    const char* sent_path;
    Answer answer;
};

void PrintTo(const MakeCase& c, std::ostream* out) { *out << c.name; }

class RemoteMakeDir : public MaintenanceTest, public ::testing::WithParamInterface<MakeCase> {};

// The path is the chosen directory, "\" and the name; anything but ACK
// after the directory was made (NAK, or nothing within 180 ticks) is
// "Unable to Make Dir".
TEST_P(RemoteMakeDir, SendsThePathAndReportsTheAnswer) {
    const MakeCase& c = GetParam();
    remote_tree();
    peer().expect(bytes("\x1b?N")).reply(one(kAck)).expect(line(c.sent_path));
    // Two bytes answer the path line: the first ACK takes the path, the second tells whether the
    // directory was made. A refusal is thus ACK and then NAK.
    if (c.answer != kNoAnswer) peer().reply(one(kAck) + one(c.answer == kAnswerAck ? kAck : kNak));
    at_tree(c.tree_keys);
    op().when(12, 31, "Make Directory Name", name_keys(c.typed));
    bool unable = false;
    if (c.answer != kAnswerAck) op().when(12, 31, "Unable to Make Dir", {test::key('x')}, [&] { unable = true; });
    make_dir_remote();
    EXPECT_EQ(unable, c.answer != kAnswerAck);
    if (c.answer == kAnswerAck) {
        const std::string path = c.sent_path;
        EXPECT_EQ(screen_text(12, 32, 16), "Making Directory");
        // The path is centred, so the column follows from its length: C:/DOS\NEW has 10 characters
        // and starts at 35, C:\NEW has 6 and starts at 37.
        EXPECT_EQ(screen_text(14, static_cast<int>(80 - path.size()) / 2, static_cast<int>(path.size())), path);
    }
    expect_main_menu();
    expect_in_step();
    EXPECT_FALSE(key_left());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteMakeDir,
    ::testing::Values(MakeCase{"under_dos", {pc::kKeyDown, pc::kKeyEnter}, "NEW", "C:/DOS\\NEW", kAnswerAck},
                      MakeCase{"in_root", {pc::kKeyEnter}, "NEW", "C:\\NEW", kAnswerAck},
                      MakeCase{"empty_name_refused", {pc::kKeyEnter}, "", "C:\\", kAnswerNak},
                      MakeCase{"silent", {pc::kKeyDown, pc::kKeyEnter}, "X", "C:/DOS\\X", kNoAnswer}),
    [](const auto& info) { return std::string(info.param.name); });

// The tree has already been fetched when the name is asked for, so that exchange is all the script
// holds. Esc drops the typed A, and neither the make command nor a path may follow.
TEST_F(MaintenanceTest, RemoteMakeDirEscAtTheNameSendsNothingMore) {
    remote_tree();
    at_tree({pc::kKeyEnter});
    op().when(12, 31, "Make Directory Name", {test::key('A'), pc::kKeyEsc});
    make_dir_remote();
    expect_main_menu();
    expect_in_step();
}

// With no name to type, the path sent is the chosen directory itself, without a closing separator.
struct RemoveCase {
    const char* name;
    std::vector<uint16_t> tree_keys;
    const char* sent_path;
    Answer answer;
};

void PrintTo(const RemoveCase& c, std::ostream* out) { *out << c.name; }

class RemoteRemoveDir : public MaintenanceTest, public ::testing::WithParamInterface<RemoveCase> {};

// The root goes out as the drive name alone, which the other machine
// refuses.
TEST_P(RemoteRemoveDir, SendsThePathAndReportsTheAnswer) {
    const RemoveCase& c = GetParam();
    remote_tree();
    peer().expect(bytes("\x1b?F")).reply(one(kAck)).expect(line(c.sent_path));
    // As with making a directory, the first ACK takes the path and the second byte is the outcome;
    // silence replaces both.
    if (c.answer != kNoAnswer) peer().reply(one(kAck) + one(c.answer == kAnswerAck ? kAck : kNak));
    at_tree(c.tree_keys);
    bool unable = false;
    if (c.answer != kAnswerAck) op().when(12, 30, "Unable to Remove Dir", {test::key('x')}, [&] { unable = true; });
    remove_dir_remote();
    EXPECT_EQ(unable, c.answer != kAnswerAck);
    if (c.answer == kAnswerAck) {
        EXPECT_EQ(screen_text(12, 31, 18), "Removing Directory");
        // The text and column are fixed because C:/DOS is the only path removed with success: (80
        // - 6) / 2 = 37. Another successful case would need them worked out from its path.
        EXPECT_EQ(screen_text(14, 37, 6), "C:/DOS");
    }
    expect_main_menu();
    expect_in_step();
}

// The dos and silent cases send the same bytes and differ only in the answer, so the message in
// the second comes from the missing reply alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteRemoveDir,
    ::testing::Values(RemoveCase{"dos", {pc::kKeyDown, pc::kKeyEnter}, "C:/DOS", kAnswerAck},
                      RemoveCase{"root_refused", {pc::kKeyEnter}, "C:", kAnswerNak},
                      RemoveCase{"silent", {pc::kKeyDown, pc::kKeyEnter}, "C:/DOS", kNoAnswer}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
