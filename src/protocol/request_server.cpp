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

constexpr int kRequestsPerPass = 64;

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
// once, so a request behind them is answered at once. Requests that wait
// one behind the other are served in the same pass: going back to the
// keyboard between them would let the machine, which cannot see the queue,
// take the looks at the keyboard and the transmitter for idleness and sleep
// a clock tick each time. The pass is bounded, so a line that never stops
// still lets the keyboard be served between passes.
void request_poll() {
    int served = 0;
    for (int taken = 0; taken < kReceiveQueueSize && served < kRequestsPerPass && !queue_empty(); ++taken) {
        if (queue_get() != ESC) continue;
        request_dispatch();
        ++served;
    }
}

bool request_letter_served(int letter) {
    return letter == 'A' || letter == 'B' || letter == 'F' || letter == 'G' || letter == 'I' ||
           letter == 'N' || letter == 'O' || letter == 'P' || letter == 'Q' || (letter >= 'a' && letter <= 'g');
}

// A request abandoned inside a batch abandons the batch too: its requester
// has gone and will not close it, so the busy window goes with it, and the
// machine is back at its main menu either way. A fresh request that cut the
// last one short is served next, at once. ESC after ESC starts the command
// again, so junk that ends in ESC does not swallow the request behind it.
void request_dispatch() {
    int mark = request_receive_byte();
    while (mark == ESC) mark = request_receive_byte();
    if (mark != '?') return;
    int letter = request_receive_byte();
    while (letter >= 0) {
        if (letter != 'f') forget_given_up_target();  // only the erase right after the put takes it
        if (serve_letter(letter) < 0) close_busy_window();
        letter = take_fresh_request();
    }
}
