// The printer backends: every byte kept, jobs split by a pause in printing,
// a command's output kept off the screen, a command that fails harmless.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/printer.h"
#include "support/drive_dir.h"

namespace {

using namespace std::chrono_literals;

// Waits (without timing anything) until the printer has ended its job.
bool wait_for_job_end(host::JobPrinter& printer) {
    for (int i = 0; i < 2000; ++i) {
        if (!printer.job_open()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

void print(pc::Printer& printer, const std::string& text) {
    for (char c : text) printer.put(static_cast<uint8_t>(c));
}

TEST(Printer, FileKeepsWhatWasThereAndEveryByteAfter) {
    test::DriveDir dir;
    dir.file("out.prn", "earlier\n");
    std::string error;
    auto printer = host::make_printer(dir.host_path("out.prn"), &error);
    ASSERT_TRUE(printer) << error;
    const std::string bytes("page\x0C\x1A\x00\xFF\r\n", 10);
    print(*printer, bytes);
    printer.reset();
    EXPECT_EQ(dir.contents("out.prn"), "earlier\n" + bytes);
}

TEST(Printer, FileIsMadeAtTheFirstByteOnly) {
    test::DriveDir dir;
    std::string error;
    auto printer = host::make_printer(dir.host_path("new.prn"), &error);
    ASSERT_TRUE(printer) << error;
    EXPECT_FALSE(dir.exists("new.prn"));
    print(*printer, "x");
    printer.reset();
    EXPECT_EQ(dir.contents("new.prn"), "x");
}

TEST(Printer, PauseInPrintingEndsTheJobAndTheNextByteStartsOne) {
    test::DriveDir dir;
    // The pause is long enough that a loaded host never splits one job
    // between two of its bytes.
    // Each job of the command writes a file of its own.
    host::JobPrinter printer(host::JobPrinter::kCommand,
                             "cat > \"$(mktemp " + dir.path() + "/job.XXXXXX)\"", 500ms);
    print(printer, "first job");
    ASSERT_TRUE(wait_for_job_end(printer));
    print(printer, "second job");
    ASSERT_TRUE(wait_for_job_end(printer));
    EXPECT_EQ(printer.jobs_started(), 2);
    const auto names = dir.names();
    ASSERT_EQ(names.size(), 2u);
    std::vector<std::string> contents{dir.contents(names[0]), dir.contents(names[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first job", "second job"}));
}

TEST(Printer, BytesWithoutAPauseStayOneJob) {
    test::DriveDir dir;
    {
        host::JobPrinter printer(host::JobPrinter::kCommand, "cat >> " + dir.host_path("all"), 2000ms);
        print(printer, "one ");
        print(printer, "two ");
        print(printer, "three");
        EXPECT_EQ(printer.jobs_started(), 1);
    }  // the end of the printer ends the job and waits for the command
    EXPECT_EQ(dir.contents("all"), "one two three");
}

TEST(Printer, CommandOutputNeverReachesTheTerminal) {
    test::DriveDir dir;
    // Catch this process's own output while the command runs.
    fflush(stdout);
    fflush(stderr);
    const int saved_out = dup(1), saved_err = dup(2);
    const int catcher = ::open(dir.host_path("caught").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(catcher, 1);
    dup2(catcher, 2);
    {
        host::JobPrinter printer(host::JobPrinter::kCommand,
                                 "echo LEAKED; echo LEAKED >&2; cat > " + dir.host_path("printed"), 2000ms);
        print(printer, "data");
    }
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    ::close(saved_out);
    ::close(saved_err);
    ::close(catcher);
    EXPECT_EQ(dir.contents("printed"), "data");
    EXPECT_EQ(dir.contents("caught"), "");
}

TEST(Printer, CommandThatEndsAtOnceCostsTheJobNotTheProgram) {
    test::DriveDir dir;
    host::JobPrinter printer(host::JobPrinter::kCommand, "exit 3", 20ms);
    // Far more than a pipe holds: the command is gone long before the end.
    print(printer, std::string(300000, 'x'));
    ASSERT_TRUE(wait_for_job_end(printer));
    print(printer, "y");
    EXPECT_EQ(printer.jobs_started(), 2);
}

struct BadTarget {
    const char* name;
    std::string target;
};

TEST(Printer, TargetsThatCannotPrintAreRefusedWithAReason) {
    test::DriveDir dir;
    dir.dir("adir");
    const BadTarget cases[] = {
        {"empty", ""},
        {"empty command", "|"},
        {"blank command", "|  \t"},
        {"missing directory", dir.host_path("none/out.prn")},
        {"directory", dir.host_path("adir")},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(host::make_printer(c.target, &error)) << c.name;
        EXPECT_NE(error, "") << c.name;
    }
    std::string error;
    EXPECT_TRUE(host::make_printer("|lp -o raw", &error));  // nothing runs before the first byte
    EXPECT_TRUE(host::make_printer(dir.host_path("out.prn"), &error));
    EXPECT_FALSE(dir.exists("out.prn"));
}

}  // namespace
