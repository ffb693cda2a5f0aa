// A copy whose receiving program is ended by a signal (or its terminal
// closed) half way through a file, in both directions across the cable: the
// part received never stands under the target's name, an older file of that
// name stays byte for byte as it was, no temporary is left in the target's
// directory, and what arrived is kept outside the drive for the copy to go
// on from.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "copy_print_steps.h"
#include "support/byte_pattern.h"

namespace {

using copyprint::kSourceLocal;
using copyprint::kSourceRemote;
using copyprint::kTargetLocal;
using copyprint::kTargetRemote;
using copyprint::Titles;
using e2e::Machine;

// Long enough on the cable (over a minute) for the signal to find it moving.
const std::string kBig = test::byte_pattern(1 << 20, 3);
const std::string kOlder = "an older BIG.BIN, to be kept\r\n";

struct Interruption {
    const char* name;
    int signal_number;   // 0: the terminal is closed (a hangup)
    int item;            // 1: Local to Remote, 3: Remote to Local
    bool older_target;   // a file of the target's name is there before
};

class CopyInterrupted : public e2e::TwoMachineSession, public ::testing::WithParamInterface<Interruption> {
protected:
    // The receiving machine: the remote for Local to Remote.
    Machine& receiver() { return GetParam().item == 1 ? remote_ : local_; }
    Machine& sender() { return GetParam().item == 1 ? local_ : remote_; }

    // The temporaries' host names in the target directory.
    std::vector<std::string> temporaries() {
        std::vector<std::string> out;
        for (const std::string& name : receiver().drive.names("DST")) {
            if (name.rfind(".zanthir-partial-", 0) == 0) out.push_back(name);
        }
        return out;
    }
    static size_t kept_files(const Machine& m) {
        std::error_code error;
        size_t count = 0;
        for (std::filesystem::directory_iterator it(m.kept_path(), error), end; !error && it != end;
             it.increment(error)) {
            ++count;
        }
        return count;
    }
    // The size of the one temporary being written; -1 while there is none.
    long long temporary_size() {
        const std::vector<std::string> found = temporaries();
        if (found.size() != 1) return -1;
        struct stat st {};
        if (::stat(receiver().drive.host_path("DST/" + found[0]).c_str(), &st) != 0) return -1;
        return st.st_size;
    }
};

TEST_P(CopyInterrupted, NothingHalfReceivedStandsUnderTheTargetsName) {
    const Interruption& c = GetParam();
    sender().drive.file("SRC/BIG.BIN", kBig);
    receiver().drive.dir("DST");
    if (c.older_target) receiver().drive.file("DST/BIG.BIN", kOlder).time("DST/BIG.BIN", 2003, 4, 5, 6, 7, 8);
    const time_t older_time = copyprint::mtime(receiver().drive, "DST/BIG.BIN");
    const Titles& from = c.item == 1 ? kSourceLocal : kSourceRemote;
    const Titles& to = c.item == 1 ? kTargetRemote : kTargetLocal;

    ASSERT_TRUE(start());
    ASSERT_TRUE(local_.choose_item(c.item));
    ASSERT_TRUE(copyprint::drive_c(local_, from.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, from.tree, "SRC"));
    ASSERT_TRUE(copyprint::tag_and_do(local_, from.list, "BIG.BIN", {"BIG.BIN"}));
    ASSERT_TRUE(copyprint::drive_c(local_, to.drive));
    ASSERT_TRUE(copyprint::choose_directory(local_, to.tree, "DST"));

    // Blocks have arrived, and the file is far from whole.
    ASSERT_TRUE(receiver().wait_until([&] { return temporary_size() >= 16384; }, std::chrono::seconds(30)))
        << dumps();
    const long long part = temporary_size();
    EXPECT_LT(part, static_cast<long long>(kBig.size()));
    if (c.older_target) {
        EXPECT_EQ(receiver().drive.contents("DST/BIG.BIN"), kOlder) << "while the copy runs";
    } else {
        EXPECT_FALSE(receiver().drive.exists("DST/BIG.BIN")) << "while the copy runs";
    }

    if (c.signal_number == 0) receiver().term.hang_up();
    else receiver().term.send_signal(c.signal_number);
    ASSERT_TRUE(receiver().term.wait_for_exit()) << dumps();
    EXPECT_EQ(receiver().term.exit_status(), 128 + (c.signal_number == 0 ? SIGHUP : c.signal_number));
    EXPECT_EQ(kept_files(receiver()), 1u) << "what arrived was not kept";

    if (c.older_target) {
        EXPECT_EQ(receiver().drive.names("DST"), std::vector<std::string>{"BIG.BIN"});
        EXPECT_EQ(receiver().drive.contents("DST/BIG.BIN"), kOlder);
        EXPECT_EQ(copyprint::mtime(receiver().drive, "DST/BIG.BIN"), older_time);
    } else {
        EXPECT_EQ(receiver().drive.names("DST"), std::vector<std::string>{});
    }
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_EQ(sender().drive.contents("SRC/BIG.BIN"), kBig);
}

// Each signal in each direction, over an older file and onto a new name.
INSTANTIATE_TEST_SUITE_P(
    E2e, CopyInterrupted,
    ::testing::Values(Interruption{"term_local_to_remote_older", SIGTERM, 1, true},
                      Interruption{"int_local_to_remote_new", SIGINT, 1, false},
                      Interruption{"hup_local_to_remote_older", SIGHUP, 1, true},
                      Interruption{"term_local_to_remote_new", SIGTERM, 1, false},
                      Interruption{"int_local_to_remote_older", SIGINT, 1, true},
                      Interruption{"hup_local_to_remote_new", SIGHUP, 1, false},
                      Interruption{"term_remote_to_local_older", SIGTERM, 3, true},
                      Interruption{"int_remote_to_local_new", SIGINT, 3, false},
                      Interruption{"hup_remote_to_local_older", SIGHUP, 3, true},
                      Interruption{"term_remote_to_local_new", SIGTERM, 3, false},
                      Interruption{"int_remote_to_local_older", SIGINT, 3, true},
                      Interruption{"hup_remote_to_local_new", SIGHUP, 3, false},
                      Interruption{"closed_local_to_remote_new", 0, 1, false},
                      Interruption{"closed_remote_to_local_older", 0, 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
