// The idle machine's side of every link command: the poll between
// keystrokes, and the dispatch of one command by its letter.
#include "protocol/request_server.h"

#include "link/receive_queue.h"
#include "protocol/busy_window.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"
#include "protocol/request_waits.h"

namespace {

constexpr int kLetters = 128;

struct Letters {
    RequestHandler handlers[kLetters] = {};
};

constexpr Letters protocol_letters() {
    Letters table;
    table.handlers['A'] = serve_batch_begin;
    table.handlers['B'] = serve_batch_end;
    table.handlers['F'] = serve_remove_dir;
    table.handlers['G'] = serve_get_file;
    table.handlers['N'] = serve_make_dir;
    table.handlers['a'] = serve_get_print_data;
    table.handlers['c'] = serve_print_data;
    table.handlers['e'] = serve_copy_on_remote;
    table.handlers['f'] = serve_erase_file;
    table.handlers['g'] = serve_put_file;
    return table;
}

Letters letters = protocol_letters();

int serve_letter(int letter) {
    if (letter < 0 || letter >= kLetters || letters.handlers[letter] == nullptr) return 0;
    return letters.handlers[letter]();
}

}  // namespace

void register_request_handler(char letter, RequestHandler handler) {
    const int index = static_cast<unsigned char>(letter);
    if (index < kLetters) letters.handlers[index] = handler;
}

void reset_request_handlers() {
    letters = protocol_letters();
}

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
    if (serve_letter(letter) < 0) close_busy_window();
}
