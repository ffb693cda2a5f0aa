// The idle machine's side of every link command: the poll between
// keystrokes, and the dispatch of one command by its letter.
#include "protocol/request_server.h"

#include "link/receive_queue.h"
#include "link/uart_driver.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"

void request_poll() {
    if (queue_empty()) return;
    if (queue_get() == ESC) request_dispatch();
}

void request_dispatch() {
    if (link_receive_byte() != '?') return;
    switch (link_receive_byte()) {
    case 'A': serve_batch_begin(); break;
    case 'B': serve_batch_end(); break;
    case 'F': serve_remove_dir(); break;
    case 'G': serve_get_file(); break;
    case 'I': serve_quit(); break;
    case 'N': serve_make_dir(); break;
    case 'O': serve_list_entries(); break;
    case 'P': serve_list_files(); break;
    case 'Q': serve_list_files_quiet(); break;
    case 'a': serve_get_print_data(); break;
    case 'b': serve_get_tree(); break;
    case 'c': serve_print_data(); break;
    case 'd': serve_print_file(); break;
    case 'e': serve_copy_on_remote(); break;
    case 'f': serve_erase_file(); break;
    case 'g': serve_put_file(); break;
    default: break;
    }
}
