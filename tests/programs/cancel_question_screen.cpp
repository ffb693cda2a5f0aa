// Transfers as the menu shows them, on the terminal console, for the
// whole-screen tests of the cancel question: the transfer window of a file
// whose bytes never end, and the transfer's cancel check asked every 2 ms,
// as a checked stream asks it. The result file gets a line for each file
// begun ("began NAME") and each change of the check's answer ("check 0",
// "check 1"). Once a file is cancelled the check is asked for 200 ms more
// and must keep saying so ("held NAME"), then the next file begins; after
// the last file (SECOND.TXT) is cancelled, the program ends with status 0.
//
// Usage: cancel_question_screen [--mono] RESULT
// A program still running after a minute gives up with status 3.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/exchange_screens.h"
#include "host/clock.h"
#include "host/terminal_console.h"
#include "host/terminator.h"
#include "link/cancel_hook.h"
#include "link/exchange_report.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "screen/colour_scheme.h"
#include "screen/levels.h"
#include "screen/text.h"

namespace {

constexpr int kCheckMs = 2;
constexpr int kHoldChecks = 100;
constexpr int kGiveUpChecks = 60 * 1000 / kCheckMs;

std::FILE* g_result = nullptr;

void note(const std::string& line) {
    std::fprintf(g_result, "%s\n", line.c_str());
    std::fflush(g_result);
}

// Asks the check until it says cancel, then for a while longer: 0 when it
// held, -1 when it went back or the time ran out.
int run_until_cancelled(const char* name, int* checks) {
    exchange_report().transfer_began(TransferDirection::kToRemote, name, "1048576");
    exchange_report().transfer_state(TransferState::kSending);
    exchange_report().transfer_total(65536);
    note(std::string("began ") + name);
    int last = -1;
    for (; *checks < kGiveUpChecks; ++*checks) {
        const int answer = transfer_cancel_check();
        if (answer != last) note("check " + std::to_string(answer));
        last = answer;
        if (answer == 1) break;
        pc::delay_ms(kCheckMs);
    }
    if (last != 1) return -1;
    for (int i = 0; i < kHoldChecks; ++i) {
        if (transfer_cancel_check() != 1) return -1;
        pc::delay_ms(kCheckMs);
    }
    note(std::string("held ") + name);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool mono = false;
    const char* result = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mono") == 0) mono = true;
        else result = argv[i];
    }
    if (!result) return 2;
    g_result = std::fopen(result, "w");
    if (!g_result) return 2;

    host::TerminalConsole console(0, 1, mono);
    std::string error;
    if (console.open(&error) != 0) {
        std::fprintf(stderr, "cancel_question_screen: %s\n", error.c_str());
        return 2;
    }
    host::HostClock clock;
    host::HostTerminator terminator;
    pc::Machine::Parts parts;
    parts.clock = &clock;
    parts.console = &console;
    parts.terminator = &terminator;
    parts.monochrome = console.monochrome();
    pc::Machine machine(parts);
    pc::install_machine(&machine);

    init_colour_scheme();
    show_exchanges_on_screens();
    enter_program_screen();
    enter_command_screen();
    hide_cursor();

    int checks = 0;
    const bool done = run_until_cancelled("FIRST.TXT", &checks) == 0 && run_until_cancelled("SECOND.TXT", &checks) == 0;
    std::fclose(g_result);
    leave_command_screen();
    leave_program_screen();
    show_cursor();
    pc::dos_exit(done ? 0 : 3);
}
