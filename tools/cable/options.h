// The cable's command line: zanthir-cable A B [--noise P] [--seed N] [--delay MS]
// [--no-read-count], or --help, or --version
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct CableOptions {
    std::string path_a;
    std::string path_b;
    double noise = 0.0;       // probability that a bit is flipped
    uint64_t seed = 0;
    bool seed_given = false;
    int64_t delay_ms = 0;     // one-way, after a byte's wire time
    bool read_count = true;   // each end told how much the cable has read of it
    bool help = false;
    bool version = false;
};

// 0, or -1 with a one-line reason in error.
int parse_cable_options(int argc, const char* const* argv, CableOptions& options, std::string& error);
void print_cable_usage(std::FILE* out);
