// zanthir serve end to end: the server with no terminal (standard input
// /dev/null, output in files) on one end of the virtual cable and
// link_requester (the program's own modules as the requesting machine) on
// the other. Served files, the log on standard error, the quit request,
// and the end by each signal with the port's settings back as they were and
// no file half-written.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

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

namespace {

using namespace std::chrono_literals;

const std::string kRequester = ZANTHIR_TEST_PROGRAM_DIR "/link_requester";

// The cable end the server uses, opened beside it to read its settings.
class Watcher {
public:
    explicit Watcher(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~Watcher() {
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    // Settings no server would leave: canonical input with echo, 2400 bit/s.
    bool set_own() {
        termios t{};
        if (tcgetattr(fd_, &t) != 0) return false;
        t.c_lflag |= ICANON | ECHO;
        t.c_iflag |= ICRNL;
        cfsetispeed(&t, B2400);
        cfsetospeed(&t, B2400);
        if (tcsetattr(fd_, TCSANOW, &t) != 0) return false;
        return tcgetattr(fd_, &own_) == 0;
    }
    bool raw() const {
        termios t{};
        return tcgetattr(fd_, &t) == 0 && (t.c_lflag & (ICANON | ECHO)) == 0;
    }
    ::testing::AssertionResult restored() const {
        termios t{};
        if (tcgetattr(fd_, &t) != 0) return ::testing::AssertionFailure() << "tcgetattr";
        if (t.c_iflag != own_.c_iflag || t.c_oflag != own_.c_oflag || t.c_cflag != own_.c_cflag ||
            t.c_lflag != own_.c_lflag || cfgetospeed(&t) != cfgetospeed(&own_)) {
            return ::testing::AssertionFailure() << "the port's settings were not given back";
        }
        return ::testing::AssertionSuccess();
    }

private:
    int fd_;
    termios own_{};
};

// "2027-01-02 20:51:07 " in front.
bool stamped(const std::string& line) {
    const std::string shape = "dddd-dd-dd dd:dd:dd ";
    if (line.size() < shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (shape[i] == 'd' ? !digit : line[i] != shape[i]) return false;
    }
    return true;
}

template <typename Condition>
bool wait_until(Condition condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class ServeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(cable_.start(), 0) << cable_.error_text(); }
    ~ServeTest() override { cable_.stop(); }

    // zanthir serve on the cable's end A, with its own drive C: and printer.
    void start_serve(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"serve", "--com1", cable_.path_a(), "--drive", "C=" + server_dir_.path(),
                                         "--printer", scratch_.host_path("server-printer")};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_EQ(serve_.start(ZANTHIR_BIN, args), 0);
    }

    void await_serving() { ASSERT_TRUE(serve_.wait_for_err(", serving", 10s)) << serve_.err(); }

    // link_requester on end B with the exchange; its result line.
    std::string request(const std::vector<std::string>& exchange) {
        std::vector<std::string> args = {"--com1", cable_.path_b(), "--drive", requester_dir_.path(), "--printer",
                                         scratch_.host_path("requester-printer"), "--result",
                                         scratch_.host_path("result"), "--headless"};
        args.insert(args.end(), exchange.begin(), exchange.end());
        std::remove(scratch_.host_path("result").c_str());
        test::PlainProcess requester;
        if (requester.start(kRequester, args) != 0) return "not started";
        if (!requester.wait_for_exit(60s)) return "still running";
        std::string line = test::read_host_file(scratch_.host_path("result"));
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }

    // The log lines after the first (which names the port), without their
    // time stamps, which must be there.
    std::vector<std::string> logged() {
        std::vector<std::string> lines;
        const std::string err = serve_.err();
        size_t at = err.find('\n');
        while (at != std::string::npos && at + 1 < err.size()) {
            const size_t end = err.find('\n', at + 1);
            const std::string line = err.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            lines.push_back(stamped(line) ? line.substr(20) : "unstamped: " + line);
            at = end;
        }
        return lines;
    }

    test::CableProcess cable_;
    test::DriveDir server_dir_;
    test::DriveDir requester_dir_;
    test::DriveDir scratch_;
    test::PlainProcess serve_;
};

TEST_F(ServeTest, ServesEachRequestLogsItAndEndsWithStatusZeroAtTheQuitRequest) {
    requester_dir_.file("SEND.TXT", "sent across");
    server_dir_.file("HERE.TXT", test::byte_pattern(20000, 1));
    server_dir_.time("HERE.TXT", 2020, 5, 6, 7, 8, 10);
    start_serve();
    await_serving();

    EXPECT_EQ(request({"put", "SEND.TXT", "C:/SEND.TXT"}).substr(0, 5), "put 0");
    EXPECT_EQ(request({"fetch", "C:/HERE.TXT", "HERE.TXT", "HERE.TXT"}).substr(0, 7), "fetch 0");
    EXPECT_EQ(request({"getprint", "C:/HERE.TXT"}).substr(0, 10), "getprint 0");
    request({"getprint", "C:/NONE.TXT"});
    EXPECT_EQ(request({"quit"}).substr(0, 6), "quit 0");

    ASSERT_TRUE(serve_.wait_for_exit(10s)) << serve_.err();
    EXPECT_EQ(serve_.exit_status(), 0) << serve_.err();
    EXPECT_EQ(server_dir_.contents("SEND.TXT"), "sent across");
    EXPECT_EQ(requester_dir_.contents("HERE.TXT"), test::byte_pattern(20000, 1));
    EXPECT_EQ(test::modification_time(requester_dir_.host_path("HERE.TXT")),
              test::modification_time(server_dir_.host_path("HERE.TXT")));
    EXPECT_EQ(serve_.out(), "");

    const std::vector<std::string> expected = {
        "put C:/SEND.TXT 11 bytes done",
        "get C:/HERE.TXT 20000 bytes done",
        "get-print C:/HERE.TXT 20000 bytes done",
        "get-print C:/NONE.TXT 0 bytes failed",
        "quit - 0 bytes done",
    };
    EXPECT_EQ(logged(), expected) << serve_.err();
    EXPECT_NE(serve_.err().find("zanthir serve: COM1 " + cable_.path_a() + ", serving"), std::string::npos)
        << serve_.err();
}

TEST_F(ServeTest, QuietLogsNothing) {
    requester_dir_.file("SEND.TXT", "quiet");
    // Without its log the server shows that it serves by the line speed it
    // set, in its trace, written once it idles.
    const std::string trace = scratch_.host_path("trace");
    start_serve({"-q", "--trace", trace});
    ASSERT_TRUE(wait_until([&] { return test::read_host_file(trace).find("COM1 speed") != std::string::npos; }, 10s));
    EXPECT_EQ(request({"put", "SEND.TXT", "C:/SEND.TXT"}).substr(0, 5), "put 0");
    EXPECT_EQ(request({"quit"}).substr(0, 6), "quit 0");
    ASSERT_TRUE(serve_.wait_for_exit(10s));
    EXPECT_EQ(serve_.exit_status(), 0);
    EXPECT_EQ(server_dir_.contents("SEND.TXT"), "quiet");
    EXPECT_EQ(serve_.err(), "");
}

class ServeSignalTest : public ServeTest, public ::testing::WithParamInterface<int> {};

// Idle, the server ends at once with 128 + the signal, the port as it was.
TEST_P(ServeSignalTest, EndsCleanlyWithThePortsSettingsBack) {
    Watcher port(cable_.path_a());
    ASSERT_TRUE(port.ok() && port.set_own());
    start_serve();
    await_serving();
    ASSERT_TRUE(port.raw());
    ASSERT_EQ(serve_.signal(GetParam()), 0);
    ASSERT_TRUE(serve_.wait_for_exit(5s)) << serve_.err();
    EXPECT_EQ(serve_.exit_status(), 128 + GetParam());
    EXPECT_TRUE(port.restored());
}

// In the middle of a received file (written beside its target under a
// temporary name): the part received is removed, the older file of that
// name stays as it was.
TEST_P(ServeSignalTest, LeavesNoHalfReceivedFile) {
    requester_dir_.file("BIG.BIN", test::byte_pattern(300000, 2));
    server_dir_.file("BIG.BIN", "older");
    Watcher port(cable_.path_a());
    ASSERT_TRUE(port.ok() && port.set_own());
    start_serve();
    await_serving();
    test::PlainProcess requester;
    ASSERT_EQ(requester.start(kRequester, {"--com1", cable_.path_b(), "--drive", requester_dir_.path(), "--result",
                                           scratch_.host_path("result"), "--headless", "put", "BIG.BIN",
                                           "C:/BIG.BIN"}),
              0);
    auto receiving = [&] {
        for (const std::string& name : server_dir_.names()) {
            if (name != "BIG.BIN" && test::read_host_file(server_dir_.host_path(name)).size() > 0) return true;
        }
        return false;
    };
    ASSERT_TRUE(wait_until(receiving, 30s)) << "no part of the file arrived";
    ASSERT_EQ(serve_.signal(GetParam()), 0);
    ASSERT_TRUE(serve_.wait_for_exit(5s)) << serve_.err();
    EXPECT_EQ(serve_.exit_status(), 128 + GetParam());
    EXPECT_EQ(server_dir_.names(), std::vector<std::string>{"BIG.BIN"}) << "a part of the file was left";
    EXPECT_EQ(server_dir_.contents("BIG.BIN"), "older");
    EXPECT_TRUE(port.restored());
    requester.signal(SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Signals, ServeSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
