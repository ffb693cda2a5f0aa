// A COM port carried over TCP instead of a serial device: "tcp:HOST:PORT"
// connects to HOST, "listen:PORT" waits for one connection on the loopback
// address and "listen:ADDR:PORT" on ADDR. An IPv6 address goes in brackets
// ("tcp:[::1]:5000").
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct NetworkPort {
    bool listen = false;
    std::string host;  // a name or a numeric address, without brackets
    uint16_t port = 0;
};

// True when the text names a network port (begins with "tcp:" or
// "listen:"), valid or not.
bool is_network_port(const std::string& text);

// Reads the text into port. Returns 0, or -1 with a one-line reason.
int parse_network_port(const std::string& text, NetworkPort& port, std::string& error);

}  // namespace host
