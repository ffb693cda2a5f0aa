// The text of a network port: the forms that connect and listen, and the
// refusals an operator reads.
#include <gtest/gtest.h>

#include "host/network_port.h"
#include "host/port_address.h"

namespace {

// Runs port texts through parse_network_port and compares either the parsed fields or the exact
// refusal. Accepted rows expect a return of 0 and check direction, host and port; Refused rows
// expect -1 and check the message. A last test covers is_network_port, which tells such texts from
// device paths by how they begin.
struct Accepted {
    const char* text;
    bool listen;
    const char* host;
    uint16_t port;
};

class NetworkPortAccepted : public ::testing::TestWithParam<Accepted> {};

TEST_P(NetworkPortAccepted, GivesItsHostAndPort) {
    host::NetworkPort port;
    std::string error;
    // Fatal, since the fields below are only worth reading after a successful parse.
    ASSERT_EQ(host::parse_network_port(GetParam().text, port, error), 0) << error;
    EXPECT_EQ(port.listen, GetParam().listen);
    EXPECT_EQ(port.host, GetParam().host);
    EXPECT_EQ(port.port, GetParam().port);
}

// Brackets keep the colons of an IPv6 address apart from the one before the port, and are stripped
// from the host: [::1] gives ::1. Ports 1 and 65535 are the two ends of the accepted range.
INSTANTIATE_TEST_SUITE_P(
    Forms, NetworkPortAccepted,
    ::testing::Values(Accepted{"tcp:localhost:5000", false, "localhost", 5000},
                      Accepted{"tcp:192.168.1.20:23", false, "192.168.1.20", 23},
                      Accepted{"tcp:[::1]:65535", false, "::1", 65535},
                      Accepted{"listen:5000", true, "127.0.0.1", 5000},  // loopback unless told
                      Accepted{"listen:0.0.0.0:1", true, "0.0.0.0", 1},
                      Accepted{"listen:[::]:7000", true, "::", 7000}));

struct Refused {
    const char* text;
    const char* reason;
};

class NetworkPortRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(NetworkPortRefused, SaysWhatIsWrong) {
    host::NetworkPort port;
    std::string error;
    EXPECT_EQ(host::parse_network_port(GetParam().text, port, error), -1);
    EXPECT_EQ(error, GetParam().reason);
}

// Each message quotes the whole text as typed. A wrong shape is answered with the expected form, a
// bad number with the range: 0 and 65536 lie just outside it, and "listen:" counts as an empty
// number.
INSTANTIATE_TEST_SUITE_P(
    Forms, NetworkPortRefused,
    ::testing::Values(Refused{"tcp:localhost", "'tcp:localhost' wants tcp:HOST:PORT"},
                      Refused{"tcp::5000", "'tcp::5000' wants tcp:HOST:PORT"},
                      Refused{"tcp:[::1]5000", "'tcp:[::1]5000' wants tcp:HOST:PORT"},
                      Refused{"tcp:host:0", "'tcp:host:0': the port must be a number from 1 to 65535"},
                      Refused{"tcp:host:65536", "'tcp:host:65536': the port must be a number from 1 to 65535"},
                      Refused{"tcp:host:50x", "'tcp:host:50x': the port must be a number from 1 to 65535"},
                      Refused{"listen:", "'listen:': the port must be a number from 1 to 65535"},
                      Refused{"listen::5000", "'listen::5000' wants listen:PORT or listen:ADDR:PORT"}));

// The prefix must open the text, so "./tcp:x:1" is still a path.
TEST(NetworkPort, OnlyItsPrefixesNameANetworkPort) {
    EXPECT_TRUE(host::is_network_port("tcp:x:1"));
    EXPECT_TRUE(host::is_network_port("listen:1"));
    EXPECT_FALSE(host::is_network_port("/dev/ttyS0"));
    EXPECT_FALSE(host::is_network_port("./tcp:x:1"));
}

// A PORT text is read once into its kind: a device for anything but the two
// prefixes (even a path that merely contains one), the network forms with
// their address, nothing for an empty text.
TEST(PortAddress, EachTextGetsItsKind) {
    struct Case {
        const char* text;
        host::PortKind kind;
    };
    for (const Case& c : {Case{"/dev/ttyUSB0", host::PortKind::kDevice}, Case{"./tcp:x:1", host::PortKind::kDevice},
                          Case{"tcp:x:1", host::PortKind::kConnect}, Case{"listen:1", host::PortKind::kListen}}) {
        host::PortAddress address;
        std::string error;
        ASSERT_EQ(host::parse_port(c.text, address, error), 0) << c.text << ": " << error;
        EXPECT_EQ(address.kind, c.kind) << c.text;
        EXPECT_EQ(address.text, c.text);
    }
    host::PortAddress address;
    std::string error;
    EXPECT_EQ(host::parse_port("listen:1", address, error), 0);
    EXPECT_EQ(address.network.host, "127.0.0.1");
    EXPECT_EQ(address.network.port, 1);
    EXPECT_EQ(host::parse_port("tcp:x", address, error), -1);
    EXPECT_EQ(error, "'tcp:x' wants tcp:HOST:PORT");
    EXPECT_EQ(host::parse_port("", address, error), -1);
    EXPECT_EQ(address.kind, host::PortKind::kNone);
}

}  // namespace
