// The progress of a one-shot command's file transfer on standard error
// when that is a terminal: the file, the bytes, the rate, the time left and
// a bar, redrawn at most ten times a second on one line.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "link/exchange_report.h"

// The line for a transfer of total bytes, done of them after seconds
// (without a rate or time left before a tenth of a second has passed), at
// most 79 characters.
std::string progress_line(const char* name, uint32_t done, uint32_t total, double seconds);

class TerminalProgress : public ExchangeReport {
public:
    void transfer_began(TransferDirection direction, const char* name, const char* size) override;
    void transfer_total(uint32_t total) override;
    // The line taken away, so that the next text starts on a clean line.
    void clear();

private:
    void draw(bool forced);

    std::string name_;
    uint32_t size_ = 0;
    uint32_t done_ = 0;
    bool shown_ = false;
    std::chrono::steady_clock::time_point began_{};
    std::chrono::steady_clock::time_point drawn_{};
};
