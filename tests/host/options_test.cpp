// The host options: what each form sets, and the clear refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/options.h"

namespace {

// Builds command lines in memory, parses them and checks the resulting options or the refusal. The
// helper parse bundles the return code, options and error text, so each test can look at whichever
// it needs. Accepted lines return 0 and refused ones -1 with a reason.
struct Parsed {
    int result;
    host::HostOptions options;
    std::string error;
};

// Takes the arguments without the program name and puts one in front, as argv[0]. The pointers are
// gathered only after that insert, because it may move the strings, and they stay valid until the
// function returns since args is its own copy.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "zanthir");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    Parsed p;
    p.result = host::parse_options(static_cast<int>(argv.size()), argv.data(), p.options, p.error);
    return p;
}

TEST(HostOptions, NoArgumentsMeansHostPortsAndDefaultDrive) {
    Parsed p = parse({});
    ASSERT_EQ(p.result, 0);
    EXPECT_FALSE(p.options.ports_given);
    EXPECT_TRUE(p.options.drives.empty());
    EXPECT_TRUE(p.options.printer.empty());
    EXPECT_FALSE(p.options.mono);
}

TEST(HostOptions, PortsDrivesPrinterAndMono) {
    const std::string dir = std::filesystem::temp_directory_path().string();
    Parsed p = parse({"--com2", "/dev/a", "--com4=/dev/b", "--drive", "d=" + dir, "--drive=E=" + dir,
                      "--printer", "|lp -o raw", "--mono"});
    ASSERT_EQ(p.result, 0) << p.error;
    EXPECT_TRUE(p.options.ports_given);
    EXPECT_EQ(p.options.ports[0].kind, host::PortKind::kNone);
    EXPECT_EQ(p.options.ports[1].kind, host::PortKind::kDevice);
    EXPECT_EQ(p.options.ports[1].text, "/dev/a");
    EXPECT_EQ(p.options.ports[3].kind, host::PortKind::kDevice);
    EXPECT_EQ(p.options.ports[3].text, "/dev/b");
    ASSERT_EQ(p.options.drives.size(), 2u);
    EXPECT_EQ(p.options.drives[0].letter, 'D');
    EXPECT_EQ(p.options.drives[1].letter, 'E');
    EXPECT_EQ(p.options.drives[1].directory, dir);
    EXPECT_EQ(p.options.printer, "|lp -o raw");
    EXPECT_TRUE(p.options.mono);
}

TEST(HostOptions, HelpAndVersion) {
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
}

struct Refusal {
    std::vector<std::string> args;
    const char* reason;
};

class HostOptionsRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(HostOptionsRefused, WithAReason) {
    Parsed p = parse(GetParam().args);
    EXPECT_EQ(p.result, -1);
    // Looks for a fragment, so a row need only give the part of the message that matters.
    EXPECT_NE(p.error.find(GetParam().reason), std::string::npos) << p.error;
}

// Drive letters are compared without regard to case, so C and c count as the same drive given
// twice. Bad network ports are refused already here, with the option name put before the port's
// own reason.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostOptionsRefused,
    ::testing::Values(Refusal{{"--frobnicate"}, "unknown option"}, Refusal{{"--com5", "/dev/x"}, "unknown option"},
                      Refusal{{"--com1"}, "--com1 wants a device path"},
                      Refusal{{"--drive", "C:/tmp"}, "L=DIR"}, Refusal{{"--drive", "C="}, "L=DIR"},
                      Refusal{{"--drive", "C=/no/such/dir/at/all"}, "does not exist"},
                      Refusal{{"--drive", "C=/tmp", "--drive", "c=/tmp"}, "given twice"},
                      Refusal{{"--printer"}, "--printer wants"}, Refusal{{"--printer", "|"}, "--printer wants"},
                      Refusal{{"extra"}, "unknown option"},
                      Refusal{{"--com2", "tcp:localhost"}, "--com2 'tcp:localhost' wants tcp:HOST:PORT"},
                      Refusal{{"--com1", "listen:99999"}, "--com1 'listen:99999': the port must be a number"},
                      Refusal{{"--trace"}, "--trace wants a file path"},
                      Refusal{{"--trace="}, "--trace wants a file path"}));

// A network port is read once into its kind and address, its text kept as
// given; the trace file too.
TEST(HostOptions, NetworkPortsAndTrace) {
    Parsed p = parse({"--com1", "listen:5000", "--com2=tcp:[::1]:23", "--trace", "/tmp/wire.trace"});
    ASSERT_EQ(p.result, 0) << p.error;
    EXPECT_EQ(p.options.ports[0].text, "listen:5000");
    EXPECT_EQ(p.options.ports[0].kind, host::PortKind::kListen);
    EXPECT_EQ(p.options.ports[0].network.host, "127.0.0.1");
    EXPECT_EQ(p.options.ports[0].network.port, 5000);
    EXPECT_EQ(p.options.ports[1].text, "tcp:[::1]:23");
    EXPECT_EQ(p.options.ports[1].kind, host::PortKind::kConnect);
    EXPECT_EQ(p.options.ports[1].network.host, "::1");
    EXPECT_EQ(p.options.ports[1].network.port, 23);
    EXPECT_EQ(p.options.trace, "/tmp/wire.trace");
}

}  // namespace
