// What a COM port's PORT text names, read once: a device path, a TCP
// connection to make (tcp:HOST:PORT) or one to wait for (listen:[ADDR:]PORT).
#pragma once

#include <string>

#include "host/network_port.h"

namespace host {

enum class PortKind {
    kNone,     // no port
    kDevice,   // a serial device (or any terminal device) by its path
    kConnect,  // tcp:
    kListen,   // listen:
};

struct PortAddress {
    PortKind kind = PortKind::kNone;
    std::string text;     // as given: the device path, or the tcp:/listen: text
    NetworkPort network;  // kConnect and kListen: the address
};

// Reads a PORT text. 0, or -1 with a one-line reason (a tcp: or listen:
// text that is wrong; an empty text).
int parse_port(const std::string& text, PortAddress& address, std::string& error);

// A device found on the host (port discovery).
PortAddress device_port(const std::string& path);

}  // namespace host
