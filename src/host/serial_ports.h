// Which serial ports this host has, for COM1..COM4 when no --comN is given.
#pragma once

#include <string>
#include <vector>

namespace host {

// Where the host's device, sysfs and process trees are; a test gives its own.
struct HostRoots {
    std::string dev = "/dev";
    std::string sys = "/sys";
    std::string proc = "/proc";
};

// The host's serial devices in a stable order, at most four: the on-board
// UARTs (/dev/ttyS nodes behind which a UART answers), by number, then the
// USB adapters, through their stable names in /dev/serial/by-id (by name;
// without that folder /dev/ttyUSB* then /dev/ttyACM*, by number). Never the
// kernel's console, nor a device another process has open.
std::vector<std::string> discover_serial_ports(const HostRoots& roots);
// The same with root put before /dev, /sys and /proc; "" for the host.
std::vector<std::string> discover_serial_ports(const std::string& root = "");

}  // namespace host
