// A port is this program's alone: a second opener is refused and told why,
// another program's lock is honoured, and the port is free again once the
// line lets it go. A pseudo-terminal stands in for the device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/serial_line.h"

namespace {

class SerialExclusive : public ::testing::Test {
protected:
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        path_ = ptsname(master_);
    }
    void TearDown() override { close(master_); }

    static std::string description(const pc::SerialLine& line, int* result = nullptr) {
        char text[200];
        const int r = line.describe(text, sizeof text);
        if (result) *result = r;
        return text;
    }

    int master_ = -1;
    std::string path_;
};

TEST_F(SerialExclusive, ASecondOpenerIsRefusedAsInUse) {
    host::HostSerialLine first(path_);
    ASSERT_TRUE(first.is_open());
    {
        const int probe = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        int exclusive = 0;
        if (probe >= 0) {  // a privileged opener gets past the exclusive mode
            EXPECT_EQ(ioctl(probe, TIOCGEXCL, &exclusive), 0);
            close(probe);
        } else {
            exclusive = errno == EBUSY;
        }
        EXPECT_TRUE(exclusive) << "the terminal is in exclusive mode";
    }
    int result = -1;
    EXPECT_EQ(description(first, &result), path_);
    EXPECT_EQ(result, 0);

    host::HostSerialLine second(path_);
    EXPECT_FALSE(second.is_open());
    EXPECT_EQ(description(second, &result), path_ + ": in use by another program");
    EXPECT_EQ(result, -1);

    // The first still works: a byte it sends reaches the far end.
    first.transmit(0x5A);
    uint8_t got = 0;
    for (int i = 0; i < 1000 && read(master_, &got, 1) != 1; ++i) usleep(1000);
    EXPECT_EQ(got, 0x5A);
}

TEST_F(SerialExclusive, AnotherProgramsLockIsHonoured) {
    const int other = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    {
        host::HostSerialLine line(path_);
        EXPECT_FALSE(line.is_open());
        EXPECT_EQ(description(line), path_ + ": in use by another program");
    }
    close(other);
    host::HostSerialLine line(path_);
    EXPECT_TRUE(line.is_open()) << description(line);
}

// Closing gives the port back whole: not exclusive, not locked.
TEST_F(SerialExclusive, ThePortIsFreeAgainOnceTheLineCloses) {
    { host::HostSerialLine first(path_); ASSERT_TRUE(first.is_open()); }
    const int other = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0) << "the exclusive mode was left on";
    int exclusive = -1;
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
    host::HostSerialLine again(path_);
    EXPECT_TRUE(again.is_open()) << description(again);
}

TEST(SerialDescription, APathThatDoesNotExistIsWaitedFor) {
    host::HostSerialLine line("/no/such/zanthir/ttyUSB0");
    EXPECT_FALSE(line.is_open());
    char text[200];
    EXPECT_EQ(line.describe(text, sizeof text), -1);
    EXPECT_STREQ(text, "/no/such/zanthir/ttyUSB0: not present (waiting for it)");
}

}  // namespace
