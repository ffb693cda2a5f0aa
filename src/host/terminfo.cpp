/*
 * Answers capability questions in two ways. The two yes-or-no checks load a terminal entry of
 * their own and free it again; the two string look-ups read whichever entry is current, so curses
 * must have been started before them.
 */
#include "host/terminfo.h"

#include <curses.h>
#include <term.h>

namespace host {

namespace {

// tigetstr gives -1 as a pointer for a name that is no string capability, null for one the
// terminal lacks.
bool present(const char* s) {
    return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

// Copies a capability without its $<...> padding.
int copy_without_padding(const char* s, char* out, int size) {
    int n = 0;
    for (int i = 0; s[i] != '\0'; ++i) {
        if (s[i] == '$' && s[i + 1] == '<') {
            while (s[i] != '\0' && s[i] != '>') ++i;
            if (s[i] == '\0') break;
            // The loop's own step passes the '>', so a$<5>b comes out as ab.
            continue;
        }
        // One byte stays free for the NUL: size 64 takes at most 63 characters.
        if (n + 1 >= size) return -1;
        out[n++] = s[i];
    }
    out[n] = '\0';
    return n;
}

}  // namespace

bool terminfo_has_colours(int fd) {
    // setupterm replaces cur_term, so the caller's terminal is put back on both paths.
    TERMINAL* current = cur_term;
    int error = 0;
    if (setupterm(nullptr, fd, &error) != OK) {
        if (current) set_curterm(current);
        return false;
    }
    const int colours = tigetnum("colors");
    const bool settable = present(tigetstr("setaf")) || present(tigetstr("setf"));
    del_curterm(cur_term);
    if (current) set_curterm(current);
    return colours >= 8 && settable;
}

int terminfo_can_address_cursor(int fd) {
    TERMINAL* current = cur_term;
    int error = 0;
    if (setupterm(nullptr, fd, &error) != OK) {
        if (current) set_curterm(current);
        return -1;
    }
    const bool addressable = present(tigetstr("cup"));
    del_curterm(cur_term);
    if (current) set_curterm(current);
    return addressable ? 1 : 0;
}

int terminfo_string(const char* name, char* out, int size) {
    if (size <= 0) return -1;
    out[0] = '\0';
    const char* s = tigetstr(name);
    if (!present(s)) return -1;
    return copy_without_padding(s, out, size);
}

int terminfo_cursor_address(int row, int column, char* out, int size) {
    if (size <= 0) return -1;
    out[0] = '\0';
    const char* cup = tigetstr("cup");
    if (!present(cup)) return -1;
    // The library reuses tiparm's buffer, hence the copy at once.
    const char* s = tiparm(cup, row, column);
    if (!present(s)) return -1;
    return copy_without_padding(s, out, size);
}

}  // namespace host
