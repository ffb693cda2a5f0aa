// The log line of a served request: name, path(s), bytes and outcome, with
// what a received path may carry made harmless for the terminal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cli/request_log.h"

namespace {

RequestReport report(int letter, const char* path, const char* second, uint32_t bytes, RequestOutcome outcome) {
    RequestReport r{};
    r.letter = letter;
    std::strncpy(r.path, path, sizeof r.path - 1);
    std::strncpy(r.second, second, sizeof r.second - 1);
    r.bytes = bytes;
    r.outcome = outcome;
    return r;
}

std::string line_of(const RequestReport& r, int size = 320) {
    char out[320];
    format_request_line(r, "2027-01-02 20:51:07", out, size);
    return out;
}

struct LogCase {
    const char* name;
    RequestReport report;
    const char* line;
};

class RequestLogLine : public ::testing::TestWithParam<LogCase> {};

TEST_P(RequestLogLine, NamesTheRequestItsPathBytesAndOutcome) {
    EXPECT_EQ(line_of(GetParam().report), std::string("2027-01-02 20:51:07 ") + GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RequestLogLine,
    ::testing::Values(
        LogCase{"put", report('g', "C:/DOCS/A.TXT", "", 1024, RequestOutcome::kDone), "put C:/DOCS/A.TXT 1024 bytes done"},
        LogCase{"put_refused", report('g', "Q:/X.TXT", "", 0, RequestOutcome::kRefused), "put Q:/X.TXT 0 bytes refused"},
        LogCase{"get_abandoned", report('G', "C:/BIG.BIN", "", 65536, RequestOutcome::kAbandoned),
                "get C:/BIG.BIN 65536 bytes abandoned"},
        // A copy names both ends; a listing its pattern, not the directory text.
        LogCase{"copy", report('e', "C:/A.TXT", "D:/B.TXT", 0, RequestOutcome::kFailed), "copy C:/A.TXT -> D:/B.TXT 0 bytes failed"},
        LogCase{"list", report('O', "C:/DOCS", "C:/DOCS/*.*", 0, RequestOutcome::kDone), "list C:/DOCS/*.* 0 bytes done"},
        LogCase{"tree", report('b', "C:", "", 0, RequestOutcome::kDone), "tree C: 0 bytes done"},
        LogCase{"quit", report('I', "", "", 0, RequestOutcome::kDone), "quit - 0 bytes done"},
        LogCase{"unknown", report('z', "", "", 0, RequestOutcome::kDone), "unknown - 0 bytes done"},
        // The checked requests between two Zanthirs read as the plain ones.
        LogCase{"put_checked", report('h', "C:/A.TXT", "", 5, RequestOutcome::kDone), "put C:/A.TXT 5 bytes done"},
        LogCase{"get_checked", report('H', "C:/A.TXT", "", 5, RequestOutcome::kDone), "get C:/A.TXT 5 bytes done"},
        LogCase{"get_print_checked", report('i', "C:/A.TXT", "", 5, RequestOutcome::kDone),
                "get-print C:/A.TXT 5 bytes done"},
        LogCase{"print_checked", report('j', "", "", 5, RequestOutcome::kDone), "print - 5 bytes done"},
        // A train of files cut short; each of its files is told as a put.
        LogCase{"put_files_abandoned", report('k', "", "", 2048, RequestOutcome::kAbandoned),
                "put-files - 2048 bytes abandoned"},
        // Control bytes, blanks and backslashes of a received path are written out.
        LogCase{"escaped", report('f', "C:\\A B\x1b[2J", "", 0, RequestOutcome::kDone),
                "erase C:\\\\A\\x20B\\x1B[2J 0 bytes done"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestLogLine, StaysWithinTheBuffer) {
    char out[16];
    std::memset(out, 'x', sizeof out);
    format_request_line(report('g', "C:/VERYLONG/PATH.TXT", "", 1, RequestOutcome::kDone), "2027-01-02 20:51:07", out,
                        sizeof out);
    EXPECT_EQ(std::string(out), "2027-01-02 20:5");
}

}  // namespace
