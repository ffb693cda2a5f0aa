#include "cli/serve.h"

#include <cstdio>

#include "cli/request_log.h"
#include "frame/program.h"
#include "link/cancel_hook.h"
#include "link/exchange_report.h"
#include "link/link_settings.h"
#include "pc/pc.h"
#include "protocol/request_report.h"
#include "protocol/request_server.h"

namespace {

// Which port serves, and what stands behind it, as the first log line.
void tell_port() {
    char text[160];
    const int port = link_port();
    const bool usable = pc::host_port_description(port, text, sizeof text) == 0;
    std::fprintf(stderr, "zanthir serve: COM%d %s%s\n", port, text[0] != '\0' ? text : "(no device)",
                 usable ? ", serving" : ", serving once it can be used");
    std::fflush(stderr);
}

}  // namespace

void serve_main(bool quiet) {
    if (!quiet) set_request_reporter(log_request);
    program_start();
    install_exchange_report(nullptr);  // no screen to show the busy window on
    install_transfer_cancel(nullptr);  // nobody at the keyboard to cancel
    if (!quiet) tell_port();
    for (;;) {
        // Asking for a key that never comes is how the machine sleeps until
        // a byte arrives or the clock ticks.
        pc::bios_key_waiting();
        request_poll();
    }
}
