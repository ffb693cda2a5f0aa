// What a user is told about a port that cannot be used: its device and a
// reason to act on, for each way an open or a lock fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/port_problems.h"

namespace {

// Passes errno values to port_description and compares the text it writes into the caller's
// buffer. The table covers the failures that have wording of their own and one that falls back to
// the system's message. Two more tests cover a port without an error and a buffer too small for
// the text.
struct ProblemCase {
    const char* name;
    int error;
    const char* text;
};

class PortProblem : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(PortProblem, DescribesTheDeviceAndTheReason) {
    const ProblemCase& c = GetParam();
    char text[120];
    host::port_description("/dev/ttyUSB0", c.error, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string("/dev/ttyUSB0: ") + c.text);
    EXPECT_EQ("COM1 " + std::string(text), std::string("COM1 /dev/ttyUSB0: ") + c.text);
}

// Several errors share one text because the user's remedy is the same, as with ENOENT, ENODEV and
// ENXIO. EIO has no special wording, so its expected text is taken from strerror.
INSTANTIATE_TEST_SUITE_P(
    Errors, PortProblem,
    ::testing::Values(ProblemCase{"absent", ENOENT, "not present (waiting for it)"},
                      ProblemCase{"no_device", ENODEV, "not present (waiting for it)"},
                      ProblemCase{"gone", ENXIO, "not present (waiting for it)"},
                      ProblemCase{"refused", EACCES, "Permission denied (is your user in the dialout group?)"},
                      ProblemCase{"not_permitted", EPERM, "Permission denied (is your user in the dialout group?)"},
                      ProblemCase{"exclusive", EBUSY, "in use by another program"},
                      ProblemCase{"locked", EWOULDBLOCK, "in use by another program"},
                      ProblemCase{"no_terminal", ENOTTY, "not a terminal device"},
                      ProblemCase{"other", EIO, std::strerror(EIO)}),
    [](const auto& info) { return std::string(info.param.name); });

// Error 0 means no problem, so neither a colon nor a reason follows the path.
TEST(PortDescription, AUsablePortIsItsDeviceAlone) {
    char text[64];
    host::port_description("/dev/ttyS0", 0, text, sizeof text);
    EXPECT_STREQ(text, "/dev/ttyS0");
}

// 12 bytes hold 11 characters and the terminator, and "/dev/serial" is exactly 11 long.
TEST(PortDescription, IsCutToTheBuffer) {
    char text[12];
    host::port_description("/dev/serial/by-id/usb-adapter", EBUSY, text, sizeof text);
    EXPECT_STREQ(text, "/dev/serial");
}

}  // namespace
