// The line's record across blocks and streams: Sync from the first rejected
// block on, No Sync (when the settings say so) again only after a long run
// of echoed data accepted with no rejection among it.
#include <gtest/gtest.h>

#include <vector>

#include "link/link_settings.h"
#include "protocol/line_evidence.h"

namespace {

// Replays lists of block verdicts into the line's record and checks which sending method it then
// calls for. The table test stores the settings, clears the record, feeds in the verdicts in order
// and reads the method once at the end. Settings and record are shared by the whole program, so
// both are set afresh before each case and put back after the last.
struct Verdict {
    int length;
    int16_t method;
    bool accepted;
};

struct EvidenceCase {
    const char* name;
    int16_t settings_method;
    std::vector<Verdict> verdicts;
    int16_t method_after;
};

constexpr int16_t kNo = kMethodNoSync;
constexpr int16_t kSync = kMethodSync;
constexpr int kBig = 16384;
// The division must leave no remainder: otherwise kRunBlocks big blocks would fall short of the
// clean run and the case that expects No Sync again would fail.
constexpr int kRunBlocks = static_cast<int>(kCleanBytesToTrustTheLine / kBig);

std::vector<Verdict> sync_run(int blocks, int length = kBig) {
    return std::vector<Verdict>(static_cast<size_t>(blocks), Verdict{length, kSync, true});
}

std::vector<Verdict> operator+(std::vector<Verdict> a, const std::vector<Verdict>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LineEvidence, MethodFollowsTheVerdicts) {
    const Verdict rejected{kBig, kNo, false};
    // Blocks of 1,024 bytes give a sixteenth of the bytes that the same number of 16,384-byte
    // blocks gives, so that run stays on Sync.
    const std::vector<EvidenceCase> cases = {
        {"NothingSentYet", kNo, {}, kNo},
        {"CleanLineKeepsTheSettings", kNo, {{kBig, kNo, true}, {kBig, kNo, true}}, kNo},
        {"OneRejectionCallsForSync", kNo, {{kBig, kNo, true}, rejected}, kSync},
        {"AcceptedAfterTheRejectionIsNotEnough", kNo, std::vector<Verdict>{rejected} + sync_run(kRunBlocks - 1), kSync},
        {"AWholeCleanRunTrustsTheLineAgain", kNo, std::vector<Verdict>{rejected} + sync_run(kRunBlocks), kNo},
        {"ARunCountsBytesNotBlocks", kNo, std::vector<Verdict>{rejected} + sync_run(kRunBlocks, 1024), kSync},
        {"ARejectionStartsTheRunAgain", kNo,
         std::vector<Verdict>{rejected} + sync_run(kRunBlocks - 1) + std::vector<Verdict>{{1024, kSync, false}} +
             sync_run(kRunBlocks - 1),
         kSync},
        {"NoSyncBlocksDoNotCount", kNo,
         std::vector<Verdict>{rejected} + std::vector<Verdict>(kRunBlocks, Verdict{kBig, kNo, true}), kSync},
        {"SettingsSyncStaysSync", kSync, {{kBig, kSync, true}}, kSync},
    };
    for (const EvidenceCase& c : cases) {
        set_transfer_settings(1, c.settings_method);
        reset_line_evidence();
        for (const Verdict& v : c.verdicts) note_block_verdict(v.length, v.method, v.accepted);
        EXPECT_EQ(sending_method(), c.method_after) << c.name;
    }
    // Later tests in this program find an empty record and No Sync settings.
    reset_line_evidence();
    set_transfer_settings(1, kNo);
}

}  // namespace
