// One end of the serial link for the end-to-end tests: a virtual PC whose
// COM1 is the given device (one end of the cable), the UART driver open on
// it at command speed, and a small script of steps run in order:
//
//   ready        print "ready" (the port is open and listening)
//   send:N       send N bytes of the test pattern with link_send_byte
//   paced:N      the same, with the pacing delay after each byte
//   recv:N       receive N bytes with link_receive_byte; print them in hex
//   ack          send one byte, 0x06
//   wait         receive one byte, whatever it is
//   divisor:D    switch the UART to 115,200 / D bit/s
//
// Usage: link_peer DEVICE STEP...
// A peer that is still running after a minute gives up with status 3.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "line_machine.h"
#include "link/pacing.h"
#include "link/uart_driver.h"

namespace {

constexpr int kGiveUpSeconds = 60;
constexpr useconds_t kLingerUs = 100000;

// The pattern holds every byte value, 0x00 and 0xFF among them.
uint8_t pattern_byte(int i) {
    return static_cast<uint8_t>(i * 37 + 11);
}

bool parse_count(const char* text, const char* prefix, long* value) {
    const size_t n = std::strlen(prefix);
    if (std::strncmp(text, prefix, n) != 0) return false;
    char* end = nullptr;
    *value = std::strtol(text + n, &end, 10);
    return end != text + n && *end == '\0' && *value >= 0;
}

void send_pattern(long count, bool paced) {
    for (long i = 0; i < count; ++i) {
        link_send_byte(pattern_byte(static_cast<int>(i)));
        if (paced) pacing_delay();
    }
}

void receive_and_print(long count) {
    std::string line = "received";
    char hex[4];
    for (long i = 0; i < count; ++i) {
        std::snprintf(hex, sizeof hex, " %02X", link_receive_byte());
        line += hex;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int run_step(const char* step) {
    long value = 0;
    if (std::strcmp(step, "ready") == 0) {
        std::printf("ready\n");
        std::fflush(stdout);
    } else if (std::strcmp(step, "ack") == 0) {
        link_send_byte(0x06);
    } else if (std::strcmp(step, "wait") == 0) {
        link_receive_byte();
    } else if (parse_count(step, "send:", &value)) {
        send_pattern(value, false);
    } else if (parse_count(step, "paced:", &value)) {
        send_pattern(value, true);
    } else if (parse_count(step, "recv:", &value)) {
        receive_and_print(value);
    } else if (parse_count(step, "divisor:", &value) && value >= 1 && value <= 0xFFFF) {
        uart_set_divisor(static_cast<uint16_t>(value));
    } else {
        std::fprintf(stderr, "link_peer: unknown step '%s'\n", step);
        return -1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: link_peer DEVICE STEP...\n");
        return 2;
    }
    signal(SIGALRM, [](int) { _exit(3); });
    alarm(kGiveUpSeconds);

    LineMachine machine(argv[1]);
    for (int i = 2; i < argc; ++i) {
        if (run_step(argv[i]) != 0) return 2;
    }
    // The last bytes sent get their wire time, and the cable its moment to
    // take them, before the line closes.
    usleep(kLingerUs);
    return 0;
}
