// The resets of the modules that keep module-level state, lowest first:
// the settings come last, since handing them down sets the link's and the
// screen's values again.
#include "frame/program_state.h"

#include "commands/exchange_screens.h"
#include "commands/main_menu.h"
#include "frame/request_table.h"
#include "frame/settings.h"
#include "files/file_list.h"
#include "files/selected_path.h"
#include "files/tree_table.h"
#include "frame/start_state.h"
#include "link/block_exchange.h"
#include "link/fresh_request.h"
#include "link/link_settings.h"
#include "link/link_silence.h"
#include "link/pacing.h"
#include "link/receive_queue.h"
#include "link/uart_driver.h"
#include "protocol/block_streams.h"
#include "protocol/busy_window.h"
#include "protocol/request_report.h"
#include "protocol/line_evidence.h"
#include "protocol/target_file.h"
#include "screen/colour_scheme.h"
#include "screen/levels.h"
#include "screen/sounds.h"
#include "screen/text.h"
#include "screen/windows.h"

void reset_program_state() {
    reset_colour_scheme();
    reset_cursor_slots();
    reset_screen_levels();
    reset_sounds();
    reset_window_style();
    queue_reset();
    reset_pacing();
    reset_block_exchange();
    reset_uart_driver();
    forget_link_silence();
    reset_link_settings();
    reset_block_streams();
    reset_fresh_request();
    reset_line_evidence();
    forget_given_up_target();
    reset_busy_window();
    reset_request_report();
    install_request_handlers();
    reset_tree_table();
    reset_file_list();
    reset_selected_path();
    reset_main_menu();
    show_exchanges_on_screens();
    reset_start_state();
    reset_settings();
}
