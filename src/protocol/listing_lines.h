// The line-level steps of the listing exchange (BEL, groups of lines in
// NAK lock-step, a trailing group and the end-of-listing line), shared by
// its senders and receivers. Every wait here is the in-listing wait of 180
// ticks, except the wait for BEL.
#pragma once

#include <cstdint>

constexpr uint8_t BEL = 0x07;

// The sender: BEL, then the receiver's first NAK. -1 when none came.
int start_listing();

// The sender: one link line, then the receiver's answer (not looked at).
// -1 when no answer came.
int send_listing_line(const char* text);
// The end-of-listing line: ACK three times, then CR LF, each byte paced.
void send_listing_end();

enum ListingLine { kListingSilent = -1, kListingText = 0, kListingEnd = 1 };
// The receiver: NAK, then one line into buffer (cut to size - 1 bytes, the
// rest read up to the CR so the stream stays in step). kListingEnd when its
// first byte is ACK.
ListingLine ask_listing_line(char* buffer, int size);
// Drops bytes until BEL, without a time limit: 0, or -1 when the other
// machine had already fallen silent and still sent no BEL.
int wait_for_listing_start();
// The value of the line's leading decimal digits after an optional minus
// sign (0 for none), in 32 bits.
int32_t listing_number(const char* text);
