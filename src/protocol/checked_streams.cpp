// Until the checked stream is in: the block streams themselves.
#include "protocol/checked_streams.h"

int send_checked_shown(int file) { return send_blocks_shown(file); }
int send_checked(int file) { return send_blocks(file); }
int send_checked_untimed(int file) { return send_blocks_untimed(file); }
int receive_checked_shown(int file, const char*) { return receive_blocks_shown(file); }
int serve_checked_to_file(int file, const char*) { return serve_blocks_to_file(file); }
int receive_checked_to_printer() { return receive_blocks_to_printer(); }
int serve_checked_to_printer() { return serve_blocks_to_printer(); }
