#include "host/port_address.h"

namespace host {

int parse_port(const std::string& text, PortAddress& address, std::string& error) {
    address = PortAddress{};
    if (text.empty()) {
        error = "wants a device path";
        return -1;
    }
    address.text = text;
    if (!is_network_port(text)) {
        address.kind = PortKind::kDevice;
        return 0;
    }
    if (parse_network_port(text, address.network, error) != 0) return -1;
    address.kind = address.network.listen ? PortKind::kListen : PortKind::kConnect;
    return 0;
}

PortAddress device_port(const std::string& path) {
    PortAddress address;
    address.kind = path.empty() ? PortKind::kNone : PortKind::kDevice;
    address.text = path;
    return address;
}

}  // namespace host
