// The batch: "Processing Remote Request" stays up on the serving machine
// from the first to the last command of a batch.
#include "link/exchange_report.h"
#include "link/link_silence.h"
#include "link/uart_driver.h"
#include "protocol/busy_window.h"
#include "protocol/link_commands.h"
#include "protocol/peer_probe.h"
#include "protocol/request_handlers.h"
#include "protocol/requests.h"

int serve_batch_begin() {
    open_busy_window();
    link_send_byte(ACK);
    return 0;
}

int serve_batch_end() {
    close_busy_window();
    link_send_byte(ACK);
    return 0;
}

// The probe may go first: the batch's ACK is its defined answer.
RequestResult request_batch_begin() {
    probe_before_request();
    link_send_text(CMD_BATCH_BEGIN);
    if (link_receive_byte() < 0) probe_went_unanswered();
    return request_done();
}

RequestResult request_batch_end() {
    if (link_fell_silent()) return request_batch_end_after_silence();
    link_send_text(CMD_BATCH_END);
    link_receive_byte();
    return request_done();
}

RequestResult request_batch_end_after_silence() {
    exchange_report().closing_after_silence();
    link_send_text(CMD_BATCH_END);
    return link_wait_control() < 0 ? request_silent() : request_done();
}
