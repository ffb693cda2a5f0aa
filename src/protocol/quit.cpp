// The quit request: the other machine ends its program.
#include "link/peer_kind.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"
#include "protocol/requests.h"

int serve_quit(void (*leave_program)()) {
    // Its first act is the ACK the requester waits for.
    leave_program();
    return 0;
}

// Whatever answers next on the line is another program.
RequestResult request_quit() {
    link_send_text(CMD_QUIT);
    forget_peer_kind();
    return link_wait_any() == -1 ? request_silent() : request_done();
}
