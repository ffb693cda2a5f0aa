#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int64_t kLongestDelayMs = 60000;

// The value of "--name V" or "--name=V"; advances i past it.
int option_value(int argc, const char* const* argv, int& i, const char* name, std::string& value) {
    const size_t length = std::strlen(name);
    const char* arg = argv[i];
    // Returns 0 when the argument is another option, so the caller can try the next name; 1 with
    // the value; -1 when the value is missing.
    if (std::strncmp(arg, name, length) != 0) return 0;
    if (arg[length] == '=') {
        // "--delay=5" gives "5"; "--delay=" gives an empty value, which the number parsers refuse.
        value = arg + length + 1;
        return 1;
    }
    // A longer word that merely begins with the name, such as "--seeds", is not this option.
    if (arg[length] != '\0') return 0;
    if (i + 1 >= argc) return -1;
    // The next argument is taken whatever it looks like, even with a leading dash; moving i keeps
    // the caller's loop from reading it again.
    value = argv[++i];
    return 1;
}

bool parse_probability(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // Written as a negated range so that "nan", which strtod accepts and which fails every
    // comparison, is refused too.
    if (errno != 0 || *end != '\0' || !(v >= 0.0 && v <= 1.0)) return false;
    out = v;
    return true;
}

bool parse_unsigned(const std::string& text, uint64_t limit, uint64_t& out) {
    // strtoull accepts a minus sign and wraps the result, so "-1" would otherwise become the
    // largest 64-bit seed.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v > limit) return false;
    out = v;
    return true;
}

}  // namespace

int parse_cable_options(int argc, const char* const* argv, CableOptions& options, std::string& error) {
    options = CableOptions{};
    int paths = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        int found = 0;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--no-read-count") {
            options.read_count = false;
        } else if ((found = option_value(argc, argv, i, "--noise", value)) != 0) {
            if (found < 0 || !parse_probability(value, options.noise)) {
                error = "--noise needs a probability from 0 to 1";
                return -1;
            }
        } else if ((found = option_value(argc, argv, i, "--seed", value)) != 0) {
            if (found < 0 || !parse_unsigned(value, UINT64_MAX, options.seed)) {
                error = "--seed needs a whole number";
                return -1;
            }
            options.seed_given = true;
        } else if ((found = option_value(argc, argv, i, "--delay", value)) != 0) {
            uint64_t ms = 0;
            if (found < 0 || !parse_unsigned(value, kLongestDelayMs, ms)) {
                error = "--delay needs milliseconds from 0 to 60000";
                return -1;
            }
            options.delay_ms = static_cast<int64_t>(ms);
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return -1;
        } else if (paths == 0) {
            options.path_a = arg;
            ++paths;
        } else if (paths == 1) {
            options.path_b = arg;
            ++paths;
        } else {
            error = "only two link paths are taken";
            return -1;
        }
    }
    if (options.help || options.version) return 0;
    if (paths < 2) {
        error = "two link paths are needed";
        return -1;
    }
    if (options.path_a == options.path_b) {
        error = "the two link paths must differ";
        return -1;
    }
    return 0;
}

void print_cable_usage(std::FILE* out) {
    std::fputs(
        "usage: zanthir-cable A B [--noise P] [--seed N] [--delay MS] [--no-read-count]\n"
        "       zanthir-cable --help | --version\n"
        "A virtual null-modem cable: two pseudo-terminals linked at paths A and B.\n"
        "Each direction runs at the sending end's line speed in real time; a byte\n"
        "arrives garbled when the two ends' speeds differ.\n"
        "  --noise P   flip each bit with probability P (0 to 1)\n"
        "  --seed N    seed of the noise, for repeatable runs\n"
        "  --delay MS  hold each byte MS milliseconds after its wire time\n"
        "  --no-read-count  do not tell each end how much of what it sent has\n"
        "              been read (as a cable that is no pseudo-terminal pair)\n"
        "  --help      this text\n"
        "  --version   the version\n"
        "Prints \"ready A B\" when the links exist; ends on SIGTERM, SIGINT or\n"
        "SIGHUP, removing the links and printing its counters on stderr.\n",
        out);
}
