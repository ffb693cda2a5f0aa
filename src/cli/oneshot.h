// The one-shot commands: this machine requests, the other serves (a
// zanthir serve, a full-screen zanthir at its main menu, or a peer of the
// design), and the command ends with its status: 0 done; 1 refused or
// given up (the reason on standard error, nothing left half-written); 3 the
// other machine does not answer. Each uses the requesting functions of the
// menu's commands (protocol/requests.h); it writes no link bytes itself.
#pragma once

#include <string>
#include <vector>

#include "cli/oneshot_args.h"

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitSilent = 3;

// A local file of put or print: its DOS path on this machine (the host put
// its directory behind a drive letter) and the name the user gave.
struct LocalFile {
    std::string dos_path;
    std::string shown;
};

struct OneShotRun {
    OneShotArgs args;
    // get: the local directory is drive C:; put and print: the files.
    std::vector<LocalFile> locals;
    // Progress is drawn on standard error when it is a terminal.
    bool progress_terminal = false;
};

[[noreturn]] void oneshot_main(const OneShotRun& run);
