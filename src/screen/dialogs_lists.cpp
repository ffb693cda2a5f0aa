// The search screens of the locate commands, the plain "No Files Found"
// lines, and the frames of the three list screens.
#include "pc/pc.h"
#include "screen/colour_scheme.h"
#include "screen/dialog_parts.h"
#include "screen/dialogs.h"
#include "screen/sounds.h"
#include "screen/text.h"
#include "screen/windows.h"

using dialog::text_at;
using dialog::wait_for_any_key;

namespace {

constexpr uint8_t kRuleGlyph = 0xC4;
constexpr int kRuleLength = 79;
constexpr int kLastResult = 20;  // the pause comes after this line of a page
constexpr int kEsc = 27;
constexpr int kListEnter = 242;  // what the list browser gives for Enter

// "Press <ANY KEY>" and what it leads to, on the bottom row.
void any_key_line(int column, const char* purpose) {
    text_at(24, column, "Press ", colours.list_text);
    put_string("<ANY KEY>", colours.emphasis);
    put_string(purpose, colours.list_text);
}

void rule_row(int row) {
    set_cursor(row, 0);
    put_char(kRuleGlyph, colours.rule, kRuleLength);
}

void rule_run(int count) { put_char(kRuleGlyph, colours.rule, count); }

// Rules on rows 0 and 23 with the title over the top one, and the key help.
void list_screen(const char* title, int help_column, const char* help, const char* help_more) {
    action_sound();
    clear_screen();
    rule_row(0);
    set_cursor(0, dialog::centred_column(dialog::kTitleCentre, title));
    put_string(" ", colours.menu_text);
    put_string(title, colours.menu_text);
    put_string(" ", colours.menu_text);
    rule_row(23);
    text_at(24, help_column, help, colours.menu_text);
    put_string(help_more, colours.menu_text);
}

// "No Files Found" over the list screen, with its alert.
void no_files_lines() {
    alert_sound();
    text_at(4, 27, "- - - No Files Found - - -", colours.list_text);
    text_at(6, 27, "Press <Any key> to continue", colours.list_text);
}

// The heading over the name, size, date and time columns.
void column_heading() {
    set_cursor(2, 16);
    rule_run(3);
    put_string(" Name ", colours.menu_text);
    rule_run(7);
    put_string(" Size ", colours.menu_text);
    rule_run(3);
    put_string(" Date ", colours.menu_text);
    rule_run(3);
    put_string(" Time ", colours.menu_text);
    rule_run(7);
}

}  // namespace

void show_search_window(const char* name) {
    clear_screen();
    action_sound();
    dialog::name_window(21, 31, "Search File Name:", colours.menu_text, name, colours.accent, colours.menu_text);
}

int show_search_result(int n, const char* searched, const char* directory, const char* file_name) {
    if (n == 0) {
        clear_screen();
        text_at(0, 25, "Searching for:   ", colours.list_text);
        put_string(searched, colours.emphasis);
    }
    text_at(n + 2, 5, directory, colours.caption);
    put_string("/   ", colours.caption);
    put_string(file_name, colours.menu_text);
    if (n < kLastResult) return 0;
    action_sound();
    any_key_line(26, " to Continue");
    return (pc::bios_read_key() & 0x7F) == kEsc ? -1 : 0;
}

void show_search_end() {
    action_sound();
    any_key_line(25, " for Main Menu");
    wait_for_any_key();
}

void show_no_files_found() {
    no_files_lines();
    wait_for_any_key();
}

int show_no_files_in_list(const char* title) {
    draw_file_list_frame(title);
    no_files_lines();
    text_at(8, 27, "or <ESC key> for  Main Menu", colours.list_text);
    return (pc::bios_read_key() & 0x7F) == kEsc ? kEsc : kListEnter;
}

void draw_tree_screen_frame(const char* title) {
    list_screen(title, 2, "<Home> <Up Arrow> <Page Up> - <Enter> <Esc> - ", "<End> <Down Arrow> <Page Down>");
}

void draw_file_list_frame(const char* title) {
    list_screen(title, 20, "<Page Up> - <Enter> <Esc> - <Page Down>", "");
    column_heading();
}

void draw_pick_list_frame(const char* title) {
    list_screen(title, 1, "<Home> <Up Arrow> <Page Up> <Enter> <Do> <Esc> ", "<End> <Down Arrow> <Page Down>");
    column_heading();
}

void draw_pick_pointer(int row, int column) { text_at(row, column, "-->", colours.rule); }
void erase_pick_pointer(int row, int column) { text_at(row, column, "   ", 7); }
