// Copy remote to local: the request for a file of the other machine, and
// the serving side, the path echoed, the size line, the blocks and the date
// and time, and the trailer. The file's arrival is fetch_file's.
#include "link/link_silence.h"
#include "link/pacing.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/checked_streams.h"
#include "protocol/end_hold.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "protocol/path_line.h"
#include "protocol/path_text.h"
#include "protocol/peer_probe.h"
#include "protocol/request_handlers.h"
#include "protocol/request_report.h"
#include "protocol/requests.h"

namespace {

// Sends the open file after its size line, if the requester takes it, and
// closes it. -1 when the requester fell silent.
int send_file_with_size(int file, bool checked) {
    const int32_t length = pc::dos_seek(file, 0, pc::kSeekEnd);
    pc::dos_seek(file, 0, pc::kSeekStart);
    char size[kNameLineSize];
    size_text(static_cast<uint32_t>(length < 0 ? 0 : length), size);
    link_send_line(size);
    const int answer = link_wait_control();
    if (answer != ACK) {
        note_request_outcome(RequestOutcome::kRefused);
        pc::dos_close(file);
        return answer < 0 ? -1 : 0;
    }
    // A stream given up still ends with its marker and date and time, so
    // the requester learns of it; a requester that has gone does not
    // answer those either.
    note_request_bytes(static_cast<uint32_t>(length < 0 ? 0 : length));
    const int streamed = checked ? send_checked(file) : send_blocks(file);
    if (streamed < 0) note_request_outcome(RequestOutcome::kFailed);
    return finish_sent_file(file);
}

// The plain and the checked get differ only in the stream.
int serve_get(bool checked) {
    link_send_byte(ACK);
    char path[kLineBufferSize];
    const PathLine got = receive_path_line(path);
    if (got != PathLine::kPath) return result_without_path(got);
    upper_case_path(path);
    link_send_byte(ACK);
    pacing_delay();

    link_send_line(path);
    const int answer = link_wait_control();
    if (answer < 0) return -1;
    if (answer != ACK) note_request_outcome(RequestOutcome::kRefused);
    if (answer == ACK) {
        const int file = pc::dos_open(path, pc::kOpenRead);
        if (file < 0) {
            note_request_outcome(RequestOutcome::kFailed);
            link_send_text(kEndOfDataMarker);
        }
        else if (send_file_with_size(file, checked) < 0) return -1;
    }
    link_send_text(kTrailerMarker);
    link_send_text(kTrailerMarker);
    link_send_crlf();
    return 0;
}

}  // namespace

int serve_get_file() { return serve_get(false); }
int serve_get_file_checked() { return serve_get(true); }

// The trailer line follows the file at once; none means the other machine
// has gone silent, so there is no next request to make. It is not awaited
// from a machine already silent.
RequestResult request_get_file(const char* remote_source, const char* local_target, const char* name) {
    const bool checked = open_request(CMD_GET_FILE_CHECKED, CMD_GET_FILE);
    const EndHold hold(checked);
    link_send_line(remote_source);
    const int answer = link_wait_control();
    if (answer != ACK) return answer == NAK ? request_refused() : request_silent();
    char echo[kLineBufferSize];
    link_receive_line(echo);
    RequestResult result = fetch_file(local_target, name, checked);
    if (link_fell_silent() || link_skip_line(kControlWaitTicks) < 0) result.silent_after = true;
    return result;
}
