// A program that receives a copy from another zanthir and is told to end
// (SIGTERM, SIGINT, SIGHUP) keeps what arrived intact before it ends, as a
// cut line would have: nothing under the target's name, the part outside
// the drive, and the same copy started again goes on from there.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/byte_pattern.h"
#include "support/cable_process.h"
#include "support/drive_dir.h"
#include "support/plain_process.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// About ten seconds on the line: it does not compress.
const std::string& big_content() {
    static const std::string content = test::byte_pattern(120000, 11);
    return content;
}

// The largest file in a directory whose name says it is this program's
// temporary: how much of the copy has arrived.
size_t arrived_in(const std::string& directory) {
    size_t largest = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        if (entry.path().filename().string().rfind(".zanthir-partial-", 0) != 0) continue;
        std::error_code e;
        const auto size = fs::file_size(entry.path(), e);
        if (!e && size > largest) largest = size;
    }
    return largest;
}

size_t files_in(const std::string& directory) {
    std::error_code error;
    size_t count = 0;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) ++count;
    return count;
}

struct SignalCase {
    const char* name;
    bool server_receives;  // put to serve (else get from serve)
    int signal_number;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class EndingSignal : public ::testing::TestWithParam<SignalCase> {
protected:
    void SetUp() override {
        setenv("XDG_STATE_HOME", state_.path().c_str(), 1);
        source().file("BIG.BIN", big_content());
        ASSERT_EQ(cable_.start(), 0) << cable_.error_text();
        ASSERT_TRUE(start_serve());
    }
    ~EndingSignal() override { cable_.stop(); }

    test::DriveDir& source() { return GetParam().server_receives ? local_ : remote_; }
    test::DriveDir& target() { return GetParam().server_receives ? remote_ : local_; }
    std::string kept_directory() const { return state_.path() + "/zanthir/kept"; }

    bool start_serve() {
        serve_ = std::make_unique<test::PlainProcess>();
        if (serve_->start(ZANTHIR_BIN, {"serve", "--com1", cable_.path_a(), "--drive", "C=" + remote_.path()}) != 0) {
            return false;
        }
        return serve_->wait_for_err(", serving", 10s);
    }

    // The copy of BIG.BIN, started in the background.
    void start_copy(test::PlainProcess& copy) {
        std::vector<std::string> args;
        if (GetParam().server_receives) args = {"put", local_.host_path("BIG.BIN"), "C:/"};
        else args = {"get", "C:/BIG.BIN", local_.path()};
        args.insert(args.end(), {"--com1", cable_.path_b(), "--timeout", "10"});
        ASSERT_EQ(copy.start(ZANTHIR_BIN, args), 0);
    }

    test::DriveDir state_;
    test::DriveDir local_;
    test::DriveDir remote_;
    test::CableProcess cable_;
    std::unique_ptr<test::PlainProcess> serve_;
};

TEST_P(EndingSignal, TheReceiverKeepsWhatArrivedAndTheCopyGoesOnFromThere) {
    const SignalCase& c = GetParam();
    {
        test::PlainProcess copy;
        start_copy(copy);
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (arrived_in(target().path()) < 30000 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_GE(arrived_in(target().path()), 30000u) << "the copy never got going";
        test::PlainProcess& receiver = c.server_receives ? *serve_ : copy;
        receiver.signal(c.signal_number);
        ASSERT_TRUE(receiver.wait_for_exit(10s)) << "the receiver did not end";
        EXPECT_EQ(receiver.exit_status(), 128 + c.signal_number);
        EXPECT_TRUE(copy.wait_for_exit(30s)) << "the copy did not end";
    }
    EXPECT_FALSE(target().exists("BIG.BIN"));
    EXPECT_EQ(arrived_in(target().path()), 0u) << "a temporary was left in the drive";
    EXPECT_EQ(files_in(kept_directory()), 1u) << "no part was kept";

    if (c.server_receives) {
        ASSERT_TRUE(start_serve());
    }
    test::PlainProcess again;
    start_copy(again);
    ASSERT_TRUE(again.wait_for_exit(60s));
    EXPECT_EQ(again.exit_status(), 0) << again.err() << "\nserve: " << serve_->err();
    EXPECT_TRUE(target().contents("BIG.BIN") == big_content()) << "BIG.BIN is not whole";
    EXPECT_EQ(files_in(kept_directory()), 0u) << "the kept part outlived the whole copy";
}

INSTANTIATE_TEST_SUITE_P(Receivers, EndingSignal,
                         ::testing::Values(SignalCase{"get_interrupted", false, SIGINT},
                                           SignalCase{"get_terminated", false, SIGTERM},
                                           SignalCase{"serve_terminated", true, SIGTERM},
                                           SignalCase{"serve_hung_up", true, SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
