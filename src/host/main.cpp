// The zanthir command: builds the virtual PC that the host options describe,
// then runs the program on it.
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <map>
#include <vector>

#include "cli/oneshot.h"
#include "cli/oneshot_args.h"
#include "cli/serve.h"
#include "frame/program.h"
#include "host/audio_speaker.h"
#include "host/clock.h"
#include "host/drives.h"
#include "host/kept_store.h"
#include "host/monotonic.h"
#include "host/options.h"
#include "host/port_lines.h"
#include "host/printer.h"
#include "host/short_names.h"
#include "host/signals.h"
#include "host/silent_parts.h"
#include "host/terminal_console.h"
#include "host/terminator.h"
#include "host/wire_trace.h"
#include "host/zstd_codec.h"
#include "link/block_codec.h"
#include "link/peer_kind.h"
#include "pc/machine.h"

namespace {

// What this program compresses blocks with when the other machine is a
// Zanthir too.
constexpr BlockCodec kZstdCodec = {host::zstd_compress, host::zstd_expand};

int fail(const std::string& reason) {
    std::fprintf(stderr, "zanthir: %s\nTry 'zanthir --help'.\n", reason.c_str());
    return 2;
}

// An error that no option can mend (the terminal, for one).
int fail_plainly(const std::string& reason) {
    std::fprintf(stderr, "zanthir: %s\n", reason.c_str());
    return 2;
}

// Each port that cannot be used now, and why, before the screen hides it.
void explain_ports(const std::unique_ptr<pc::SerialLine> (&lines)[4]) {
    for (int i = 0; i < 4; ++i) {
        char text[160];
        if (lines[i] && lines[i]->describe(text, sizeof text) != 0) std::fprintf(stderr, "zanthir: COM%d %s\n", i + 1, text);
    }
}

int map_drives(const host::HostOptions& options, host::Drives& drives) {
    std::string error;
    if (options.drives.empty()) {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return fail(std::string("cannot read the current directory: ") + std::strerror(errno));
        if (drives.map('C', cwd, &error) != 0) return fail(error);
        return 0;
    }
    for (const host::DriveOption& d : options.drives) {
        if (drives.map(d.letter, d.directory, &error) != 0) return fail(error);
    }
    return 0;
}

// What both front ends build the same way: drives, printer, trace, ports,
// clock; then the machine on the given screen and speaker.
struct HostParts {
    host::Drives drives;
    std::unique_ptr<pc::Printer> printer;
    std::unique_ptr<pc::SerialLine> lines[4];
    bool unlisted[4] = {};
    host::HostClock clock;
    host::HostTerminator terminator;
};

int prepare_host(const host::HostOptions& options, HostParts& parts) {
    std::string error;
    if (const int status = map_drives(options, parts.drives); status != 0) return status;
    parts.drives.keep_files_in(host::kept_files_directory());
    set_plain_link(options.plain);

    std::string printer_target = options.printer;
    if (printer_target.empty()) {
        printer_target = host::default_printer_path();
        host::make_parent_directories(printer_target);
    }
    parts.printer = host::make_printer(printer_target, &error);
    if (!parts.printer) return fail(error);

    // Lives as long as the process: its last lines are written at exit.
    static host::WireTrace trace(host::monotonic_us());
    if (!options.trace.empty() && trace.open(options.trace, &error) != 0) return fail(error);

    if (host::open_port_lines(options.ports, options.ports_given, parts.lines, parts.unlisted, &error) != 0) {
        return fail(error);
    }
    explain_ports(parts.lines);
    if (!options.trace.empty()) host::trace_lines(trace, parts.clock, parts.lines);
    return 0;
}

// The machine joined to the host parts, installed for the program, with
// the block codec.
void install_machine(HostParts& host_parts, pc::Console& console, pc::Speaker& speaker, bool monochrome) {
    pc::Machine::Parts parts;
    parts.clock = &host_parts.clock;
    for (int i = 0; i < 4; ++i) {
        parts.serial[i] = host_parts.lines[i].get();
        parts.serial_unlisted[i] = host_parts.unlisted[i];
    }
    parts.console = &console;
    parts.speaker = &speaker;
    parts.printer = host_parts.printer.get();
    parts.terminator = &host_parts.terminator;
    parts.dos = &host_parts.drives.dos();
    parts.monochrome = monochrome;
    // Lives as long as the process, as the program that runs on it.
    static pc::Machine machine(parts);
    pc::install_machine(&machine);
    install_block_codec(&kZstdCodec);

    // The job in progress ends when the program ends (not from a signal
    // handler, where the bytes written so far simply stay). Registered only
    // now: the program never returns, so the printer outlives its cleanup.
    host::add_cleanup(
        [](void* p) {
            if (!host::in_signal_cleanup()) static_cast<std::unique_ptr<pc::Printer>*>(p)->reset();
        },
        &host_parts.printer);
}

// zanthir with no command word: the full-screen program on this terminal.
int run_full_screen(const host::HostOptions& options) {
    std::string error;
    static HostParts host_parts;
    if (const int status = prepare_host(options, host_parts); status != 0) return status;
    // Only now: an error in the options or ports is told first.
    if (host::check_terminal(STDIN_FILENO, STDOUT_FILENO, &error) != 0) return fail_plainly(error);

    static host::TerminalConsole console(STDIN_FILENO, STDOUT_FILENO, options.mono);
    if (console.open(&error) != 0) return fail_plainly(error);
    static host::AudioSpeaker speaker(host_parts.clock, [] { console.bell(); });
    speaker.open();
    install_machine(host_parts, console, speaker, console.monochrome());
    program_main();
}

// zanthir serve: the request server, no terminal, no sound.
int run_serve(const host::HostOptions& options, bool quiet) {
    static HostParts host_parts;
    if (const int status = prepare_host(options, host_parts); status != 0) return status;
    static host::SilentConsole console;
    static host::SilentSpeaker speaker;
    install_machine(host_parts, console, speaker, options.mono);
    serve_main(quiet);
}

// Takes -q (--quiet) out of the arguments after the command word; the rest
// are the host options.
std::vector<const char*> serve_arguments(int argc, char** argv, bool* quiet) {
    std::vector<const char*> rest = {argv[0]};
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "-q") == 0 || std::strcmp(argv[i], "--quiet") == 0) *quiet = true;
        else rest.push_back(argv[i]);
    }
    return rest;
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The DOS name the drive gives a host file of its directory: the same
// naming pass over the directory's sorted names.
std::string dos_name_in(const std::string& directory, const std::string& host_name) {
    std::vector<std::string> names;
    if (DIR* d = opendir(directory.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    const std::map<std::string, std::string> given = host::give_short_names(names, {});
    const auto it = given.find(host_name);
    return it == given.end() ? "" : it->second;
}

// put and print: each local file's directory behind a drive letter from
// C: on, the file by its DOS name there. 0, or the usage status. (Without
// drives, C: is the current directory.)
int map_local_files(const std::vector<std::string>& files, host::HostOptions* local, std::vector<LocalFile>* locals) {
    std::map<std::string, char> letters;
    char next = 'C';
    for (const std::string& file : files) {
        struct stat st {};
        if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return fail(file + ": no such file here");
        const size_t slash = file.rfind('/');
        const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
        const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
        char real[4096];
        if (!realpath(directory.c_str(), real)) return fail(file + ": " + std::strerror(errno));
        auto at = letters.find(real);
        if (at == letters.end()) {
            if (next > 'Z') return fail("local files from more than 24 directories");
            local->drives.push_back({next, real});
            at = letters.emplace(real, next++).first;
        }
        const std::string dos = dos_name_in(real, name);
        if (dos.empty()) return fail(file + ": not a file the drive can show");
        locals->push_back({std::string(1, at->second) + ":/" + dos, file});
    }
    return 0;
}

// A one-shot command: this machine requests, on no terminal; standard
// output carries listings, standard error the progress and the reasons.
int run_oneshot(int argc, char** argv) {
    static OneShotRun run;
    std::string error;
    if (parse_oneshot(argc, argv, run.args, error) != 0) return fail(error);
    if (run.args.help) {
        std::printf("Usage:\n%s", oneshot_usage());
        return 0;
    }
    std::vector<const char*> host_args = {argv[0]};
    for (const std::string& a : run.args.host_args) host_args.push_back(a.c_str());
    host::HostOptions options;
    if (host::parse_options(static_cast<int>(host_args.size()), host_args.data(), options, error) != 0) return fail(error);
    // The local side: get's directory is drive C:, put's and print's files
    // stand on drives of their own; the other commands have none.
    host::HostOptions local = options;
    const std::string& command = run.args.command;
    static HostParts host_parts;
    if (command == "get") {
        const std::string& directory = run.args.words.back();
        if (!is_directory(directory)) return fail(directory + ": not a directory here");
        local.drives.push_back({'C', directory});
    } else if (command == "put" || command == "print") {
        std::vector<std::string> files(run.args.words.begin(), run.args.words.end() - (command == "put" ? 1 : 0));
        if (const int status = map_local_files(files, &local, &run.locals); status != 0) return status;
    }
    local.printer = "/dev/null";
    run.progress_terminal = isatty(STDERR_FILENO) != 0;
    if (const int status = prepare_host(local, host_parts); status != 0) return status;
    static host::AnsweringConsole console;
    static host::SilentSpeaker speaker;
    install_machine(host_parts, console, speaker, true);
    oneshot_main(run);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && is_oneshot_command(argv[1])) return run_oneshot(argc, argv);
    const bool serving = argc > 1 && std::strcmp(argv[1], "serve") == 0;
    bool quiet = false;
    std::vector<const char*> args(argv, argv + argc);
    if (serving) args = serve_arguments(argc, argv, &quiet);

    host::HostOptions options;
    std::string error;
    if (host::parse_options(static_cast<int>(args.size()), args.data(), options, error) != 0) return fail(error);
    if (options.help) {
        host::print_usage(stdout);
        std::printf("\nOne-shot commands (the other machine serves; exit 0 done, 1 refused or\n"
                    "given up, 2 usage, 3 no answer):\n%s", oneshot_usage());
        return 0;
    }
    if (options.version) {
        std::printf("zanthir %s\n", ZANTHIR_VERSION);
        return 0;
    }
    if (serving) return run_serve(options, quiet);
    return run_full_screen(options);
}
