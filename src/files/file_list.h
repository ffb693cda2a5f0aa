// The file list: the entries of one directory search, never sorted, each
// with the tag the pick list sets.
#pragma once

#include <cstdint>

constexpr int kFileSlots = 1000;
constexpr int kFileDirectorySize = 80;
constexpr int kFileNameSize = 14;
constexpr int kSearchPatternSize = 80;

struct FileEntry {
    char directory[kFileDirectorySize];  // the directory text given to the scan
    char name[kFileNameSize];
    uint16_t time;  // packed: hours 15-11, minutes 10-5, seconds/2 4-0
    uint16_t date;  // packed: years since 1980 15-9, month 8-5, day 4-0
    int32_t size;
    uint8_t attributes;
    int16_t tag;    // 1 when tagged in the pick list
};

// One heap record per entry in use; the list owns them.
extern FileEntry* file_list[kFileSlots];
extern int16_t file_count;

// For tree index 0 first shortens selected_path to its drive name; then
// writes selected_path and "/*.*" into destination (kSearchPatternSize).
void make_search_pattern(int tree_index, char* destination);
// Every entry the search returns, directories and the volume label included;
// the new count. Both scans stop adding at the list's 1,000 slots.
int scan_all_entries(const char* directory, const char* pattern);
// Only entries that are neither directories nor volume labels.
int scan_plain_files(const char* directory, const char* pattern);
void release_file_list();
// The program's state reset: the list emptied, as at start-up.
void reset_file_list();
// Appends a record: the new entry (untagged), or nullptr when the list is
// full or the heap is out. Used by the scans and the listing receiver.
FileEntry* add_file_entry();
// 0 after copying the name into destination (kFileNameSize) when the entry
// is tagged; -1 and nothing copied otherwise.
int tagged_entry_name(int index, char* destination);
void entry_name(int index, char* destination);
