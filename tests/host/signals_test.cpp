// The cleanup registry, each case in a child process of its own (the
// handlers and the exit belong to the whole process): cleanups run once,
// newest first, at a terminating signal, at exit() and on request, and the
// process then ends as the signal or exit says.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "host/signals.h"

namespace {

// Registers small cleanups that print a tag, ends a child process in various ways, and checks both
// how the child ended and which tags it printed, in which order. The tags go to standard error
// because that is the stream a death test matches its pattern against. They are written with
// write() and not through stdio, since the cleanups also run inside signal handlers, where only
// async-signal-safe calls are allowed.
void say(const char* text) {
    if (write(2, text, std::strlen(text)) < 0) {
    }
}

void first() { say("[first]"); }
void second() { say("[second]"); }
void removed() { say("[removed]"); }
// Prints its context as text, so the output also proves that the registered pointer reached the
// cleanup.
void report_context(void* context) {
    say(static_cast<const char*>(context));
    say(host::in_signal_cleanup() ? "[in signal]" : "[not in signal]");
}

class Signals : public ::testing::Test {
protected:
    // In this style the child starts the test binary afresh and runs up to the death statement, so
    // it does not inherit threads or handlers from the parent's state.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

class SignalsEnding : public Signals, public ::testing::WithParamInterface<int> {};

// For SIGTERM, number 15, the expected exit code is 143. The pattern is anchored at both ends, so
// a removed cleanup that still ran, a repeated tag or a return from raise() would fail it.
TEST_P(SignalsEnding, CleanupsRunNewestFirstThenExitWith128PlusSignal) {
    const int s = GetParam();
    EXPECT_EXIT(
        {
            host::add_cleanup(first);
            host::add_cleanup(removed);
            host::add_cleanup(second);
            host::remove_cleanup(removed);
            raise(s);
            say("[not reached]");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(128 + s), "^\\[second\\]\\[first\\]$");
}

// The suffix turns each signal into a readable test name, such as TERM for SIGTERM.
INSTANTIATE_TEST_SUITE_P(Signals, SignalsEnding,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
                                           SIGXCPU),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(Signals, CleanupsKnowTheyRunInASignalHandler) {
    static char name[] = "[console]";
    EXPECT_EXIT(
        {
            host::add_cleanup(report_context, name);
            raise(SIGTERM);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "^\\[console\\]\\[in signal\\]$");
}

TEST_F(Signals, RunOnceWhetherAskedOrAtExit) {
    static char name[] = "[console]";
    EXPECT_EXIT(
        {
            host::add_cleanup(report_context, name);
            host::run_cleanups();
            host::run_cleanups();
            std::exit(3);  // the exit-time run finds nothing left to do
        },
        ::testing::ExitedWithCode(3), "^\\[console\\]\\[not in signal\\]$");
    // Here nothing asks for the cleanups, so the tag can only come from the run at exit.
    EXPECT_EXIT(
        {
            host::add_cleanup(first);
            std::exit(4);
        },
        ::testing::ExitedWithCode(4), "^\\[first\\]$");
}

TEST_F(Signals, SignalAfterCleanupsRunsNothingMore) {
    EXPECT_EXIT(
        {
            host::add_cleanup(first);
            host::run_cleanups();
            raise(SIGHUP);
        },
        ::testing::ExitedWithCode(128 + SIGHUP), "^\\[first\\]$");
}

// Held: the signal is only noted, the work goes on to its release, and
// the process then ends as the signal would have, cleanups first. A
// second signal while held, or a hold that never comes to its release,
// ends it at once.
TEST_F(Signals, AHeldSignalEndsTheProcessAtTheRelease) {
    EXPECT_EXIT(
        {
            host::add_cleanup(first);
            host::hold_ending_signals();
            raise(SIGTERM);
            say(host::held_ending_signal() == SIGTERM ? "[held]" : "[not held]");
            host::release_ending_signals();
            say("[not reached]");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "^\\[held\\]\\[first\\]$");
}

TEST_F(Signals, AReleaseWithNothingHeldGoesOn) {
    EXPECT_EXIT(
        {
            host::hold_ending_signals();
            host::release_ending_signals();
            say("[went on]");
            raise(SIGINT);  // no longer held
        },
        ::testing::ExitedWithCode(128 + SIGINT), "^\\[went on\\]$");
}

TEST_F(Signals, ASecondSignalWhileHeldEndsAtOnceAsTheFirst) {
    EXPECT_EXIT(
        {
            host::add_cleanup(first);
            host::hold_ending_signals();
            raise(SIGINT);
            raise(SIGTERM);
            say("[not reached]");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGINT), "^\\[first\\]$");
}

TEST_F(Signals, AHoldNeverReleasedEndsByItsAlarm) {
    EXPECT_EXIT(
        {
            host::add_cleanup(first);
            host::hold_ending_signals();
            raise(SIGHUP);
            for (;;) pause();
        },
        ::testing::ExitedWithCode(128 + SIGHUP), "^\\[first\\]$");
}

// A fatal signal still ends the process as that signal, after the cleanups.
TEST_F(Signals, AbortRunsCleanupsAndStillAborts) {
    // Death by the signal itself is required, not an exit code of 128 plus its number. The pattern
    // has no anchors, so other text around the tag is accepted.
    EXPECT_EXIT(
        {
            host::add_cleanup(first);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "\\[first\\]");
}

class SignalsFatal : public Signals, public ::testing::WithParamInterface<int> {};

TEST_P(SignalsFatal, RunCleanupsAndStillEndAsTheSignal) {
    const int s = GetParam();
    EXPECT_EXIT(
        {
            host::add_cleanup(first);
            raise(s);
            say("[not reached]");
            std::_Exit(0);
        },
        ::testing::KilledBySignal(s), "^\\[first\\]$");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalsFatal, ::testing::Values(SIGSYS, SIGTRAP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// No signal is raised here: the direct call must give the same cleanups and exit code as a
// delivered SIGHUP.
TEST_F(Signals, HangupFoundByReading) {
    EXPECT_EXIT(
        {
            host::add_cleanup(first);
            host::exit_after_signal(SIGHUP);
        },
        ::testing::ExitedWithCode(128 + SIGHUP), "^\\[first\\]$");
}

// The same function may be registered repeatedly and each registration takes a slot: of 40 tries
// 16 succeed. Removing it once leaves 15, so one more fits. The verdict travels in the exit code,
// and _Exit skips the exit-time run.
TEST_F(Signals, RegistryIsBounded) {
    EXPECT_EXIT(
        {
            int accepted = 0;
            for (int i = 0; i < 40; ++i) accepted += host::add_cleanup(first) == 0;
            host::remove_cleanup(first);  // removes one
            std::_Exit(accepted == 16 && host::add_cleanup(second) == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
