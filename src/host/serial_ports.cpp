/*
 * Finds usable serial devices by narrowing one list in stages. On-board nodes behind which a UART
 * answers come first, then USB adapters, and a device reachable by two names enters once. Kernel
 * consoles are dropped next, then devices other processes hold, and only then is the list cut to
 * kMaxPorts, so a rejected device does not use up a place. The result is paths only; a device
 * opened for probing is closed again at once.
 */
#include "host/serial_ports.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "host/taken_ports.h"

namespace host {

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxPorts = 4;

// Device names that are prefix followed by a number, in numeric order.
struct Numbered {
    long number;
    std::string path;
};

// Accepts only the prefix followed by one to six digits, so stol gets neither an empty nor an
// oversized number. Sorting by value puts ttyS2 before ttyS10, which sorting as text would
// reverse. A folder that cannot be opened gives an empty list.
std::vector<std::string> numbered_nodes(const std::string& dir, const std::string& prefix) {
    std::vector<Numbered> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            continue;
        }
        found.push_back({std::stol(digits), entry.path().string()});
    }
    std::sort(found.begin(), found.end(), [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
    std::vector<std::string> paths;
    for (const auto& n : found) paths.push_back(n.path);
    return paths;
}

// The kernel names a UART's type in sysfs; 0 means nothing answered at that
// address. Without sysfs, the device itself is asked.
bool uart_answers(const std::string& sys_root, const std::string& device) {
    const std::string name = fs::path(device).filename().string();
    std::ifstream type(sys_root + "/class/tty/" + name + "/type");
    int value = 0;
    if (type && type >> value) return value != 0;
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the device from
    // becoming the process's controlling terminal.
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    serial_struct info{};
    const bool answers = ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    close(fd);
    return answers;
}

std::vector<std::string> usb_adapters(const std::string& dev_root) {
    std::vector<std::string> paths;
    std::error_code ec;
    const std::string by_id = dev_root + "/serial/by-id";
    // The folder's presence decides: numbered names are looked up only without it, never added to
    // the by-id ones.
    if (fs::is_directory(by_id, ec)) {
        for (const auto& entry : fs::directory_iterator(by_id, ec)) paths.push_back(entry.path().string());
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    paths = numbered_nodes(dev_root, "ttyUSB");
    for (auto& p : numbered_nodes(dev_root, "ttyACM")) paths.push_back(p);
    return paths;
}

// Every candidate in order, each device once (by what its name resolves to).
std::vector<std::string> candidates(const HostRoots& roots) {
    std::vector<std::string> ports;
    std::vector<std::string> devices;
    auto add = [&](const std::string& path) {
        std::error_code ec;
        fs::path device = fs::canonical(path, ec);
        // A by-id link and the ttyUSB0 node it points to resolve to the same key, so the path
        // added first wins. A path that cannot be resolved serves as its own key.
        const std::string key = ec ? path : device.string();
        if (std::find(devices.begin(), devices.end(), key) != devices.end()) return;
        devices.push_back(key);
        ports.push_back(path);
    };
    for (const auto& node : numbered_nodes(roots.dev, "ttyS")) {
        if (uart_answers(roots.sys, node)) add(node);
    }
    for (const auto& adapter : usb_adapters(roots.dev)) add(adapter);
    return ports;
}

bool is_console(const std::string& path, const std::vector<std::string>& consoles) {
    std::error_code ec;
    const fs::path device = fs::canonical(path, ec);
    // Console names are bare, such as ttyS0, so the link is resolved first and only the last
    // component is compared.
    const std::string name = (ec ? fs::path(path) : device).filename().string();
    return std::find(consoles.begin(), consoles.end(), name) != consoles.end();
}

}  // namespace

std::vector<std::string> discover_serial_ports(const HostRoots& roots) {
    const std::vector<std::string> consoles = kernel_console_names(roots.sys, roots.proc);
    std::vector<std::string> found;
    for (const auto& path : candidates(roots)) {
        if (!is_console(path, consoles)) found.push_back(path);
    }
    // held[i] belongs to found[i], so found must not change from here on. With five found and the
    // second held, the first, third, fourth and fifth are returned.
    const std::vector<bool> held = held_by_other_processes(found, roots.proc);
    std::vector<std::string> ports;
    for (size_t i = 0; i < found.size() && ports.size() < kMaxPorts; ++i) {
        if (!held[i]) ports.push_back(found[i]);
    }
    return ports;
}

std::vector<std::string> discover_serial_ports(const std::string& root) {
    if (root.empty()) return discover_serial_ports(HostRoots{});
    return discover_serial_ports(HostRoots{root + "/dev", root + "/sys", root + "/proc"});
}

}  // namespace host
