// The checked stream end to end: two processes, each a virtual PC with the
// real serial backend and the UART driver on one end of the virtual cable,
// one sending a file and the other receiving it, on a clean cable and on
// one that flips bits both ways, with the program's own codec (random data
// goes raw, the sources compressed). The file arrives intact, both sides
// end done.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/cable_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// A checked_peer process, its output in a file.
class CheckedPeer {
public:
    ~CheckedPeer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    void start(const std::vector<std::string>& arguments, const std::string& output) {
        output_ = output;
        std::vector<std::string> all = {ZANTHIR_TEST_PROGRAM_DIR "/checked_peer"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
            const int null_in = open("/dev/null", O_RDONLY);
            dup2(null_in, 0);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }

    // What it printed once it ended, or "" when it did not end in time.
    std::string finish(std::chrono::seconds limit) {
        const auto until = Clock::now() + limit;
        while (Clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                std::ifstream in(output_);
                std::string line;
                std::getline(in, line);
                return line;
            }
            usleep(20000);
        }
        return "";
    }

private:
    pid_t pid_ = -1;
    std::string output_;
};

std::vector<char> random_file(size_t n, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<char> out(n);
    for (char& c : out) c = static_cast<char>(random() & 0xFF);
    return out;
}

// The first n bytes of the sources under src/, in name order: text that
// goes compressed.
std::vector<char> source_text(size_t n) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(ZANTHIR_SOURCE_DIR) / "src")) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<char> out;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        out.insert(out.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (out.size() >= n) break;
    }
    out.resize(n);
    return out;
}

struct LineCase {
    const char* name;
    const char* noise;
    size_t bytes;
    bool text = false;
};

class CheckedLink : public ::testing::TestWithParam<LineCase> {};

TEST_P(CheckedLink, AFileCrossesIntactAndBothSidesEndDone) {
    const LineCase c = GetParam();
    test::CableProcess cable;
    std::vector<std::string> options;
    if (c.noise != nullptr) options = {"--noise", c.noise, "--seed", "7"};
    ASSERT_EQ(cable.start(options), 0) << cable.error_text();
    const std::string source = cable.folder() + "/source.bin";
    const std::string target = cable.folder() + "/target.bin";
    const std::vector<char> data = c.text ? source_text(c.bytes) : random_file(c.bytes, 5);
    std::ofstream(source, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));

    CheckedPeer receiver;
    CheckedPeer sender;
    receiver.start({cable.path_b(), "receive", target}, cable.folder() + "/receiver.out");
    usleep(200000);
    sender.start({cable.path_a(), "send", source}, cable.folder() + "/sender.out");
    EXPECT_EQ(sender.finish(std::chrono::seconds(120)), "result 0 held " + std::to_string(c.bytes));
    EXPECT_EQ(receiver.finish(std::chrono::seconds(30)), "result 0 held " + std::to_string(c.bytes));
    cable.stop();
    std::ifstream in(target, std::ios::binary);
    const std::vector<char> arrived((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(arrived == data) << "the file arrived changed (" << arrived.size() << " bytes)";
}

INSTANTIATE_TEST_SUITE_P(Lines, CheckedLink,
                         ::testing::Values(LineCase{"Clean", nullptr, 60000}, LineCase{"OneIn10To5", "1e-5", 60000},
                                           LineCase{"OneIn10To4", "1e-4", 20000},
                                           LineCase{"TextClean", nullptr, 60000, true},
                                           LineCase{"TextOneIn10To5", "1e-5", 60000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
