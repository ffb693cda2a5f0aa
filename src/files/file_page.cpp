// One page of the file list: name, size, date and time, an entry a row on
// rows 4 to 21; directories in emphasis, tagged names under the bar.
#include <cstdio>

#include "files/file_display.h"
#include "files/file_list.h"
#include "pc/pc.h"
#include "screen/bars.h"
#include "screen/colour_scheme.h"
#include "screen/text.h"

namespace {

constexpr int kNameColumn = 16;
constexpr int kSizeColumn = 32;
constexpr int kDateColumn = 40;
constexpr int kTimeColumn = 50;
constexpr int kDirColumn = 58;

void text_at(int row, int column, const char* text, int attribute) {
    set_cursor(row, column);
    put_string(text, attribute);
}

void show_directory(int i, int row) {
    const int attribute = colours.emphasis;
    text_at(row, kNameColumn, file_list[i]->name, attribute);
    set_cursor(row, kDateColumn);
    put_entry_date(i, attribute);
    set_cursor(row, kTimeColumn);
    put_entry_time(i, attribute);
    // The size column stays blank for a directory; this mark goes to the right of the time
    // instead.
    text_at(row, kDirColumn, "<Dir>", attribute);
}

void show_file(int i, int row) {
    const int attribute = colours.list_text;
    text_at(row, kNameColumn, file_list[i]->name, attribute);
    char size[16];
    // Six is a minimum width: shorter sizes are right-aligned in columns 32 to 37, longer ones run
    // on to the right. The cast makes the argument match %ld.
    std::snprintf(size, sizeof size, "%6ld", static_cast<long>(file_list[i]->size));
    text_at(row, kSizeColumn, size, attribute);
    set_cursor(row, kDateColumn);
    put_entry_date(i, attribute);
    set_cursor(row, kTimeColumn);
    put_entry_time(i, attribute);
    // The bar goes on after the name is written, so redrawing a page brings back the marks of
    // files tagged earlier.
    if (file_list[i]->tag != 0) bar_on_entry(row, kNameColumn);
}

}  // namespace

int show_file_page(int first) {
    // The loop writes only the rows it fills, so without this a short last page would leave old
    // entries below it.
    clear_window(kFileFirstRow, 0, kFileLastRow, 79, 7);
    int row = kFileFirstRow;
    for (int i = first; i < file_count; ++i) {
        const uint8_t attributes = file_list[i]->attributes;
        // Index and row part company here: the label is passed over without advancing row, so a
        // page containing it can span 19 indexes for its 18 rows.
        if (attributes & pc::kAttrVolume) continue;  // the label takes no row
        if (attributes & pc::kAttrDirectory) show_directory(i, row);
        else show_file(i, row);
        // Row 21 is the eighteenth row, so a full first page without a label returns 17. Callers
        // take the returned index plus 1 as the start of the next page.
        if (row == kFileLastRow) return i;
        ++row;
    }
    // When the entries run out the result covers a trailing label too, so adding 1 gives
    // file_count and callers see that no page follows.
    return file_count - 1;
}
