#include "host/port_lines.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host/cable_end_line.h"
#include "host/network_line.h"
#include "host/serial_line.h"
#include "host/serial_ports.h"

namespace host {

std::unique_ptr<pc::SerialLine> open_port_line(const PortAddress& port, std::string* error) {
    switch (port.kind) {
    case PortKind::kNone:
        return nullptr;
    case PortKind::kDevice:
        return std::make_unique<CableEndLine>(std::make_unique<HostSerialLine>(port.text));
    case PortKind::kConnect:
    case PortKind::kListen:
        return open_network_line(port.network, port.text, error);
    }
    return nullptr;
}

int open_port_lines(const PortAddress (&given)[4], bool ports_given, std::unique_ptr<pc::SerialLine> (&lines)[4],
                    bool (&unlisted)[4], std::string* error) {
    PortAddress ports[4];
    if (ports_given) {
        for (int i = 0; i < 4; ++i) ports[i] = given[i];
    } else {
        const std::vector<std::string> found = discover_serial_ports();
        for (size_t i = 0; i < found.size() && i < 4; ++i) ports[i] = device_port(found[i]);
    }
    for (int i = 0; i < 4; ++i) {
        unlisted[i] = ports[i].kind == PortKind::kDevice && access(ports[i].text.c_str(), F_OK) != 0 && errno == ENOENT;
        std::string reason;
        lines[i] = open_port_line(ports[i], &reason);
        if (!lines[i] && ports[i].kind != PortKind::kNone) {
            if (error) *error = "COM" + std::to_string(i + 1) + " " + reason;
            return -1;
        }
    }
    return 0;
}

std::unique_ptr<pc::SerialLine> open_serial_line(const std::string& text) {
    PortAddress port;
    std::string error;
    std::unique_ptr<pc::SerialLine> line;
    if (parse_port(text, port, error) == 0) line = open_port_line(port, &error);
    if (!line) line = std::make_unique<IdleSerialLine>();
    return line;
}

}  // namespace host
