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

// The kernel's console and ports other processes hold are never offered;
// the ports after them move up.
class SerialPortsTaken : public SerialPorts {
protected:
    void make_uart(const std::string& name) {
        std::ofstream(root + "/dev/" + name) << "";
        fs::create_directories(root + "/sys/class/tty/" + name);
        std::ofstream(root + "/sys/class/tty/" + name + "/type") << 4 << "\n";
    }
    void make_adapter(const std::string& node, const std::string& id) {
        std::ofstream(root + "/dev/" + node) << "";
        fs::create_directories(root + "/dev/serial/by-id");
        fs::create_symlink("../../" + node, root + "/dev/serial/by-id/" + id);
    }
    // Process pid has the file open as descriptor fd.
    void hold(const std::string& pid, int fd, const std::string& path) {
        fs::create_directories(root + "/proc/" + pid + "/fd");
        fs::create_symlink(path, root + "/proc/" + pid + "/fd/" + std::to_string(fd));
    }
    std::vector<std::string> under_dev(const std::vector<std::string>& names) {
        std::vector<std::string> paths;
        for (const auto& n : names) paths.push_back(root + "/dev/" + n);
        return paths;
    }
};

TEST_F(SerialPortsTaken, TheConsoleNamedBySysfsIsLeftOut) {
    for (const char* n : {"ttyS0", "ttyS1", "ttyS2"}) make_uart(n);
    fs::create_directories(root + "/sys/class/tty/console");
    std::ofstream(root + "/sys/class/tty/console/active") << "tty0 ttyS1\n";
    EXPECT_EQ(host::discover_serial_ports(root), under_dev({"ttyS0", "ttyS2"}));
}

TEST_F(SerialPortsTaken, ConsolesOnTheKernelCommandLineAreLeftOut) {
    for (const char* n : {"ttyS0", "ttyS1", "ttyS2", "ttyS3", "ttyS4"}) make_uart(n);
    make_adapter("ttyUSB0", "usb-Alpha-if00");
    fs::create_directories(root + "/proc");
    std::ofstream(root + "/proc/cmdline")
        << "BOOT_IMAGE=/vmlinuz root=/dev/sda1 console=tty0 console=ttyS0,115200n8 console=/dev/ttyUSB0 quiet\n";
    EXPECT_EQ(host::discover_serial_ports(root), under_dev({"ttyS1", "ttyS2", "ttyS3", "ttyS4"}));
}

TEST_F(SerialPortsTaken, APortAnotherProcessHoldsIsSkippedByAnyName) {
    for (const char* n : {"ttyS0", "ttyS1"}) make_uart(n);
    make_adapter("ttyUSB0", "usb-Alpha-if00");
    make_adapter("ttyUSB1", "usb-Beta-if00");
    hold("812", 0, "/dev/null");
    hold("812", 3, root + "/dev/ttyS0");
    hold("4400", 7, root + "/dev/ttyUSB0");  // the adapter under its kernel name
    std::ofstream(root + "/proc/version") << "";
    EXPECT_EQ(host::discover_serial_ports(root), under_dev({"ttyS1", "serial/by-id/usb-Beta-if00"}));
}

TEST_F(SerialPortsTaken, ThisProcessHoldingAPortDoesNotHideIt) {
    make_uart("ttyS0");
    hold(std::to_string(getpid()), 5, root + "/dev/ttyS0");
    EXPECT_EQ(host::discover_serial_ports(root), under_dev({"ttyS0"}));
}

}  // namespace
