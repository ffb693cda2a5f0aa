// Port discovery on a made-up host tree: on-board UARTs that answer, by
// number, then USB adapters by stable name; four at most, each device once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/serial_ports.h"

namespace {

namespace fs = std::filesystem;

struct HostTree {
    std::vector<std::pair<std::string, int>> uarts;             // ttyS name, sysfs type
    std::vector<std::string> nodes;                             // other /dev nodes
    std::vector<std::pair<std::string, std::string>> by_id;     // name, target
    std::vector<std::string> expected;                          // below /dev
};

class SerialPorts : public ::testing::TestWithParam<HostTree> {
protected:
    void SetUp() override {
        char templ[] = "/tmp/zanthir-ports-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root = templ;
        fs::create_directories(root + "/dev");
        fs::create_directories(root + "/sys/class/tty");
    }
    void TearDown() override { fs::remove_all(root); }
    std::string root;
};

TEST_P(SerialPorts, StableOrder) {
    const HostTree& t = GetParam();
    for (const auto& [name, type] : t.uarts) {
        std::ofstream(root + "/dev/" + name) << "";
        fs::create_directories(root + "/sys/class/tty/" + name);
        std::ofstream(root + "/sys/class/tty/" + name + "/type") << type << "\n";
    }
    for (const auto& name : t.nodes) std::ofstream(root + "/dev/" + name) << "";
    if (!t.by_id.empty()) fs::create_directories(root + "/dev/serial/by-id");
    for (const auto& [name, target] : t.by_id) fs::create_symlink(target, root + "/dev/serial/by-id/" + name);

    std::vector<std::string> expected;
    for (const auto& e : t.expected) expected.push_back(root + "/dev/" + e);
    EXPECT_EQ(host::discover_serial_ports(root), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, SerialPorts,
    ::testing::Values(
        // ttyS1 has no UART behind it; ttyS10 comes after ttyS2; the fifth port is left out.
        HostTree{{{"ttyS10", 4}, {"ttyS1", 0}, {"ttyS0", 4}, {"ttyS2", 1}},
                 {"ttyUSB0", "ttyUSB1"},
                 {{"usb-Zeta_Serial-if00", "../../ttyUSB0"}, {"usb-Alpha_Serial-if00", "../../ttyUSB1"}},
                 {"ttyS0", "ttyS2", "ttyS10", "serial/by-id/usb-Alpha_Serial-if00"}},
        // The same adapter under two names counts once.
        HostTree{{},
                 {"ttyUSB0", "ttyACM0"},
                 {{"usb-A-if00", "../../ttyUSB0"}, {"usb-A-if00-port0", "../../ttyUSB0"}, {"usb-B", "../../ttyACM0"}},
                 {"serial/by-id/usb-A-if00", "serial/by-id/usb-B"}},
        // Without the by-id folder: USB adapters, then modems, by number.
        HostTree{{{"ttyS0", 0}}, {"ttyACM0", "ttyUSB10", "ttyUSB2", "ttyUSBx"}, {}, {"ttyUSB2", "ttyUSB10", "ttyACM0"}},
        HostTree{{}, {}, {}, {}}));

}  // namespace
