// The one-shot commands' words: zanthir COMMAND [options] ARG...; the
// host's port and trace options are kept apart for the host to parse.
#pragma once

#include <string>
#include <vector>

struct OneShotArgs {
    std::string command;              // "get", "put", "ls" ...
    std::vector<std::string> words;   // the command's arguments, in order
    bool quiet = false;               // -q: nothing on standard error but errors
    bool json = false;                // --json: listings as JSON lines
    bool help = false;                // --help: the usage, nothing else
    int timeout_seconds = 30;         // --timeout: the limit of every untimed wait
    std::vector<std::string> host_args;  // --comN PORT, --trace FILE, as given
};

// Whether the word names a one-shot command.
bool is_oneshot_command(const std::string& word);
// argv[1] is the command word. 0, or -1 with a one-line reason (a usage
// error: exit status 2).
int parse_oneshot(int argc, const char* const* argv, OneShotArgs& args, std::string& error);
// The usage lines of the one-shot commands.
const char* oneshot_usage();
