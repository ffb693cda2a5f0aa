// The tree request: the drive exchange, then the tree of the chosen drive
// as a tree listing (behind the busy window on the serving machine).
#include "link/fresh_request.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/busy_window.h"
#include "protocol/link_commands.h"
#include "protocol/peer_probe.h"
#include "protocol/request_handlers.h"
#include "protocol/request_report.h"
#include "protocol/request_waits.h"
#include "protocol/requests.h"

namespace {

char upper_case(int byte) {
    return static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
}

// The drive exchange: our current drive letter out, the requester's choice
// in (no limit: the operator there is typing). The chosen letter when the
// drive is ready and ACK has gone out, else 0 (cancelled, or NAK sent).
char agree_drive(bool (*drive_ready)(char letter)) {
    const char current = static_cast<char>('A' + pc::dos_get_drive());
    link_send_byte(current);
    const int answer = link_receive_byte();
    if (answer == ESC) {
        // The ESC that cancels may be a fresh request's (its "?" and letter
        // right behind it): a requester that gave this tree up long ago
        // asks anew, and is served next.
        fresh_request_at(ESC);
        return 0;
    }
    const char letter = upper_case(answer);
    const bool ready = letter == current || (letter >= 'A' && letter <= 'Z' && drive_ready(letter));
    const char drive_name[3] = {letter, ':', '\0'};
    note_request_line(drive_name);
    if (!ready) {
        note_request_outcome(RequestOutcome::kRefused);
        link_send_byte(NAK);
        return 0;
    }
    link_send_byte(ACK);
    return letter;
}

}  // namespace

// Only the drive letter is awaited without a limit; every later wait ends
// after 180 ticks and abandons the request.
int serve_get_tree(const TreeSource& source) {
    const bool opened = open_busy_window();
    const char letter = agree_drive(source.drive_ready);
    if (letter != 0) {
        if (request_receive_byte() < 0) return -1;  // the requester's ACK
        const char drive_name[3] = {letter, ':', '\0'};
        source.scan(drive_name);
        if (source.send_listing() < 0) return -1;
    }
    if (opened) close_busy_window();
    return 0;
}

// The current drive is awaited 55 ticks, the answer to the choice without
// limit. The probe may go first: the drive letter is its defined answer.
RequestResult request_get_tree(DriveChoice choose, const void* context, ListingReceiver receive) {
    probe_before_request();
    link_send_text(CMD_GET_TREE);
    const int current = link_wait_any();
    if (current < 0) {
        probe_went_unanswered();
        return request_silent();
    }
    const int letter = choose(static_cast<char>(current), context);
    if (letter == ESC) {
        link_send_byte(ESC);
        return request_given_up(Reason::kCancelled);
    }
    link_send_byte(letter);
    if (link_receive_byte() == NAK) return request_refused();
    link_send_byte(ACK);
    return receive() < 0 ? request_silent(Reason::kListingBrokenOff) : request_done();
}
