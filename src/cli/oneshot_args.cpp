#include "cli/oneshot_args.h"

#include <cstdlib>
#include <cstring>

namespace {

struct Arity {
    const char* command;
    int least;
    int most;  // -1: no limit
};

constexpr Arity kArities[] = {
    {"get", 2, -1},  {"put", 2, -1}, {"ls", 1, 2},     {"mkdir", 1, 1},
    {"rmdir", 1, 1}, {"rm", 1, -1},  {"print", 1, -1}, {"quit-remote", 0, 0},
    {"tree", 0, 1},  {"locate", 1, 2},
};

const Arity* arity_of(const std::string& command) {
    for (const Arity& a : kArities) {
        if (command == a.command) return &a;
    }
    return nullptr;
}

bool is_host_option(const char* arg) {
    return std::strncmp(arg, "--com", 5) == 0 || std::strncmp(arg, "--trace", 7) == 0;
}

// "--name VALUE" or "--name=VALUE": the value, or nullptr.
const char* value_of(int argc, const char* const* argv, int& i) {
    const char* equals = std::strchr(argv[i], '=');
    if (equals != nullptr) return equals + 1;
    if (i + 1 >= argc) return nullptr;
    return argv[++i];
}

int parse_timeout(const char* text, int* seconds) {
    if (text == nullptr || *text == '\0') return -1;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 1 || value > 86400) return -1;
    *seconds = static_cast<int>(value);
    return 0;
}

}  // namespace

bool is_oneshot_command(const std::string& word) {
    return arity_of(word) != nullptr;
}

int parse_oneshot(int argc, const char* const* argv, OneShotArgs& args, std::string& error) {
    if (argc < 2 || !is_oneshot_command(argv[1])) {
        error = "no such command";
        return -1;
    }
    args.command = argv[1];
    bool only_words = false;
    for (int i = 2; i < argc; ++i) {
        const char* arg = argv[i];
        if (only_words || arg[0] != '-' || arg[1] == '\0') {
            args.words.push_back(arg);
        } else if (std::strcmp(arg, "--") == 0) {
            only_words = true;
        } else if (std::strcmp(arg, "-q") == 0 || std::strcmp(arg, "--quiet") == 0) {
            args.quiet = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            args.help = true;
            return 0;
        } else if (std::strcmp(arg, "--json") == 0) {
            args.json = true;
        } else if (std::strncmp(arg, "--timeout", 9) == 0 && (arg[9] == '\0' || arg[9] == '=')) {
            if (parse_timeout(value_of(argc, argv, i), &args.timeout_seconds) != 0) {
                error = "--timeout wants a number of seconds from 1 to 86400";
                return -1;
            }
        } else if (std::strcmp(arg, "--plain") == 0) {
            args.host_args.push_back(arg);
        } else if (is_host_option(arg)) {
            args.host_args.push_back(arg);
            if (std::strchr(arg, '=') == nullptr && i + 1 < argc) args.host_args.push_back(argv[++i]);
        } else {
            error = std::string("unknown option '") + arg + "'";
            return -1;
        }
    }
    const Arity* a = arity_of(args.command);
    const int n = static_cast<int>(args.words.size());
    if (n < a->least || (a->most >= 0 && n > a->most)) {
        error = "wrong number of arguments for '" + args.command + "'";
        return -1;
    }
    return 0;
}

const char* oneshot_usage() {
    return "       zanthir get REMOTE... LOCALDIR      zanthir put LOCAL... REMOTEDIR\n"
           "       zanthir ls REMOTEDIR [PATTERN]      zanthir mkdir REMOTEDIR\n"
           "       zanthir rmdir REMOTEDIR             zanthir rm REMOTE...\n"
           "       zanthir print LOCAL...              zanthir quit-remote\n"
           "       zanthir tree [DRIVE:]               zanthir locate PATTERN [DRIVE:]\n"
           "         with [--com1 PORT] [--trace FILE] [--plain] [-q] [--json]\n"
           "         [--timeout SECONDS]\n";
}
