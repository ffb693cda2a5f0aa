// The requesting machine for the end-to-end transfer tests and the transfer
// benchmark: a virtual PC with the program's own modules, COM1 on a cable
// end and C: on a host directory, that runs one exchange against a real
// zanthir serving at its main menu, as the commands of the main menu would.
//
// Usage: link_requester [options] EXCHANGE ARG...
//   --com1 PATH        the serial line (one end of the cable)
//   --drive DIR        the directory behind C: (default: the current one)
//   --printer PATH     where this machine's printer writes (appended)
//   --divisor N        this machine's transfer divisor (1, 2, 4, 6)
//   --method M         1 No Sync, 2 Sync
//   --result PATH      where the outcome line is written
//   --headless         no terminal: nothing is shown, no key is read
//   --hold             after the exchange, write "done" at the foot of the
//                      screen and keep it until a key
//
//   put SOURCE TARGET...      copy local to remote (one batch)
//   fetch REMOTE LOCAL NAME   copy remote to local (one batch)
//   print SOURCE...           print local files on the remote printer
//   getprint REMOTE...        print remote files on the local printer
//   quit                      end the remote program
//
// The result file gets one line: the exchange's name, its result per file
// (0 or -1), the bytes moved, the seconds the exchange took, this process's
// CPU seconds in that time, and the divisors the UART set on the line. A process still running after ten
// minutes gives up with status 3.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/exchange_screens.h"
#include "frame/program.h"
#include "frame/settings.h"
#include "host/clock.h"
#include "host/drives.h"
#include "host/printer.h"
#include "host/port_lines.h"
#include "host/terminal_console.h"
#include "host/terminator.h"
#include "host/zstd_codec.h"
#include "link/block_codec.h"
#include "link/pacing.h"
#include "link/uart_driver.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "printer/printer.h"
#include "protocol/block_streams.h"
#include "protocol/file_exchanges.h"
#include "protocol/requests.h"
#include "protocol/link_commands.h"
#include "screen/colour_scheme.h"
#include "screen/dialogs.h"
#include "screen/levels.h"
#include "screen/text.h"

namespace {

constexpr int kGiveUpSeconds = 600;

struct Options {
    std::string com1;
    std::string drive;
    std::string printer;
    std::string result;
    int divisor = 1;
    int method = 1;
    bool headless = false;
    bool hold = false;
    std::vector<std::string> words;  // the exchange and its arguments
};

// The serial line, with the speeds the UART gave it remembered.
class RecordingLine : public pc::SerialLine {
public:
    explicit RecordingLine(std::unique_ptr<pc::SerialLine> line) : line_(std::move(line)) {}
    void transmit(uint8_t byte) override { line_->transmit(byte); }
    int receive() override { return line_->receive(); }
    void apply_line(uint16_t divisor, uint8_t line_control) override {
        if (divisors_.empty() || divisors_.back() != divisor) divisors_.push_back(divisor);
        line_->apply_line(divisor, line_control);
    }
    int wait_handle() const override { return line_->wait_handle(); }
    std::string divisors() const {
        std::string out;
        for (uint16_t d : divisors_) out += (out.empty() ? "" : ",") + std::to_string(d);
        return out;
    }

private:
    std::unique_ptr<pc::SerialLine> line_;
    std::vector<uint16_t> divisors_;
};

double seconds_of(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

int parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string number;
        if (a == "--com1") {
            if (!value(o.com1)) return -1;
        } else if (a == "--drive") {
            if (!value(o.drive)) return -1;
        } else if (a == "--printer") {
            if (!value(o.printer)) return -1;
        } else if (a == "--result") {
            if (!value(o.result)) return -1;
        } else if (a == "--divisor") {
            if (!value(number)) return -1;
            o.divisor = std::atoi(number.c_str());
        } else if (a == "--method") {
            if (!value(number)) return -1;
            o.method = std::atoi(number.c_str());
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--hold") {
            o.hold = true;
        } else {
            o.words.push_back(a);
        }
    }
    return o.com1.empty() || o.words.empty() ? -1 : 0;
}

// ---- The exchanges, as the commands make them ----------------------------

void batch(const char* command) {
    link_send_text(command);
    link_receive_byte();
}

long file_length(const char* path) {
    const int file = pc::dos_open(path, pc::kOpenRead);
    if (file < 0) return -1;
    const long length = pc::dos_seek(file, 0, pc::kSeekEnd);
    pc::dos_close(file);
    return length;
}

// Copy local to remote, one file after the other, as item 1 does.
std::string run_put(const std::vector<std::string>& args, long* moved) {
    std::string results;
    batch(CMD_BATCH_BEGIN);
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const int result = request_put_file(args[i].c_str(), args[i + 1].c_str()).done() ? 0 : -1;
        if (result < 0) show_not_received_correctly(args[i + 1].c_str());
        else *moved += file_length(args[i].c_str());
        results += " " + std::to_string(result);
    }
    batch(CMD_BATCH_END);
    return results;
}

// Copy remote to local for one file, as item 3 does.
std::string run_fetch(const std::vector<std::string>& args, long* moved) {
    if (args.size() < 3) return " -1";
    batch(CMD_BATCH_BEGIN);
    link_send_text(CMD_GET_FILE);
    link_receive_byte();
    link_send_line(args[0].c_str());
    if (link_wait_control() != ACK) {
        batch(CMD_BATCH_END);
        show_remote_cant_find(args[2].c_str());
        return " -1";
    }
    char line[kLineBufferSize];
    link_receive_line(line);
    show_fetch_outcome(fetch_file(args[1].c_str(), args[2].c_str()), args[1].c_str(), args[2].c_str());
    link_receive_line(line);
    batch(CMD_BATCH_END);
    *moved = file_length(args[1].c_str());
    return *moved >= 0 ? " 0" : " -1";
}

std::string run_print(const std::vector<std::string>& args, long* moved) {
    batch(CMD_BATCH_BEGIN);
    for (const std::string& source : args) {
        request_print_data(source.c_str());
        if (file_length(source.c_str()) > 0) *moved += file_length(source.c_str());
    }
    batch(CMD_BATCH_END);
    return " 0";
}

// Print remote to local, as item 7 does.
std::string run_getprint(const std::vector<std::string>& args) {
    std::string results;
    batch(CMD_BATCH_BEGIN);
    for (const std::string& remote : args) {
        link_send_text(CMD_GET_PRINT_DATA);
        link_receive_byte();
        link_send_line(remote.c_str());
        if (link_wait_control() != ACK) {
            batch(CMD_BATCH_END);
            return results + " -1";
        }
        receive_blocks_to_printer();
        char line[kLineBufferSize];
        link_receive_line(line);
        printer_put_char(0x0C);
        results += " 0";
    }
    batch(CMD_BATCH_END);
    return results;
}

std::string run_quit() {
    link_send_text(CMD_QUIT);
    return link_wait_any() == ACK ? " 0" : " -1";
}

std::string run(const Options& o, long* moved) {
    const std::string& name = o.words[0];
    const std::vector<std::string> args(o.words.begin() + 1, o.words.end());
    if (name == "put") return run_put(args, moved);
    if (name == "fetch") return run_fetch(args, moved);
    if (name == "print") return run_print(args, moved);
    if (name == "getprint") return run_getprint(args);
    if (name == "quit") return run_quit();
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (parse(argc, argv, o) != 0) {
        std::fprintf(stderr, "usage: link_requester --com1 PATH [options] EXCHANGE ARG...\n");
        return 2;
    }
    signal(SIGALRM, [](int) { _exit(3); });
    alarm(kGiveUpSeconds);

    std::string error;
    host::Drives drives;
    if (o.drive.empty()) {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return 2;
        o.drive = cwd;
    }
    if (drives.map('C', o.drive, &error) != 0) {
        std::fprintf(stderr, "link_requester: %s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<pc::Printer> printer;
    if (!o.printer.empty()) printer = host::make_printer(o.printer, &error);
    RecordingLine line(host::open_serial_line(o.com1));
    std::unique_ptr<host::TerminalConsole> console;
    if (!o.headless) {
        console = std::make_unique<host::TerminalConsole>(STDIN_FILENO, STDOUT_FILENO, false);
        if (console->open(&error) != 0) {
            std::fprintf(stderr, "link_requester: %s\n", error.c_str());
            return 2;
        }
    }

    host::HostClock clock;
    host::HostTerminator terminator;
    pc::Machine::Parts parts;
    parts.clock = &clock;
    parts.serial[0] = &line;
    parts.console = console.get();
    parts.printer = printer.get();
    parts.terminator = &terminator;
    parts.dos = &drives.dos();
    parts.monochrome = console ? console->monochrome() : false;
    pc::Machine machine(parts);
    pc::install_machine(&machine);
    // Compresses as the program does, when the other machine is a Zanthir.
    static const BlockCodec codec = {host::zstd_compress, host::zstd_expand};
    install_block_codec(&codec);

    // The start-up of the program, without its settings file and menu.
    static uint16_t date_time[2];
    date_time_buffer = date_time;
    init_colour_scheme();
    show_exchanges_on_screens();
    save_cursor(kProgramSlot);
    enter_program_screen();
    calibrate_delay();
    reset_settings();
    settings.port = 1;
    settings.transfer_divisor = static_cast<int16_t>(o.divisor);
    settings.transfer_method = static_cast<int16_t>(o.method);
    hand_down_settings();
    uart_open();
    enter_command_screen();

    long moved = 0;
    const double wall_start = seconds_of(CLOCK_MONOTONIC);
    const double cpu_start = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
    const std::string results = run(o, &moved);
    const double wall = seconds_of(CLOCK_MONOTONIC) - wall_start;
    const double cpu = seconds_of(CLOCK_PROCESS_CPUTIME_ID) - cpu_start;

    if (!o.result.empty()) {
        if (std::FILE* f = std::fopen(o.result.c_str(), "w")) {
            std::fprintf(f, "%s%s bytes=%ld seconds=%.6f cpu=%.6f divisors=%s\n", o.words[0].c_str(),
                         results.c_str(), moved, wall, cpu, line.divisors().c_str());
            std::fclose(f);
        }
    }
    if (o.hold && !o.headless) {
        set_cursor(24, 0);
        put_string("done", 0x07);
        pc::bios_read_key();
    }
    // The last bytes get their time on the wire before the line closes.
    usleep(100000);
    uart_close();
    leave_command_screen();
    leave_program_screen();
    restore_cursor(kProgramSlot);
    show_cursor();
    pc::dos_exit(results.empty() ? 2 : 0);
}
