// Selections on the other machine's disks, through link commands.
#include "files/file_list.h"
#include "files/listing_exchange.h"
#include "files/selection.h"
#include "link/uart_driver.h"
#include "protocol/link_commands.h"
#include "screen/dialogs.h"

// Runs selections on the other machine's disks by fetching its tree and file list into the same
// tables a local scan fills, so the same picks work on both. The tree has to come first, because
// the file request sends the path picked from it.
int receive_remote_tree(const char* drive_title) {
    link_send_text(CMD_GET_TREE);
    const int current = link_wait_any();
    if (current < 0) {
        show_remote_not_connected();
        return -1;
    }
    const int letter = prompt_remote_drive(static_cast<char>(current), drive_title);
    if (letter == ESC) {
        // Esc travels in the letter's place, so the other side gets its answer either way.
        link_send_byte(ESC);
        return -1;
    }
    link_send_byte(letter);
    if (link_receive_byte() == NAK) {
        show_drive_not_ready();
        return -1;
    }
    link_send_byte(ACK);
    show_waiting_for_remote();
    return receive_tree_listing() < 0 ? -1 : 0;
}

void send_list_request(const char* command, const char* directory, const char* pattern) {
    link_send_text(command);
    // The answer's value is not looked at; waiting for it keeps the three sends in step.
    link_receive_byte();
    link_send_line(directory);
    link_receive_byte();
    link_send_line(pattern);
    link_receive_byte();
}

int choose_remote_directory(const char* drive_title, const char* tree_title) {
    if (receive_remote_tree(drive_title) < 0) return -1;
    return pick_directory(tree_title);
}

int choose_remote_files(const char* drive_title, const char* tree_title, const char* list_title) {
    if (receive_remote_tree(drive_title) < 0) return -1;
    const int index = pick_directory(tree_title);
    if (index < 0) return -1;
    char pattern[kSearchPatternSize];
    make_search_pattern(index, pattern);
    show_waiting_for_remote();
    send_list_request(CMD_LIST_FILES, selected_path, pattern);
    // On -1 the receiver has already emptied the file list and shown its message.
    if (await_file_listing() < 0) return -1;
    if (pick_tagged_files(list_title) < 0) return -1;
    return index;
}
