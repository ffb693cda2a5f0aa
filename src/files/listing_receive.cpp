// Receiving the other machine's tree table or file list, one NAK before
// every line. A group is kept only once the next complete group has come,
// since the last complete one is the trailing group and is dropped; a group
// that does not fit the table is read in step and dropped as well.
#include "files/file_list.h"
#include "files/listing_exchange.h"
#include "files/tree_table.h"
#include "link/link_silence.h"
#include "protocol/link_commands.h"
#include "protocol/listing_lines.h"
#include "screen/dialogs.h"

namespace {

void keep_tree_entry(const TreeEntry& received) {
    TreeEntry* entry = add_tree_entry();
    if (entry != nullptr) *entry = received;
}

void keep_file_entry(const FileEntry& received) {
    FileEntry* entry = add_file_entry();
    if (entry != nullptr) {
        *entry = received;
        entry->tag = 0;
    }
}

// The other machine fell silent inside the listing: nothing half-received
// is left to be taken for its disk.
template <typename Release>
int listing_broken_off(Release release) {
    release();
    show_remote_not_connected();
    note_link_silence_told();
    return -1;
}

// One tree group after its index line: path, name, level and display line,
// each of which may be the end-of-listing line.
ListingLine receive_tree_group(TreeEntry& entry) {
    char level[kLineBufferSize];
    ListingLine got = ask_listing_line(entry.path, sizeof entry.path);
    if (got == kListingText) got = ask_listing_line(entry.name, sizeof entry.name);
    if (got == kListingText) got = ask_listing_line(level, sizeof level);
    if (got == kListingText) got = ask_listing_line(entry.line, sizeof entry.line);
    if (got == kListingText) entry.level = static_cast<int16_t>(listing_number(level));
    return got;
}

// One file group after its index line; only an index line can end the
// listing, so an attribute of 0x06 is an attribute.
ListingLine receive_file_group(FileEntry& entry) {
    char number[kLineBufferSize];
    char attribute[2];
    if (ask_listing_line(entry.directory, sizeof entry.directory) == kListingSilent) return kListingSilent;
    if (ask_listing_line(entry.name, sizeof entry.name) == kListingSilent) return kListingSilent;
    if (ask_listing_line(number, sizeof number) == kListingSilent) return kListingSilent;
    entry.time = static_cast<uint16_t>(listing_number(number));
    if (ask_listing_line(number, sizeof number) == kListingSilent) return kListingSilent;
    entry.date = static_cast<uint16_t>(listing_number(number));
    if (ask_listing_line(number, sizeof number) == kListingSilent) return kListingSilent;
    entry.size = listing_number(number);
    if (ask_listing_line(attribute, sizeof attribute) == kListingSilent) return kListingSilent;
    entry.attributes = static_cast<uint8_t>(attribute[0]);
    entry.tag = 0;
    return kListingText;
}

}  // namespace

int receive_tree_listing() {
    if (wait_for_listing_start() < 0) return -1;
    show_receiving_data();
    if (tree_count > 0) release_tree();
    TreeEntry pending{};
    TreeEntry current{};
    bool have_pending = false;
    char index[kLineBufferSize];
    for (;;) {
        ListingLine got = ask_listing_line(index, sizeof index);
        if (got == kListingText) {
            current = TreeEntry{};
            got = receive_tree_group(current);
        }
        if (got == kListingSilent) return listing_broken_off(release_tree);
        if (got == kListingEnd) return 0;  // the pending group is the trailing one
        if (have_pending) keep_tree_entry(pending);
        pending = current;
        have_pending = true;
    }
}

int receive_file_listing() {
    if (file_count > 0) release_file_list();
    FileEntry pending{};
    FileEntry current{};
    bool have_pending = false;
    char index[kLineBufferSize];
    for (;;) {
        ListingLine got = ask_listing_line(index, sizeof index);
        if (got == kListingText) {
            current = FileEntry{};
            got = receive_file_group(current);
        }
        if (got == kListingSilent) return listing_broken_off(release_file_list);
        if (got == kListingEnd) return 0;
        if (have_pending) keep_file_entry(pending);
        pending = current;
        have_pending = true;
    }
}

int await_file_listing() {
    if (wait_for_listing_start() < 0) return -1;
    show_receiving_data();
    return receive_file_listing();
}

int await_file_listing_quiet() {
    if (wait_for_listing_start() < 0) return -1;
    return receive_file_listing();
}
