// The catalogue of message, status, prompt and list-frame screens. Each
// routine plays its sound, takes its screen step, draws its window and its
// lines, and waits for a key where the catalogue says so.
#pragma once

// Error windows.
void show_not_received_correctly(const char* name);  // waits for a key
void show_remote_cant_find(const char* name);        // waits for a key
void show_cant_open(const char* name);               // waits for a key
void show_copy_error(const char* name);              // returns at once
void show_unable_to_make_dir();                      // waits for a key
void show_remote_not_connected();                    // waits for a key
void show_unable_to_remove_dir();                    // waits for a key
void show_cant_find(const char* name);               // returns at once

// Confirmation and printer windows; the caller reads the keys.
void show_exit_remote_question();
void show_exit_to_dos_question();
void show_make_printer_ready();  // waits for a key

// Drive windows.
void show_drive_not_ready();  // waits for a key, then leaves the command screen
void show_drive_prompt(const char* title, char proposed_letter);

// Status windows: they return at once.
void show_receiving_data();
void show_waiting_for_local();
void show_waiting_for_remote();
void show_busy_window();  // "Processing Remote Request", after entering the command screen
// The transfer window; returns the attribute the progress texts use.
int show_transfer_window(const char* name, const char* size_text);
void show_copying(const char* name);
void show_printing(const char* name);
void show_removing_directory(const char* path);
void show_erasing(const char* name);

// Name entry; the caller shows the cursor and calls read_name.
void show_make_directory_entry();
void show_locate_entry();
void show_making_directory(const char* name);

// Search screens of the locate commands.
void show_search_window(const char* name);
// Result line n (0..20) of a page; -1 when the operator pressed Esc at the pause.
int show_search_result(int n, const char* searched, const char* directory, const char* file_name);
void show_search_end();

// "No Files Found" in its plain form (waits for a key).
void show_no_files_found();
// The file list screen frame with the caller's title and "No Files Found"
// in its file-list form, for a listing without entries: 27 when the key
// read is Esc, 242 for any other key (what the list browser gives for
// Enter).
int show_no_files_in_list(const char* title);

// List screen frames.
void draw_tree_screen_frame(const char* title);
void draw_file_list_frame(const char* title);
void draw_pick_list_frame(const char* title);
void draw_pick_pointer(int row, int column);
void erase_pick_pointer(int row, int column);

// Fixed screens.
enum NoPortForm { kNoPortStartup = 0, kNoPortOptions = 1 };
void show_no_serial_port(NoPortForm form);  // waits for a key
void draw_title_box();
void show_notice_window();     // waits for a key
void show_escape_intercept();  // the caller reads Y or N
// "Cancel this transfer? (Y/N)" over the transfer window (or the busy
// window) while the transfer goes on: drawn in place on the screen it
// stands over, with no sound and no screen step; the caller keeps what it
// covers (rows and columns below) and reads the keys.
constexpr int kCancelQuestionTop = 8;
constexpr int kCancelQuestionLeft = 24;
constexpr int kCancelQuestionBottom = 12;
constexpr int kCancelQuestionRight = 54;
void show_cancel_transfer_question();
