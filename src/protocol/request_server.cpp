// The idle machine's side of every link command: the poll between
// keystrokes, and the dispatch of one command by its letter.
#include "protocol/request_server.h"

#include "link/fresh_request.h"
#include "link/link_silence.h"
#include "link/peer_kind.h"
#include "link/probe_answer.h"
#include "link/receive_queue.h"
#include "protocol/busy_window.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"
#include "protocol/request_report.h"
#include "protocol/request_waits.h"
#include "protocol/target_file.h"

namespace {

constexpr int kRequestsPerPass = 64;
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
    table.handlers['Z'] = serve_probe;
    table.handlers['H'] = serve_get_file_checked;
    table.handlers['h'] = serve_put_file_checked;
    table.handlers['i'] = serve_get_print_data_checked;
    table.handlers['j'] = serve_print_data_checked;
    table.handlers['k'] = serve_put_files_checked;
    table.handlers['l'] = serve_get_files_checked;
    return table;
}

Letters letters = protocol_letters();

// The letters only a Zanthir answers: a --plain machine ignores them, as a
// peer of the design does.
bool zanthir_letter(int letter) {
    return letter == 'Z' || letter == 'H' || letter == 'h' || letter == 'i' || letter == 'j' || letter == 'k' ||
           letter == 'l';
}

int serve_letter(int letter) {
    if (!request_letter_served(letter)) return 0;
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
// once, so a request behind them is answered at once. A byte outside any
// exchange (the ACK of the other program's exit among them) means the other
// end may not be what it was; a probe's late answer is only dropped. Requests that wait
// one behind the other are served in the same pass: going back to the
// keyboard between them would let the machine, which cannot see the queue,
// take the looks at the keyboard and the transmitter for idleness and sleep
// a clock tick each time. The pass is bounded, so a line that never stops
// still lets the keyboard be served between passes.
void request_poll() {
    int served = 0;
    for (int taken = 0; taken < kReceiveQueueSize && served < kRequestsPerPass && !queue_empty(); ++taken) {
        const int byte = queue_get();
        if (probe_answer_at(byte)) continue;
        if (byte != ESC) {
            forget_peer_kind();
            continue;
        }
        request_dispatch();
        ++served;
    }
}

bool request_letter_served(int letter) {
    if (plain_link() && zanthir_letter(letter)) return false;
    return letter >= 0 && letter < kLetters && letters.handlers[letter] != nullptr;
}

// A request abandoned inside a batch abandons the batch too: its requester
// has gone and will not close it, so the busy window goes with it, and the
// machine is back at its main menu either way. A fresh request that cut the
// last one short is served next, at once. ESC after ESC starts the command
// again, so junk that ends in ESC does not swallow the request behind it.
void request_dispatch() {
    forget_link_silence();
    int mark = request_receive_byte();
    while (mark == ESC) mark = request_receive_byte();
    if (mark != '?') return;
    int letter = request_receive_byte();
    while (letter >= 0) {
        if (letter != 'f') forget_given_up_target();  // only the erase right after the put takes it
        const bool reported = request_letter_served(letter) && letter != 'Z';
        if (reported) begin_request_report(letter);
        // Serving the quit request ends the program: it is told beforehand.
        if (letter == 'I') end_request_report(false);
        watch_fresh_requests(request_letter_served);
        const int served = serve_letter(letter);
        watch_fresh_requests(nullptr);
        if (served < 0) close_busy_window();
        if (reported) end_request_report(served < 0);
        letter = take_fresh_request();
    }
}
