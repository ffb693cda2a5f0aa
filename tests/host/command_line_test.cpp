// The zanthir command's own answers, before any screen: help and version,
// and a clear error with exit status 2 for anything it cannot run with.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/loopback_port.h"
#include "support/terminal_process.h"

namespace {

struct CommandRun {
    int status = -1;  // exit status, or -1 when it did not end by itself
    std::string out;
    std::string err;
};

// Reads the whole of a pipe, up to the deadline.
std::string read_all(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string text;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return text;
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return text;
        text.append(buf, static_cast<size_t>(n));
    }
}

// Runs zanthir with the arguments, standard input from /dev/null and its
// output into pipes (no terminal).
CommandRun run_zanthir(const std::vector<std::string>& args) {
    std::vector<std::string> all = {ZANTHIR_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    CommandRun run;
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        const int null_in = open("/dev/null", O_RDONLY);
        dup2(null_in, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    run.out = read_all(out[0], deadline);
    run.err = read_all(err[0], deadline);
    close(out[0]);
    close(err[0]);
    // Its output is all read; the process itself ends a moment later.
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return run;
        }
        usleep(2000);
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CommandLine, HelpAndVersion) {
    const CommandRun help = run_zanthir({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: zanthir [--com1 PORT]", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--printer"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const CommandRun version = run_zanthir({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("zanthir ", 0), 0u) << version.out;
}

struct Refusal {
    const char* name;
    std::vector<std::string> args;
    const char* reason;
};

class CommandLineRefused : public ::testing::TestWithParam<Refusal> {};

// One line that says what is wrong and where to look, status 2, and
// nothing drawn.
TEST_P(CommandLineRefused, ExitsWithStatusTwoAndAClearError) {
    const CommandRun run = run_zanthir(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("zanthir: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Try 'zanthir --help'."), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineRefused,
    ::testing::Values(Refusal{"unknown_option", {"--fast"}, "unknown option '--fast'"},
                      Refusal{"missing_port_path", {"--com2"}, "--com2 wants a device path"},
                      Refusal{"bad_drive", {"--drive", "C"}, "L=DIR"},
                      Refusal{"missing_drive_directory", {"--drive", "D=/no/such/zanthir/dir"}, "does not exist"},
                      Refusal{"bad_printer", {"--printer", "|"}, "--printer wants"},
                      Refusal{"drive_not_a_directory",
                              {"--drive", "D=" ZANTHIR_BIN},
                              "drive D: '" ZANTHIR_BIN "' is not a directory"},
                      Refusal{"repeated_port", {"--com2", "/no/such/a", "--com2=/no/such/b"}, "--com2 is given twice"},
                      Refusal{"port_is_null_device", {"--com1", "/dev/null"}, "--com1 /dev/null is not a terminal device"},
                      Refusal{"port_is_a_file", {"--com3", ZANTHIR_BIN}, "--com3 " ZANTHIR_BIN " is not a terminal device"},
                      Refusal{"port_is_a_directory", {"--com4", "/tmp"}, "--com4 /tmp is not a terminal device"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a terminal nothing can be shown, and no option mends that: the
// error does not send the user to --help. A port that does not exist is
// no error (it is waited for), and is explained first.
TEST(CommandLine, NoTerminalIsRefusedWithoutPointingToHelp) {
    const CommandRun run =
        run_zanthir({"--drive", "C=/tmp", "--com1", "/no/such/port", "--printer", "/dev/null"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("zanthir: standard input and output must be a terminal\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("--help"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// The options and the ports are checked before the terminal: without one,
// an error in them is told (with the pointer to --help), not the terminal.
INSTANTIATE_TEST_SUITE_P(
    WithoutATerminal, CommandLineRefused,
    ::testing::Values(Refusal{"unknown_host",
                              {"--com1", "tcp:no-such-host.invalid:5000"},
                              "zanthir: COM1 tcp:no-such-host.invalid:5000: no-such-host.invalid: "},
                      Refusal{"printer_cannot_be_created",
                              {"--printer", "/no/such/zanthir/dir/x.prn"},
                              "printer file cannot be created: /no/such/zanthir/dir/x.prn"},
                      Refusal{"trace_cannot_be_opened",
                              {"--trace", "/no/such/zanthir/dir/wire.trace"},
                              "--trace /no/such/zanthir/dir/wire.trace: "}),
    [](const auto& info) { return std::string(info.param.name); });

// A running zanthir holds its listen: port for its whole life: a second one
// cannot listen there, and says why before it looks for a terminal.
TEST(CommandLine, AListenPortHeldByAnotherZanthirIsRefusedWithItsReason) {
    const std::string port = std::to_string(test::free_loopback_port());
    test::TerminalProcess first;
    test::TerminalOptions options;
    options.args = {"--com1", "listen:" + port, "--drive", "C=/tmp", "--printer", "/dev/null"};
    ASSERT_EQ(first.start(ZANTHIR_BIN, options), 0) << first.error();
    ASSERT_TRUE(first.wait_for_text_anywhere("Main Menu")) << first.dump();

    const CommandRun second = run_zanthir({"--com1", "listen:" + port, "--drive", "C=/tmp"});
    EXPECT_EQ(second.status, 2);
    EXPECT_NE(second.err.find("zanthir: COM1 listen:" + port + ": 127.0.0.1:" + port + ": Address already in use"),
              std::string::npos)
        << second.err;
    EXPECT_EQ(second.err.find("must be a terminal"), std::string::npos) << second.err;
    first.send_signal(SIGTERM);
    EXPECT_TRUE(first.wait_for_exit()) << first.dump();
}

// A terminal that cannot place its cursor cannot show the screens.
TEST(CommandLine, ATerminalWithoutCursorAddressingIsRefused) {
    test::TerminalProcess term;
    test::TerminalOptions options;
    options.args = {"--drive", "C=/tmp", "--com1", "/no/such/port", "--printer", "/dev/null"};
    options.term = "dumb";
    ASSERT_EQ(term.start(ZANTHIR_BIN, options), 0) << term.error();
    ASSERT_TRUE(term.wait_for_exit()) << term.dump();
    EXPECT_EQ(term.exit_status(), 2);
    EXPECT_NE(term.error_output().find("zanthir: this terminal (TERM=dumb) cannot move its cursor; Zanthir needs a "
                                       "full-screen terminal such as xterm\n"),
              std::string::npos)
        << term.error_output();
    EXPECT_EQ(term.error_output().find("--help"), std::string::npos);
    EXPECT_FALSE(term.alternate_screen());
    EXPECT_TRUE(term.terminal_in_line_mode());
}

}  // namespace
