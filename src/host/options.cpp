#include "host/options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>


namespace host {

namespace {

// 0 when the path is a directory, otherwise the reason (an errno value):
// ENOENT when it does not exist, ENOTDIR when it is something else.
int directory_refusal(const std::string& path) {
    struct stat st;
    // stat reports ENOTDIR when a parent in the path is a plain file. The path itself then does
    // not exist, so it becomes ENOENT, which leaves ENOTDIR to mean that the path is there but is
    // no directory.
    if (stat(path.c_str(), &st) != 0) return errno == ENOTDIR ? ENOENT : errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// A port's path that exists but is no terminal device (a file, a folder,
// /dev/null) can never be a serial line. A path that does not exist is a
// port waited for, and one that cannot be opened now is explained later.
bool is_no_terminal(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) return false;
    if (!S_ISCHR(st.st_mode)) return true;
    // O_NONBLOCK keeps the open from waiting for a modem's carrier, and O_NOCTTY keeps the
    // terminal from becoming this process's controlling one.
    const int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool terminal = isatty(fd);
    close(fd);
    return !terminal;
}

// "--name VALUE" or "--name=VALUE": the value, or nullptr with i unchanged.
const char* option_value(int argc, const char* const* argv, int& i, const char* name) {
    const char* arg = argv[i];
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0) return nullptr;
    if (arg[n] == '=') return arg + n + 1;
    // The name is only the start of a longer word, as "--com1" is of "--com10".
    if (arg[n] != '\0') return nullptr;
    if (i + 1 >= argc) return nullptr;
    // Moving i makes the caller's loop pass over the value. The next argument is taken whatever it
    // looks like, even when it begins with "--".
    return argv[++i];
}

// Tells whether the argument names the option, with or without a value, so that a missing value
// gets its own message instead of "unknown option".
bool is_option(const char* arg, const char* name) {
    const size_t n = std::strlen(name);
    return std::strncmp(arg, name, n) == 0 && (arg[n] == '\0' || arg[n] == '=');
}

int parse_drive(const char* value, HostOptions& options, std::string& error) {
    // The tests run left to right and stop at the first that fails, so an empty or one-letter
    // value is never read past its terminating NUL.
    if (!std::isalpha(static_cast<unsigned char>(value[0])) || value[1] != '=' || value[2] == '\0') {
        error = std::string("--drive wants L=DIR, not '") + value + "'";
        return -1;
    }
    // Upper case before the comparison makes "c=/a" and "C=/b" the same drive, and the second one
    // is refused.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    for (const DriveOption& d : options.drives) {
        if (d.letter == letter) {
            error = std::string("drive ") + letter + ": is given twice";
            return -1;
        }
    }
    const std::string directory = value + 2;
    if (const int reason = directory_refusal(directory); reason != 0) {
        const std::string drive = "drive " + std::string(1, letter) + ": ";
        if (reason == ENOENT) error = drive + "directory '" + directory + "' does not exist";
        else if (reason == ENOTDIR) error = drive + "'" + directory + "' is not a directory";
        else error = std::string(1, letter) + "=" + directory + ": " + std::strerror(reason);
        return -1;
    }
    options.drives.push_back(DriveOption{letter, directory});
    return 0;
}

}  // namespace

int parse_options(int argc, const char* const* argv, HostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        bool matched = false;
        for (int port = 0; port < 4 && !matched; ++port) {
            const std::string name = "--com" + std::to_string(port + 1);
            if (!is_option(arg, name.c_str())) continue;
            matched = true;
            const char* value = option_value(argc, argv, i, name.c_str());
            if (!value || !*value) {
                error = name + " wants a device path";
                return -1;
            }
            PortAddress address;
            if (parse_port(value, address, error) != 0) {
                error = name + " " + error;
                return -1;
            }
            if (options.ports[port].kind != PortKind::kNone) {
                error = name + " is given twice";
                return -1;
            }
            if (address.kind == PortKind::kDevice && is_no_terminal(value)) {
                error = name + " " + value + " is not a terminal device";
                return -1;
            }
            options.ports_given = true;
            options.ports[port] = address;
        }
        if (matched) continue;
        if (is_option(arg, "--drive")) {
            const char* value = option_value(argc, argv, i, "--drive");
            if (!value) {
                error = "--drive wants L=DIR";
                return -1;
            }
            if (parse_drive(value, options, error) != 0) return -1;
        } else if (is_option(arg, "--printer")) {
            const char* value = option_value(argc, argv, i, "--printer");
            if (!value || !*value || std::strcmp(value, "|") == 0) {
                error = "--printer wants a file path or '|COMMAND'";
                return -1;
            }
            options.printer = value;
        } else if (is_option(arg, "--trace")) {
            const char* value = option_value(argc, argv, i, "--trace");
            if (!value || !*value) {
                error = "--trace wants a file path";
                return -1;
            }
            options.trace = value;
        } else if (std::strcmp(arg, "--mono") == 0) {
            options.mono = true;
        } else if (std::strcmp(arg, "--plain") == 0) {
            options.plain = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.help = true;
        } else if (std::strcmp(arg, "--version") == 0) {
            options.version = true;
        } else {
            error = std::string("unknown option '") + arg + "'";
            return -1;
        }
    }
    return 0;
}

void print_usage(std::FILE* out) {
    std::fputs(
        "Usage: zanthir [--com1 PORT] ... [--com4 PORT] [--drive L=DIR]...\n"
        "               [--printer PATH|'|COMMAND'] [--trace FILE] [--mono] [--plain]\n"
        "               [--help] [--version]\n"
        "       zanthir serve [-q] [--com1 PORT] ... [--drive L=DIR]... [--printer ...]\n"
        "               [--trace FILE] [--plain]\n"
        "\n"
        "A file manager for two PCs joined by a null-modem serial cable.\n"
        "\n"
        "  serve            serve the other machine's requests with no terminal, each\n"
        "                   logged as a line on standard error (-q: none), until its\n"
        "                   Quit Prog - Remote (status 0) or SIGTERM, SIGINT, SIGHUP\n"
        "  --comN PORT      port N (1-4): a serial device PATH, tcp:HOST:PORT (connect\n"
        "                   to another machine) or listen:[ADDR:]PORT (wait for one\n"
        "                   connection, on 127.0.0.1 unless ADDR is given). With any\n"
        "                   --comN exactly the ports given exist. Default: the\n"
        "                   host's serial ports.\n"
        "  --drive L=DIR    drive L: is the directory DIR (repeatable). Default: C: is\n"
        "                   the current directory.\n"
        "  --printer PATH   printed bytes are appended to PATH;\n"
        "  --printer '|CMD' or piped to CMD, one job per pause in printing (e.g.\n"
        "                   '|lp -o raw'). Default: ",
        out);
    std::fputs(default_printer_path().c_str(), out);
    std::fputs(
        "\n"
        "  --trace FILE     append every byte each way and each speed change to FILE\n"
        "  --mono           monochrome screen\n"
        "  --plain          the original link with another Zanthir too: no probe sent\n"
        "                   or answered, no checked transfers\n"
        "  --help           this text\n"
        "  --version        the version\n",
        out);
}

// A variable that is set but empty counts as unset. With neither variable usable the path starts
// at the current directory: "./.local/state/zanthir/printer.prn".
std::string default_printer_path() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state) return std::string(state) + "/zanthir/printer.prn";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/state/zanthir/printer.prn";
}

int make_parent_directories(const std::string& file_path) {
    // The search starts at 1 to pass over the root's slash. "/a/b/f" makes "/a" and then "/a/b";
    // the part after the last slash is the file and is not created.
    for (size_t slash = file_path.find('/', 1); slash != std::string::npos; slash = file_path.find('/', slash + 1)) {
        const std::string dir = file_path.substr(0, slash);
        // mkdir also fails when the directory is already there, so a failure counts only if the
        // path is not a directory afterwards.
        if (mkdir(dir.c_str(), 0755) != 0 && directory_refusal(dir) != 0) return -1;
    }
    return 0;
}

}  // namespace host
