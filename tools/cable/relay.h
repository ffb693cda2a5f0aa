// The cable's loop: reads what each end sends, carries it across its
// direction in real time and writes it to the other end; holds a sender back
// while much waits for the wire. Sleeps in poll when nothing is on its way.
#pragma once

#include <signal.h>

#include <cstdint>
#include <string>

#include "direction.h"
#include "noise.h"
#include "pty_link.h"

class Relay {
public:
    // More than this many bytes waiting in one direction hold its writer
    // back, as a serial port's write blocks; it goes on once 512 of them
    // have left, as a serial driver wakes its writer when room is made.
    static constexpr size_t kHoldAbove = 4096;
    static constexpr size_t kReleaseAt = kHoldAbove - 512;
    // While several bytes stream, arrivals are handed on together at most
    // this often; a lone byte arrives on its time.
    static constexpr int64_t kBatchNs = 1000000;

    // read_count: publish how much of each end's bytes has been read.
    Relay(PtyLink& a, PtyLink& b, int64_t delay_ns, Noise& noise, bool read_count = true);

    // Runs until *stop is set by a signal, which only wait_mask lets in
    // (during the wait). 0, or -1 with a reason in error.
    int run(const volatile sig_atomic_t* stop, const sigset_t* wait_mask, std::string& error);

    // Direction 0 carries A to B, direction 1 B to A.
    const Direction& direction(int index) const { return directions_[index]; }

private:
    void hand_on(int index, int64_t now);
    void update_hold(int index);
    int read_end(int index, std::string& error);
    int64_t next_wake(int64_t now) const;

    PtyLink* ends_[2];
    Direction directions_[2];
    bool held_[2] = {false, false};
    uint32_t read_counts_[2] = {0, 0};  // bytes read from each end, as published
    Noise& noise_;
    bool read_count_;
};
