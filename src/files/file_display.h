// The file list screens: pages with name, size, date and time, the
// view-only browser and the pick list that tags entries.
#pragma once

constexpr int kFileFirstRow = 4;
constexpr int kFileLastRow = 21;
constexpr int kFilePageEntries = 18;

// Results of browse_file_list.
constexpr int kBrowseEnter = 242;
constexpr int kBrowseEsc = 27;
// Results of file_pick_list besides the first tagged index.
constexpr int kPickNoneTagged = -1;
constexpr int kPickEsc = -2;

// Draws the page from first; the index of the last entry shown (the count
// minus 1 when the entries ran out, -1 for an empty list).
int show_file_page(int first);
// Writes an entry's date (" 7-04-95") or time (" 1:05p") at the cursor.
void put_entry_date(int index, int attribute);
void put_entry_time(int index, int attribute);
// 242 for Enter, 27 for Esc; the frame must be on the screen.
int browse_file_list();
// The first tagged index on D, -1 for D with nothing tagged, -2 for Esc.
int file_pick_list();
