// Program entry: the start-up sequence and the main loop.
#include "frame/program.h"

#include <new>

#include "commands/exchange_screens.h"
#include "commands/main_menu.h"
#include "frame/request_table.h"
#include "frame/settings.h"
#include "frame/start_state.h"
#include "link/pacing.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/request_server.h"
#include "screen/colour_scheme.h"
#include "screen/levels.h"
#include "screen/text.h"

namespace {

// Used when the heap cannot spare the four bytes.
uint16_t spare_date_time_buffer[2];

// Taken once for the run and never given back.
void take_date_time_buffer() {
    // A repeated start keeps the first buffer, since reset_start_state leaves the pointer set.
    if (date_time_buffer != nullptr) return;
    date_time_buffer = new (std::nothrow) uint16_t[2]{};
    if (date_time_buffer == nullptr) date_time_buffer = spare_date_time_buffer;
}

void record_start_directory() {
    const int drive = pc::dos_get_drive();
    // Drive 0 becomes 'A'; a number outside 0 to 25 falls back to 2, which is 'C'.
    start_directory[0] = static_cast<char>('A' + (drive >= 0 && drive < 26 ? drive : 2));
    start_directory[1] = ':';
    start_directory[2] = '\\';
    start_directory[3] = 0;
    char directory[64] = "";
    // On failure the drive's root, already terminated above, stands as the start directory.
    if (pc::dos_get_directory(0, directory) < 0) return;
    directory[sizeof directory - 1] = 0;
    int at = 3;
    // The bound keeps the last byte free for the NUL.
    for (const char* p = directory; *p != 0 && at < kStartDirectorySize - 1; ++p) start_directory[at++] = *p;
    start_directory[at] = 0;
}

}  // namespace

void program_start() {
    install_request_handlers();
    take_date_time_buffer();
    show_exchanges_on_screens();
    init_colour_scheme();
    record_start_directory();
    save_cursor(kProgramSlot);
    enter_program_screen();
    calibrate_delay();
    load_settings();
    auto_select_port();
    uart_open();
    draw_main_screen();
}

// The two steps take turns, so a long menu step delays the next poll.
void main_loop() {
    for (;;) {
        menu_step();
        request_poll();
    }
}

void program_main() {
    program_start();
    main_loop();
}
