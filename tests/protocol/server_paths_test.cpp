// Paths received over the link stay inside this machine's drives: a path
// that would climb out is refused as a path that cannot be opened, created
// or found is refused, and nothing outside the drive is read or changed.
#include <gtest/gtest.h>

#include <functional>

#include "link_fixture.h"

namespace exchangetest {
namespace {

const Bytes kTrailerLine = bytes("\x16\x1a\x1a\r\n");
const char kSecret[] = "outside the drive";

// One climbing path per request type. The request is injected as it stands, so print_file and the
// two copies carry their first path in it; the script then adds the rest of the dialogue with its
// expected answers.
struct ClimbCase {
    const char* name;
    Bytes request;
    std::function<void(test::ScriptedLine&)> script;
};

class ClimbingPaths : public LinkTest, public ::testing::WithParamInterface<ClimbCase> {
protected:
    // LinkTest::SetUp is not called here: start is given the subfolder instead, while c_ stays on
    // the parent, so the test can look at both sides of the drive's root.
    void SetUp() override {
        // C: is the folder DRIVE; its neighbours must stay untouched.
        c_.file("SECRET.TXT", kSecret).dir("SUBDIR").dir("DRIVE/DIR").file("DRIVE/IN.TXT", "in");
        start(c_.host_path("DRIVE"));
    }
};

// The answers alone do not prove a refusal, since erase expects ACK ACK, so the disk, the printer
// and the sent bytes are checked as well.
TEST_P(ClimbingPaths, RefusedAndNothingOutsideTouched) {
    peer().inject(GetParam().request);
    GetParam().script(peer());
    serve();
    expect_in_step();
    // A stray NEW.TXT, OUT.TXT or NEWDIR would show up in this list, and a removed SUBDIR would be
    // missing from it.
    EXPECT_EQ(c_.names(), (std::vector<std::string>{"DRIVE", "SECRET.TXT", "SUBDIR"}));
    EXPECT_EQ(c_.contents("SECRET.TXT"), kSecret);
    // Catches a COPY.TXT made inside the drive from the outside source.
    EXPECT_EQ(c_.names("DRIVE"), (std::vector<std::string>{"DIR", "IN.TXT"}));
    EXPECT_TRUE(pc_->printer().printed.empty());
    // Built from the whole byte range, so a zero byte among the control bytes does not cut the
    // search short.
    const std::string sent(peer().sent().begin(), peer().sent().end());
    EXPECT_EQ(sent.find(kSecret), std::string::npos);
}

// For requests that send their path only after the first ACK.
void path_then(test::ScriptedLine& peer, const char* path, const Bytes& answer) {
    peer.expect(one(ACK)).reply(line(path)).expect(answer);
}

INSTANTIATE_TEST_SUITE_P(
    Server, ClimbingPaths,
    ::testing::Values(
        ClimbCase{"put_new_file", bytes("\x1b?g"),
                  [](test::ScriptedLine& p) { path_then(p, "C:/../NEW.TXT", one(NAK)); }},
        ClimbCase{"put_over_file", bytes("\x1b?g"),
                  [](test::ScriptedLine& p) { path_then(p, "C:\\..\\SECRET.TXT", one(NAK)); }},
        // Accepted as any path is, then the file does not open: an empty stream.
        ClimbCase{"get_file", bytes("\x1b?G"),
                  [](test::ScriptedLine& p) {
                      path_then(p, "C:/DIR/../../SECRET.TXT", one(ACK) + line("C:/DIR/../../SECRET.TXT"));
                      p.reply(one(ACK)).expect(Bytes{SYN, SUB} + bytes("\x16\x1a\x1a\x16\x1a\x1a\r\n"));
                  }},
        ClimbCase{"get_print_data", bytes("\x1b?a"),
                  [](test::ScriptedLine& p) {
                      path_then(p, "C:/../SECRET.TXT", one(ACK) + Bytes{SYN, SUB} + kTrailerLine);
                  }},
        // The checked requests take their paths as the plain ones do.
        ClimbCase{"put_new_file_checked", bytes("\x1b?h"),
                  [](test::ScriptedLine& p) { path_then(p, "C:/../NEW.TXT", one(NAK)); }},
        ClimbCase{"put_over_file_checked", bytes("\x1b?h"),
                  [](test::ScriptedLine& p) { path_then(p, "C:\\..\\SECRET.TXT", one(NAK)); }},
        ClimbCase{"get_file_checked", bytes("\x1b?H"),
                  [](test::ScriptedLine& p) {
                      path_then(p, "C:/DIR/../../SECRET.TXT", one(ACK) + line("C:/DIR/../../SECRET.TXT"));
                      p.reply(one(ACK)).expect(Bytes{SYN, SUB} + bytes("\x16\x1a\x1a\x16\x1a\x1a\r\n"));
                  }},
        ClimbCase{"get_print_data_checked", bytes("\x1b?i"),
                  [](test::ScriptedLine& p) {
                      path_then(p, "C:/../SECRET.TXT", one(ACK) + Bytes{SYN, SUB} + kTrailerLine);
                  }},
        ClimbCase{"print_file", bytes("\x1b?d") + line("../SECRET.TXT"),
                  [](test::ScriptedLine& p) { p.expect(one(ACK) + kTrailerLine); }},
        ClimbCase{"copy_from_outside", bytes("\x1b?e") + line("C:/../SECRET.TXT"),
                  [](test::ScriptedLine& p) {
                      p.expect(one(ACK)).reply(line("C:/COPY.TXT")).expect(one(ACK) + bytes("\r\n"));
                  }},
        ClimbCase{"copy_to_outside", bytes("\x1b?e") + line("C:/IN.TXT"),
                  [](test::ScriptedLine& p) {
                      p.expect(one(ACK)).reply(line("C:/../OUT.TXT")).expect(one(ACK) + bytes("\r\n"));
                  }},
        ClimbCase{"erase", bytes("\x1b?f"),
                  [](test::ScriptedLine& p) { path_then(p, "C:/../SECRET.TXT", Bytes{ACK, ACK}); }},
        ClimbCase{"make_dir", bytes("\x1b?N"),
                  [](test::ScriptedLine& p) { path_then(p, "C:/../NEWDIR", Bytes{ACK, NAK}); }},
        ClimbCase{"remove_dir", bytes("\x1b?F"),
                  [](test::ScriptedLine& p) { path_then(p, "C:/../SUBDIR", Bytes{ACK, NAK}); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace exchangetest
