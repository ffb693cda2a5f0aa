#include "frame/request_table.h"

#include "commands/print_local_file.h"
#include "files/served_listings.h"
#include "frame/program.h"
#include "protocol/request_handlers.h"
#include "protocol/request_server.h"

void install_request_handlers() {
    reset_request_handlers();
    register_request_handler('I', [] { return serve_quit(program_exit); });
    register_command_handlers();
    register_listing_handlers();
}
