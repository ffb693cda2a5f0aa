// The probe and the probe's answer on both sides, and the opening of the
// requests that have a checked form.
#include "protocol/peer_probe.h"

#include "link/peer_kind.h"
#include "link/probe_answer.h"
#include "link/uart_driver.h"
#include "protocol/link_commands.h"
#include "protocol/request_handlers.h"

namespace {

// Shorter than a silence (which would end the command): a Zanthir that
// takes the request answers it at once.
constexpr int kCheckedAnswerTicks = 91;  // about 5 seconds

}  // namespace

void probe_before_request() {
    if (!peer_to_probe()) return;
    link_send_text(CMD_PROBE);
    expect_probe_answer();
}

void probe_went_unanswered() {
    probe_answer_missed();
}

bool open_checked_request(const char* checked_command) {
    if (!peer_takes_checked()) return false;
    link_send_text(checked_command);
    if (link_wait_byte(kCheckedAnswerTicks) >= 0) return true;
    forget_peer_kind();
    return false;
}

bool open_request(const char* checked_command, const char* plain_command) {
    if (open_checked_request(checked_command)) return true;
    link_send_text(plain_command);
    link_receive_byte();
    return false;
}

// A --plain machine never gets here: the letter is not served then.
int serve_probe() {
    link_send_text(kProbeAnswer);
    return 0;
}
