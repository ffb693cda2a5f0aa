#include "host/port_spec.h"

namespace host {

int parse_port(const std::string& text, PortSpec& spec, std::string& error) {
    spec = PortSpec{};
    if (text.empty()) {
        error = "wants a device path";
        return -1;
    }
    spec.text = text;
    if (!is_network_port(text)) {
        spec.kind = PortKind::kDevice;
        return 0;
    }
    if (parse_network_port(text, spec.network, error) != 0) return -1;
    spec.kind = spec.network.listen ? PortKind::kListen : PortKind::kConnect;
    return 0;
}

PortSpec device_port(const std::string& path) {
    PortSpec spec;
    spec.kind = path.empty() ? PortKind::kNone : PortKind::kDevice;
    spec.text = path;
    return spec;
}

}  // namespace host
