/*
 * Runs the caller's selection first, so a negative result ends the start before the printer prompt
 * appears.
 */
#include "commands/print_start.h"

#include "screen/dialogs.h"

bool start_printing(int (*select)()) {
    if (select() < 0) return false;
    show_make_printer_ready();
    return true;
}
