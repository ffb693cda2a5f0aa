// A file's date and time on the link: the DOS time and date words as six
// bytes, one per field.
#include "link/pacing.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/link_commands.h"

uint16_t* date_time_buffer = nullptr;

namespace {

constexpr int kTimeBytes = 6;

// The words live in the date-and-time buffer taken at start-up; a module
// that runs without start-up (a test) uses its own.
uint16_t* time_words() {
    static uint16_t own[2];
    return date_time_buffer != nullptr ? date_time_buffer : own;
}

}  // namespace

void send_file_time(int file) {
    uint16_t time = 0;
    uint16_t date = 0;
    pc::dos_get_file_time(file, &time, &date);
    const uint8_t fields[kTimeBytes] = {
        static_cast<uint8_t>(time & 0x1F),        // seconds / 2
        static_cast<uint8_t>((time >> 5) & 0x3F),  // minutes
        static_cast<uint8_t>(time >> 11),          // hours
        static_cast<uint8_t>(date & 0x1F),         // day
        static_cast<uint8_t>((date >> 5) & 0x0F),  // month
        static_cast<uint8_t>(date >> 9),           // years since 1980
    };
    for (int i = 0; i < kTimeBytes; ++i) {
        link_send_byte(fields[i]);
        if (i < kTimeBytes - 1) pacing_delay();
    }
}

// Each field is masked to its width, so a damaged byte cannot spill into
// the neighbouring field.
int receive_file_time(int file) {
    int fields[kTimeBytes];
    for (int& field : fields) {
        field = link_wait_byte(kControlWaitTicks);
        if (field < 0) return -1;
    }
    uint16_t* words = time_words();
    words[0] = static_cast<uint16_t>((fields[0] & 0x1F) | (fields[1] & 0x3F) << 5 | (fields[2] & 0x1F) << 11);
    words[1] = static_cast<uint16_t>((fields[3] & 0x1F) | (fields[4] & 0x0F) << 5 | (fields[5] & 0x7F) << 9);
    pc::dos_set_file_time(file, words[0], words[1]);
    return 0;
}

void copy_file_time(int source, int target) {
    uint16_t time = 0;
    uint16_t date = 0;
    if (pc::dos_get_file_time(source, &time, &date) < 0) return;
    pc::dos_set_file_time(target, time, date);
}
