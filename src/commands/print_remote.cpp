// Print, Remote to Local and Remote to Remote: the tagged files of a
// directory of the other machine, inside one batch, each followed by a form
// feed, on this machine's printer or on the other machine's own.
#include "commands/built_path.h"
#include "commands/print_commands.h"
#include "commands/print_start.h"
#include "commands/remote_batch.h"
#include "files/file_list.h"
#include "files/selection.h"
#include "link/link_silence.h"
#include "link/pacing.h"
#include "link/uart_driver.h"
#include "protocol/block_streams.h"
#include "protocol/link_commands.h"
#include "screen/dialogs.h"
#include "screen/levels.h"
#include "screen/printer.h"

namespace {

constexpr int kFormFeed = 0x0C;

// CMD_GET_PRINT_DATA: the blocks to this printer, the trailer line, the
// form feed.
void print_arriving(const char* name) {
    show_printing(name);
    receive_blocks_to_printer();
    char trailer[kLineBufferSize];
    link_receive_line(trailer);
    printer_put_char(kFormFeed);
}

// CMD_PRINT_FILE: the other machine's trailer line once it has printed the
// file and its form feed.
void await_remote_printing(const char* name) {
    show_printing(name);
    char trailer[kLineBufferSize];
    link_receive_line(trailer);
}

struct RemotePrint {
    const char* command;
    bool answer_awaited;  // a byte awaited between the command and the path
    void (*after_acceptance)(const char* name);
};

constexpr RemotePrint kToLocal{CMD_GET_PRINT_DATA, true, print_arriving};
constexpr RemotePrint kToRemote{CMD_PRINT_FILE, false, await_remote_printing};

// One file: false when the other machine did not take its path, the batch
// then closed before the message. A path too long to build is skipped.
bool print_one(const RemotePrint& how, const char* name) {
    char path[kBuiltPathSize];
    if (build_path(path, selected_path, '/', name) < 0) return true;
    link_send_text(how.command);
    if (how.answer_awaited) link_receive_byte();
    link_send_line(path);
    const int answer = link_wait_control();
    if (answer != ACK) {
        if (answer == NAK) end_batch();
        else end_batch_after_silence();
        show_remote_cant_find(name);
        return false;
    }
    how.after_acceptance(name);
    return true;
}

void print_remote_files(const RemotePrint& how) {
    begin_batch();
    for (int index = 0; index < file_count && !link_fell_silent(); ++index) {
        char name[kFileNameSize];
        if (tagged_entry_name(index, name) == 0 && !print_one(how, name)) return;
        pacing_delay();
    }
    end_batch();
}

}  // namespace

void print_remote_to_local() {
    if (start_printing(select_print_remote)) print_remote_files(kToLocal);
    leave_command_screen();
}

void print_remote_to_remote() {
    if (start_printing(select_print_remote)) print_remote_files(kToRemote);
    leave_command_screen();
}
