// The zanthir command: builds the virtual PC that the host options describe,
// then runs the program on it.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "frame/program.h"
#include "host/audio_speaker.h"
#include "host/clock.h"
#include "host/drives.h"
#include "host/monotonic.h"
#include "host/options.h"
#include "host/port_lines.h"
#include "host/printer.h"
#include "host/signals.h"
#include "host/terminal_console.h"
#include "host/terminator.h"
#include "host/wire_trace.h"
#include "pc/machine.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    host::HostOptions options;
    std::string error;
    if (host::parse_options(argc, argv, options, error) != 0) return fail(error);
    if (options.help) {
        host::print_usage(stdout);
        return 0;
    }
    if (options.version) {
        std::printf("zanthir %s\n", ZANTHIR_VERSION);
        return 0;
    }

    host::Drives drives;
    if (const int status = map_drives(options, drives); status != 0) return status;

    std::string printer_target = options.printer;
    if (printer_target.empty()) {
        printer_target = host::default_printer_path();
        host::make_parent_directories(printer_target);
    }
    std::unique_ptr<pc::Printer> printer = host::make_printer(printer_target, &error);
    if (!printer) return fail(error);

    // Lives as long as the process: its last lines are written at exit.
    static host::WireTrace trace(host::monotonic_us());
    if (!options.trace.empty() && trace.open(options.trace, &error) != 0) return fail(error);

    std::unique_ptr<pc::SerialLine> lines[4];
    bool unlisted[4] = {};
    if (host::open_port_lines(options.ports, options.ports_given, lines, unlisted, &error) != 0) return fail(error);
    explain_ports(lines);

    // Only now: an error in the options or ports is told first.
    if (host::check_terminal(STDIN_FILENO, STDOUT_FILENO, &error) != 0) return fail_plainly(error);

    host::TerminalConsole console(STDIN_FILENO, STDOUT_FILENO, options.mono);
    if (console.open(&error) != 0) return fail_plainly(error);
    host::HostClock clock;
    if (!options.trace.empty()) host::trace_lines(trace, clock, lines);
    host::AudioSpeaker speaker(clock, [&console] { console.bell(); });
    speaker.open();

    host::HostTerminator terminator;
    pc::Machine::Parts parts;
    parts.clock = &clock;
    for (int i = 0; i < 4; ++i) {
        parts.serial[i] = lines[i].get();
        parts.serial_unlisted[i] = unlisted[i];
    }
    parts.console = &console;
    parts.speaker = &speaker;
    parts.printer = printer.get();
    parts.terminator = &terminator;
    parts.dos = &drives.dos();
    parts.monochrome = console.monochrome();
    pc::Machine machine(parts);
    pc::install_machine(&machine);

    // The job in progress ends when the program ends (not from a signal
    // handler, where the bytes written so far simply stay). Registered only
    // now: program_main never returns, so the printer outlives its cleanup.
    host::add_cleanup(
        [](void* p) {
            if (!host::in_signal_cleanup()) static_cast<std::unique_ptr<pc::Printer>*>(p)->reset();
        },
        &printer);
    program_main();
}
