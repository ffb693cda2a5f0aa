// Which serial ports this host has, for COM1..COM4 when no --comN is given.
#pragma once

#include <string>
#include <vector>

namespace host {

// The host's serial devices in a stable order, at most four: the on-board
// UARTs (/dev/ttyS nodes behind which a UART answers), by number, then the
// USB adapters, through their stable names in /dev/serial/by-id (by name;
// without that folder /dev/ttyUSB* then /dev/ttyACM*, by number). root is
// put before /dev and /sys, for a test's own tree; "" for the host.
std::vector<std::string> discover_serial_ports(const std::string& root = "");

}  // namespace host
