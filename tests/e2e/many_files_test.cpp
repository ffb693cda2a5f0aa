// zanthir put and get of many files with zanthir serve end to end: the
// small ones in trains, a large one by itself, every file whole with its
// date and time and told in the server's log; --plain on either side the
// old way, one put a file; and a put killed inside a train leaves the
// files that arrived whole stored and nothing of the one it was cut in.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/byte_pattern.h"
#include "support/cable_process.h"
#include "support/drive_dir.h"
#include "support/host_files.h"
#include "support/plain_process.h"
#include "support/traced_bytes.h"

namespace {

using namespace std::chrono_literals;

const std::string kTrainRequest = "1B3F6B";  // ESC ? k
const std::string kCheckedPut = "1B3F68";    // ESC ? h

struct Ran {
    int status = -1;
    std::string err;
};

int lines_beginning(const std::string& text, const std::string& start) {
    int count = 0;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        if (text.compare(at, start.size(), start) == 0) ++count;
    }
    return count;
}

class ManyFiles : public ::testing::Test {
protected:
    void SetUp() override {
        remote_.dir("DOCS");
        ASSERT_EQ(cable_.start(), 0) << cable_.error_text();
    }
    ~ManyFiles() override { cable_.stop(); }

    void start_serve(const std::vector<std::string>& extra = {}) { start_serve(serve_, extra); }
    void start_serve(test::PlainProcess& serve, const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"serve", "--com1", cable_.path_a(), "--drive", "C=" + remote_.path()};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_EQ(serve.start(ZANTHIR_BIN, args), 0);
        ASSERT_TRUE(serve.wait_for_err(", serving", 10s)) << serve.err();
    }

    // Small files F00.BIN, F01.BIN ... of different lengths and dates (DOS
    // keeps a time to two seconds).
    std::vector<std::string> small_files(int count, size_t longest) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            const std::string name = "F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".BIN";
            local_.file(name, test::byte_pattern(1 + (static_cast<size_t>(i) * 977) % longest, static_cast<uint32_t>(i)));
            local_.time(name, 2001 + i % 20, 1 + i % 12, 1 + i % 28, i % 24, i % 60, (2 * i) % 60);
            names.push_back(name);
        }
        return names;
    }

    Ran put(const std::vector<std::string>& names, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"put"};
        for (const std::string& name : names) args.push_back(local_.host_path(name));
        args.insert(args.end(), {"C:/DOCS", "--com1", cable_.path_b(), "--timeout", "10", "--trace", trace()});
        args.insert(args.end(), extra.begin(), extra.end());
        test::PlainProcess p;
        Ran r;
        if (p.start(ZANTHIR_BIN, args) != 0 || !p.wait_for_exit(120s)) return r;
        r.status = p.exit_status();
        r.err = p.err();
        return r;
    }

    ::testing::AssertionResult arrived_whole(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            if (remote_.contents("DOCS/" + name) != local_.contents(name)) {
                return ::testing::AssertionFailure() << name << " did not arrive whole";
            }
            if (test::modification_time(remote_.host_path("DOCS/" + name)) !=
                test::modification_time(local_.host_path(name))) {
                return ::testing::AssertionFailure() << name << " has another date or time";
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::string trace() const { return scratch_.host_path("put.trace"); }

    test::CableProcess cable_;
    test::DriveDir remote_;
    test::DriveDir local_;
    test::DriveDir scratch_;
    test::PlainProcess serve_;
};

TEST_F(ManyFiles, ManySmallFilesAndALargeOneArriveWholeWithTheirDates) {
    std::vector<std::string> names = small_files(40, 3000);
    local_.file("BIG.BIN", test::byte_pattern(200000, 99)).time("BIG.BIN", 2024, 2, 29, 23, 58, 58);
    names.insert(names.begin() + 20, "BIG.BIN");
    start_serve();
    const Ran r = put(names);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(arrived_whole(names));
    EXPECT_EQ(lines_beginning(r.err, "put "), static_cast<int>(names.size())) << r.err;
    const std::string sent = test::traced_hex(trace());
    EXPECT_TRUE(test::holds_hex(sent, kTrainRequest));
    EXPECT_TRUE(test::holds_hex(sent, kCheckedPut)) << "the large file by itself";
    // The server's log tells each file as a put.
    const std::string log = serve_.err();
    for (const std::string& name : names) {
        EXPECT_NE(log.find(" put C:/DOCS/" + name + " " + std::to_string(local_.contents(name).size()) + " bytes done"),
                  std::string::npos)
            << name << "\n" << log;
    }
}

// --plain on either side: no train, one put a file, all the same.
TEST_F(ManyFiles, PlainOnEitherSideStillPutsEveryFile) {
    const std::vector<std::string> names = small_files(4, 2000);
    for (bool server_plain : {true, false}) {
        test::PlainProcess serve;
        start_serve(serve, server_plain ? std::vector<std::string>{"--plain"} : std::vector<std::string>{});
        const Ran r = put(names, server_plain ? std::vector<std::string>{} : std::vector<std::string>{"--plain"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(arrived_whole(names)) << server_plain;
        EXPECT_FALSE(test::holds_hex(test::traced_hex(trace()), kTrainRequest)) << server_plain;
        for (const std::string& name : names) std::remove(remote_.host_path("DOCS/" + name).c_str());
        serve.signal(SIGTERM);
        ASSERT_TRUE(serve.wait_for_exit(5s));
    }
}

// zanthir get of many small files and a large one: the small ones come as
// trains, the large one by itself, each whole with its date and time.
TEST_F(ManyFiles, GetOfManySmallFilesAndALargeOneBringsEachWithItsDate) {
    for (int i = 0; i < 30; ++i) {
        const std::string name = "DOCS/G" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".BIN";
        remote_.file(name, test::byte_pattern(1 + (static_cast<size_t>(i) * 1231) % 5000, static_cast<uint32_t>(50 + i)));
        remote_.time(name, 2002 + i % 20, 1 + i % 12, 1 + i % 28, i % 24, i % 60, (4 * i) % 60);
    }
    remote_.file("DOCS/G15.BIG", test::byte_pattern(150000, 7)).time("DOCS/G15.BIG", 2023, 6, 7, 8, 9, 10);
    start_serve();
    test::PlainProcess p;
    ASSERT_EQ(p.start(ZANTHIR_BIN, {"get", "C:/DOCS/G*.*", local_.path(), "--com1", cable_.path_b(), "--timeout", "10",
                                    "--trace", trace()}),
              0);
    ASSERT_TRUE(p.wait_for_exit(120s));
    EXPECT_EQ(p.exit_status(), 0) << p.err();
    const std::vector<std::string> names = remote_.names("DOCS");
    ASSERT_EQ(names.size(), 31u);
    EXPECT_EQ(local_.names(), names);
    for (const std::string& name : names) {
        EXPECT_TRUE(local_.contents(name) == remote_.contents("DOCS/" + name)) << name;
        EXPECT_EQ(test::modification_time(local_.host_path(name)), test::modification_time(remote_.host_path("DOCS/" + name)))
            << name;
    }
    EXPECT_EQ(lines_beginning(p.err(), "got "), 31) << p.err();
    const std::string sent = test::traced_hex(trace());
    EXPECT_TRUE(test::holds_hex(sent, "1B3F6C")) << "the small ones in a train";
    EXPECT_TRUE(test::holds_hex(sent, "1B3F48")) << "the large one by itself";
}

// Through a noisy line both ways: every file whole, the outcomes and the
// paths checked and asked for again where noise hit them.
TEST_F(ManyFiles, TrainsCrossANoisyLineIntact) {
    cable_.stop();
    ASSERT_EQ(cable_.start({"--noise", "1e-5", "--seed", "11"}), 0) << cable_.error_text();
    const std::vector<std::string> names = small_files(24, 4000);
    start_serve();
    const Ran r = put(names);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(arrived_whole(names));
    for (const std::string& name : names) std::remove(local_.host_path(name).c_str());
    test::PlainProcess p;
    ASSERT_EQ(p.start(ZANTHIR_BIN, {"get", "C:/DOCS/F*.BIN", local_.path(), "--com1", cable_.path_b(), "--timeout", "10"}), 0);
    ASSERT_TRUE(p.wait_for_exit(120s));
    EXPECT_EQ(p.exit_status(), 0) << p.err();
    for (const std::string& name : names) EXPECT_TRUE(local_.contents(name) == remote_.contents("DOCS/" + name)) << name;
}

// Killed inside a train: what arrived whole is there, nothing else.
TEST_F(ManyFiles, AKilledTrainLeavesTheWholeFilesAndNoPartOne) {
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "PART" + std::to_string(i) + ".BIN";
        local_.file(name, test::byte_pattern(16000, static_cast<uint32_t>(100 + i))).time(name, 2010, 1 + i, 2, 3, 4, 6);
        names.push_back(name);
    }
    start_serve();
    std::vector<std::string> args = {"put"};
    for (const std::string& name : names) args.push_back(local_.host_path(name));
    args.insert(args.end(), {"C:/DOCS", "--com1", cable_.path_b()});
    test::PlainProcess p;
    ASSERT_EQ(p.start(ZANTHIR_BIN, args), 0);
    const auto stored = [&] {
        int count = 0;
        for (const std::string& name : names) count += remote_.exists("DOCS/" + name) ? 1 : 0;
        return count;
    };
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (stored() < 2 && std::chrono::steady_clock::now() < deadline && !p.wait_for_exit(10ms)) {
    }
    ASSERT_GE(stored(), 2) << p.err() << serve_.err();
    p.signal(SIGKILL);
    ASSERT_TRUE(p.wait_for_exit(10s));
    ASSERT_TRUE(serve_.wait_for_err("put-files", 30s)) << serve_.err();
    EXPECT_LT(stored(), static_cast<int>(names.size()));
    std::vector<std::string> whole;
    for (const std::string& name : names) {
        if (remote_.exists("DOCS/" + name)) whole.push_back(name);
    }
    EXPECT_TRUE(arrived_whole(whole));
    EXPECT_EQ(remote_.names("DOCS"), whole) << "no temporary, no part of a file";
}

}  // namespace
