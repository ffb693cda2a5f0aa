// The idle machine's side of every link command: the poll between
// keystrokes, and the dispatch of one command by its letter.
#include "protocol/request_server.h"

#include "link/receive_queue.h"
#include "protocol/busy_window.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"
#include "protocol/request_waits.h"
#include "protocol/target_file.h"

namespace {

int serve_letter(int letter) {
    switch (letter) {
    case 'A': return serve_batch_begin();
    case 'B': return serve_batch_end();
    case 'F': return serve_remove_dir();
    case 'G': return serve_get_file();
    case 'I': return serve_quit();
    case 'N': return serve_make_dir();
    case 'O': return serve_list_entries();
    case 'P': return serve_list_files();
    case 'Q': return serve_list_files_quiet();
    case 'a': return serve_get_print_data();
    case 'b': return serve_get_tree();
    case 'c': return serve_print_data();
    case 'd': return serve_print_file();
    case 'e': return serve_copy_on_remote();
    case 'f': return serve_erase_file();
    case 'g': return serve_put_file();
    default: return 0;
    }
}

}  // namespace

// Bytes ahead of a link command can only be dropped: they are taken all at
// once, so a request behind them is answered at once. The pass is bounded
// by the queue's size, so a line that never stops still lets the keyboard
// be served between passes.
void request_poll() {
    for (int taken = 0; taken < kReceiveQueueSize && !queue_empty(); ++taken) {
        if (queue_get() == ESC) {
            request_dispatch();
            return;
        }
    }
}

// A request abandoned inside a batch abandons the batch too: its requester
// has gone and will not close it, so the busy window goes with it, and the
// machine is back at its main menu either way.
void request_dispatch() {
    if (request_receive_byte() != '?') return;
    const int letter = request_receive_byte();
    if (letter < 0) return;
    if (letter != 'f') forget_given_up_target();  // only the erase right after the put takes it
    if (serve_letter(letter) < 0) close_busy_window();
}
