// The file list's records and the two ways the commands read its names.
#include "files/file_list.h"

#include <cstdio>
#include <new>

FileEntry* file_list[kFileSlots];
int16_t file_count = 0;

FileEntry* add_file_entry() {
    if (file_count >= kFileSlots) return nullptr;
    // The empty braces zero the record, so it starts untagged; nothrow turns an exhausted heap
    // into the nullptr tested next.
    FileEntry* entry = new (std::nothrow) FileEntry{};
    if (entry == nullptr) return nullptr;
    file_list[file_count] = entry;
    // The count rises only once the slot is filled, so every index below file_count holds a
    // record.
    ++file_count;
    return entry;
}

// Pointers taken from the list earlier are dangling after this; calling it on an empty list does
// nothing.
void release_file_list() {
    for (int i = 0; i < file_count; ++i) {
        delete file_list[i];
        file_list[i] = nullptr;
    }
    file_count = 0;
}

void reset_file_list() { release_file_list(); }

int tagged_entry_name(int index, char* destination) {
    // The range tests come first because slots at or beyond file_count hold no record to read a
    // tag from.
    if (index < 0 || index >= file_count || file_list[index]->tag == 0) return -1;
    std::snprintf(destination, kFileNameSize, "%s", file_list[index]->name);
    return 0;
}

void entry_name(int index, char* destination) {
    if (index < 0 || index >= file_count) {
        // An index out of range gives an empty name, where tagged_entry_name leaves the
        // destination untouched.
        destination[0] = '\0';
        return;
    }
    std::snprintf(destination, kFileNameSize, "%s", file_list[index]->name);
}
