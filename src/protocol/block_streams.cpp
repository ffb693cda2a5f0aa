// The block buffer, and the close of a copied file on either side: the
// end-of-data marker, two line ends and the date and time between them.
#include "protocol/block_streams.h"

#include "link/fresh_request.h"
#include "link/link_silence.h"
#include "link/receive_queue.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/link_commands.h"

uint8_t block_buffer[kBlockSize + 1];

namespace {

// The receiver answers the end-of-data marker with its line at once. A
// marker that a flipped bit hid from its header scan gets no answer, so it
// goes again; the tries together last about one wait of kControlWaitTicks.
constexpr int kMarkerTries = 5;
constexpr int kMarkerAnswerTicks = kControlWaitTicks / kMarkerTries - 1;

// The receiver's line after the marker and after the date and time is its
// CR LF and nothing else: any two bytes are that line, whatever a flipped
// bit made of them (a scan for CR would wait out the time limit instead).
int receive_line_end(int first) {
    if (first < 0) return -1;
    return link_wait_byte(kControlWaitTicks) < 0 ? -1 : 0;
}

}  // namespace

// The marker, and the first byte of the line that answers it. Bytes that
// were waiting before it went out (the rest of a stream that was given up)
// are none of the answer.
int send_end_of_data_marker() {
    if (fresh_request_pending()) return -1;  // the receiver has asked anew
    queue_drop_before(queue_write_index());
    for (int try_count = 0; try_count < kMarkerTries; ++try_count) {
        link_send_text(kEndOfDataMarker);
        const int first = link_wait_byte(kMarkerAnswerTicks);
        if (first >= 0) return first;
    }
    note_link_silence();  // the tries together were one wait of kSilenceTicks
    return -1;
}

// A receiver that stopped answering is not waited for beyond about 180
// ticks a step.
int finish_sent_file(int file) {
    int result = receive_line_end(send_end_of_data_marker());
    if (result == 0) {
        send_file_time(file);
        result = receive_line_end(link_wait_byte(kControlWaitTicks));
    }
    pc::dos_close(file);
    return result;
}

int finish_received_file(int file, const char* path) {
    link_send_crlf();
    const int result = receive_file_time(file);
    if (result == 0) link_send_crlf();
    pc::dos_close(file);
    if (path != nullptr) {
        const int attributes = pc::dos_get_attributes(path);
        if (attributes >= 0 && (attributes & pc::kAttrReadOnly)) {
            pc::dos_set_attributes(path, static_cast<uint8_t>(attributes & ~pc::kAttrReadOnly));
        }
    }
    return result;
}
