// The one-shot commands against a peer of the design played by the test
// over a loopback connection: the requests they make are the menu's own
// exchanges, in the order the menu makes them (whole_writes_test checks the
// menu against the same peer), and the peer finds every exchange in step.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/whole_writes_peer.h"
#include "support/loopback_port.h"
#include "support/plain_process.h"

namespace {

using namespace std::chrono_literals;

e2e::PeerDrive two_directories() {
    e2e::PeerDrive d;
    d.tree.push_back({"C:/", "ROOT", 0, "ROOT"});
    d.tree.push_back({"C:/DIR01", "DIR01", 1, " \xC3\xC4\xC4\xC4" "DIR01"});
    d.tree.push_back({"C:/DIR02", "DIR02", 1, " \xC0\xC4\xC4\xC4" "DIR02"});
    const int date = (21 << 9) | (1 << 5) | 1;  // 1 January 2001
    d.files["C:/DIR02"].push_back({"F01.TXT", 0, date, 100, 0x20});
    d.files["C:/DIR02"].push_back({"B.BAT", 0, date, 7, 0x20});
    d.files["C:/DIR01"].push_back({"A.BAT", 0, date, 5, 0x20});
    return d;
}

struct PeerCase {
    const char* name;
    std::vector<std::string> words;
    std::vector<std::string> requests;  // as the peer logs them
    std::string out;                    // what standard output must hold
};

void PrintTo(const PeerCase& c, std::ostream* out) { *out << c.name; }

class OneShotAgainstDesignPeer : public ::testing::TestWithParam<PeerCase> {};

TEST_P(OneShotAgainstDesignPeer, MakesTheMenusExchanges) {
    const PeerCase& c = GetParam();
    const uint16_t port = test::free_loopback_port();
    std::vector<std::string> args = c.words;
    args.insert(args.end(), {"--com1", "listen:127.0.0.1:" + std::to_string(port), "--timeout", "10"});
    test::PlainProcess oneshot;
    ASSERT_EQ(oneshot.start(ZANTHIR_BIN, args), 0);
    e2e::Connection link;
    ASSERT_TRUE(link.open(port)) << "no connection to the one-shot command";
    e2e::ServingPeer peer(link, two_directories());
    peer.start();
    const bool ended = oneshot.wait_for_exit(60s);
    peer.stop();
    ASSERT_TRUE(ended) << oneshot.err();
    EXPECT_EQ(oneshot.exit_status(), 0) << oneshot.err();
    EXPECT_EQ(peer.faults(), 0);
    EXPECT_EQ(peer.requests(), c.requests);
    EXPECT_NE(oneshot.out().find(c.out), std::string::npos) << oneshot.out();
}

INSTANTIATE_TEST_SUITE_P(
    E2e, OneShotAgainstDesignPeer,
    ::testing::Values(PeerCase{"ls", {"ls", "C:/DIR02"}, {"O C:/DIR02 C:/DIR02/*.*"}, "F01.TXT"},
                      // The probe (Z) goes before the first tree request or batch begin;
                      // this peer ignores it, and nothing more is asked of it.
                      PeerCase{"locate",
                               {"locate", "*.BAT"},
                               {"Z", "b", "A", "Q C: C:/*.BAT", "Q C:/DIR01 C:/DIR01/*.BAT", "Q C:/DIR02 C:/DIR02/*.BAT",
                                "B"},
                               "A.BAT"},
                      // The name is first looked up in the other machine's file list, as a
                      // pattern would be expanded.
                      PeerCase{"rm",
                               {"rm", "C:/DIR02/F01.TXT"},
                               {"P C:/DIR02 C:/DIR02/F01.TXT", "Z", "A", "f C:/DIR02/F01.TXT", "B"},
                               ""},
                      // --plain: the design's exchanges alone.
                      PeerCase{"locate_plain",
                               {"locate", "--plain", "*.BAT"},
                               {"b", "A", "Q C: C:/*.BAT", "Q C:/DIR01 C:/DIR01/*.BAT", "Q C:/DIR02 C:/DIR02/*.BAT", "B"},
                               "A.BAT"},
                      PeerCase{"rm_plain",
                               {"rm", "C:/DIR02/F01.TXT", "--plain"},
                               {"P C:/DIR02 C:/DIR02/F01.TXT", "A", "f C:/DIR02/F01.TXT", "B"},
                               ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
