// The values the link is given by the settings: the serial port it opens,
// and the transfer speed and method that every block exchange offers to the
// other machine. The settings hand them down whenever they change.
#pragma once

#include <cstdint>

// Transfer methods.
constexpr int16_t kMethodNoSync = 1;  // data bytes streamed
constexpr int16_t kMethodSync = 2;    // each data byte echoed

// The transfer speeds the block exchange offers: UART divisors, fastest
// first, with the text the screens show for them.
struct TransferSpeed {
    int16_t divisor;
    const char* text;
};
constexpr TransferSpeed kTransferSpeeds[] = {
    {1, "115,200"},
    {2, "57,600"},
    {4, "28,800"},
    {6, "19,200"},
};
constexpr int kTransferSpeedCount = sizeof kTransferSpeeds / sizeof kTransferSpeeds[0];

// The text of a divisor, or nullptr when it is no transfer speed.
constexpr const char* transfer_speed_text(int16_t divisor) {
    for (const TransferSpeed& speed : kTransferSpeeds) {
        if (speed.divisor == divisor) return speed.text;
    }
    return nullptr;
}

// What a block exchange accepts from the other side: the divisors and the
// methods the settings offer, and nothing else.
constexpr bool transfer_divisor_allowed(int16_t divisor) {
    return transfer_speed_text(divisor) != nullptr;
}
constexpr bool transfer_method_allowed(int16_t method) {
    return method == kMethodNoSync || method == kMethodSync;
}

// Serial port 1..4, used when the port is next opened.
void set_link_port(int16_t port);
int16_t link_port();
// The divisor and method offered in every block exchange.
void set_transfer_settings(int16_t divisor, int16_t method);
int16_t transfer_divisor();
int16_t transfer_method();

// Port 1, the fastest speed, No Sync.
void reset_link_settings();
