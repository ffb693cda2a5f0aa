// The host options that describe this virtual PC: its serial ports, drives,
// printer and screen.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "host/port_address.h"

namespace host {

struct DriveOption {
    char letter;          // 'A'..'Z'
    std::string directory;
};

struct HostOptions {
    bool ports_given = false;        // any --comN: exactly those ports exist
    PortAddress ports[4];               // per COM port, as given (kind kNone for none)
    std::vector<DriveOption> drives;  // in the order given
    std::string printer;             // PATH, or "|COMMAND"; "" for the default
    std::string trace;               // where the wire trace is appended; "" for none
    bool mono = false;
    bool plain = false;              // the original design's link with every peer
    bool help = false;
    bool version = false;
};

// Parses argv. Returns 0, or -1 with a one-line reason in error. Drive
// directories must exist.
int parse_options(int argc, const char* const* argv, HostOptions& options, std::string& error);
void print_usage(std::FILE* out);
// Where printed bytes go when --printer is not given.
std::string default_printer_path();
// Makes the directories that are to hold a file (as mkdir -p); 0 or -1.
int make_parent_directories(const std::string& file_path);

}  // namespace host
