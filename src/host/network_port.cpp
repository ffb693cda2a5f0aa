/*
 * Turns the text of a network port into a listen flag, a host and a port number. A prefix test
 * tells whether a text is of this kind; the parser then cuts the prefix off, splits the rest into
 * host and port text and range-checks the number. The prefix test has to come first, because the
 * parser takes whatever does not begin with the listen prefix for a connect text.
 */
#include "host/network_port.h"

#include <cctype>

namespace host {

namespace {

constexpr const char* kConnectPrefix = "tcp:";
constexpr const char* kListenPrefix = "listen:";
constexpr const char* kLoopback = "127.0.0.1";

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A decimal port number from 1 to 65535, or -1.
int port_number(const std::string& digits) {
    // Five digits at most keep the sum small: 99999 is the largest it can reach, and the range
    // check below refuses it.
    if (digits.empty() || digits.size() > 5) return -1;
    int value = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535 ? value : -1;
}

// "HOST:PORT" or "[V6]:PORT" into host and port text; -1 when there is no
// port part.
int split_host(const std::string& rest, std::string& host, std::string& port) {
    if (!rest.empty() && rest[0] == '[') {
        const size_t close = rest.find(']');
        if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':') return -1;
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
        return 0;
    }
    // The last colon splits, so "::1:5000" without brackets still gives host "::1" and port
    // "5000".
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos) return -1;
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
    return 0;
}

}  // namespace

bool is_network_port(const std::string& text) {
    return starts_with(text, kConnectPrefix) || starts_with(text, kListenPrefix);
}

int parse_network_port(const std::string& text, NetworkPort& port, std::string& error) {
    port = NetworkPort{};
    port.listen = starts_with(text, kListenPrefix);
    // 7 and 4 are the prefix lengths; substr throws on a text shorter than that.
    const std::string rest = text.substr(port.listen ? 7 : 4);
    std::string host, number;
    if (port.listen && rest.find(':') == std::string::npos) {
        host = kLoopback;
        number = rest;
    } else if (split_host(rest, host, number) != 0 || host.empty()) {
        error = "'" + text + "' wants " + (port.listen ? "listen:PORT or listen:ADDR:PORT" : "tcp:HOST:PORT");
        return -1;
    }
    const int value = port_number(number);
    if (value < 0) {
        error = "'" + text + "': the port must be a number from 1 to 65535";
        return -1;
    }
    port.host = host;
    port.port = static_cast<uint16_t>(value);
    return 0;
}

}  // namespace host
