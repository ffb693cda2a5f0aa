// Each request function against a scripted other machine: the exact bytes
// it sends for each way the other machine can answer, and the outcome it
// returns for it (done, refused, given up, silent).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "block_script.h"
#include "link_fixture.h"
#include "protocol/requests.h"

namespace exchangetest {
namespace {

// One step of the other machine: the bytes it waits for, then its answer
// (none: it falls silent there).
struct Step {
    Bytes awaited;
    Bytes answer;
};

struct RequestCase {
    const char* name;
    std::function<RequestResult()> request;
    std::vector<Step> script;
    Outcome outcome;
    Reason reason = Reason::kNone;
    bool silent_after = false;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

const Bytes kTrailer = bytes("\x16\x1a\x1a\r\n");             // SYN SUB SUB, CR LF
const Bytes kFetchTrailer = bytes("\x16\x1a\x1a\x16\x1a\x1a\r\n");
const Bytes kEndOfData{SYN, SUB};
const Bytes kTimeBytes{13, 9, 15, 14, 3, 2026 - 1980};

std::string accepted_path;  // what the accepted step was given

void note_accepted(const char* path) { accepted_path = path; }

// The drive chosen at the prompt, given the other machine's current one.
int choose_d(char, const void*) { return 'D'; }
int choose_esc(char, const void*) { return ESC; }
int listing_arrives() { return 0; }
int listing_broken_off() { return -1; }

class Requests : public LinkTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(Requests, SendExactBytesAndReturnTheOutcome) {
    const RequestCase& c = GetParam();
    c_.file("EMPTY.TXT", "");
    accepted_path.clear();
    for (const Step& s : c.script) {
        if (!s.awaited.empty()) peer().expect(s.awaited);
        if (!s.answer.empty()) peer().reply(s.answer);
    }
    const RequestResult got = c.request();
    expect_in_step();
    EXPECT_EQ(got.outcome, c.outcome);
    EXPECT_EQ(got.reason, c.reason);
    EXPECT_EQ(got.silent_after, c.silent_after);
    EXPECT_EQ(drives_->dos().open_handles(), 0);
}

const Bytes kAckAck{ACK, ACK};
const Bytes kAckNak{ACK, NAK};

INSTANTIATE_TEST_SUITE_P(
    Link, Requests,
    ::testing::Values(
        RequestCase{"batch_begin", request_batch_begin, {{bytes("\x1b?Z\x1b?A"), one(ACK)}}, Outcome::kDone},
        RequestCase{"batch_end", request_batch_end, {{bytes("\x1b?B"), one(ACK)}}, Outcome::kDone},
        RequestCase{"batch_end_after_silence", request_batch_end_after_silence, {{bytes("\x1b?B"), one(ACK)}},
                    Outcome::kDone},
        RequestCase{"batch_end_after_silence_silent", request_batch_end_after_silence, {{bytes("\x1b?B"), {}}},
                    Outcome::kSilent},
        RequestCase{"quit", request_quit, {{bytes("\x1b?I"), one(ACK)}}, Outcome::kDone},
        RequestCase{"quit_silent", request_quit, {{bytes("\x1b?I"), {}}}, Outcome::kSilent},

        RequestCase{"make_dir", [] { return request_make_dir("C:\\NEW"); },
                    {{bytes("\x1b?N"), one(ACK)}, {line("C:\\NEW"), kAckAck}}, Outcome::kDone},
        RequestCase{"make_dir_refused", [] { return request_make_dir("C:\\NEW"); },
                    {{bytes("\x1b?N"), one(ACK)}, {line("C:\\NEW"), kAckNak}}, Outcome::kRefused},
        RequestCase{"make_dir_silent", [] { return request_make_dir("C:\\NEW"); },
                    {{bytes("\x1b?N"), one(ACK)}, {line("C:\\NEW"), one(ACK)}}, Outcome::kSilent},
        RequestCase{"remove_dir", [] { return request_remove_dir("C:/OLD"); },
                    {{bytes("\x1b?F"), one(ACK)}, {line("C:/OLD"), kAckAck}}, Outcome::kDone},
        RequestCase{"remove_dir_refused", [] { return request_remove_dir("C:/OLD"); },
                    {{bytes("\x1b?F"), one(ACK)}, {line("C:/OLD"), kAckNak}}, Outcome::kRefused},

        RequestCase{"erase_file", [] { return request_erase_file("C:/A.TXT"); },
                    {{bytes("\x1b?f"), one(ACK)}, {line("C:/A.TXT"), kAckAck}}, Outcome::kDone},
        // A refused path line gets no wait for the answer after the delete.
        RequestCase{"erase_file_refused", [] { return request_erase_file("C:/A.TXT"); },
                    {{bytes("\x1b?f"), one(ACK)}, {line("C:/A.TXT"), one(NAK)}}, Outcome::kRefused},
        RequestCase{"erase_file_silent", [] { return request_erase_file("C:/A.TXT"); },
                    {{bytes("\x1b?f"), one(ACK)}, {line("C:/A.TXT"), {}}}, Outcome::kSilent},

        // No answer is awaited between the command and the source line.
        RequestCase{"copy_on_remote", [] { return request_copy_on_remote("C:/A", "C:/B"); },
                    {{bytes("\x1b?e") + line("C:/A"), one(ACK)}, {line("C:/B"), one(ACK) + bytes("\r\n")}},
                    Outcome::kDone},
        RequestCase{"copy_on_remote_refused_target", [] { return request_copy_on_remote("C:/A", "C:/B"); },
                    {{bytes("\x1b?e") + line("C:/A"), one(ACK)}, {line("C:/B"), one(NAK)}}, Outcome::kRefused},
        RequestCase{"copy_on_remote_silent", [] { return request_copy_on_remote("C:/A", "C:/B"); },
                    {{bytes("\x1b?e") + line("C:/A"), {}}}, Outcome::kSilent},

        RequestCase{"print_file", [] { return request_print_file("C:/P.TXT", note_accepted); },
                    {{bytes("\x1b?d") + line("C:/P.TXT"), one(ACK) + kTrailer}}, Outcome::kDone},
        RequestCase{"print_file_refused", [] { return request_print_file("C:/P.TXT", note_accepted); },
                    {{bytes("\x1b?d") + line("C:/P.TXT"), one(NAK)}}, Outcome::kRefused},
        RequestCase{"print_file_silent", [] { return request_print_file("C:/P.TXT", note_accepted); },
                    {{bytes("\x1b?d") + line("C:/P.TXT"), {}}}, Outcome::kSilent},
        RequestCase{"get_print_data_empty_file", [] { return request_get_print_data("C:/P.TXT", note_accepted); },
                    {{bytes("\x1b?a"), one(ACK)}, {line("C:/P.TXT"), one(ACK) + kEndOfData + kTrailer}},
                    Outcome::kDone},
        RequestCase{"get_print_data_refused", [] { return request_get_print_data("C:/P.TXT", note_accepted); },
                    {{bytes("\x1b?a"), one(ACK)}, {line("C:/P.TXT"), one(NAK)}}, Outcome::kRefused},
        RequestCase{"print_data_empty_file", [] { return request_print_data("C:/EMPTY.TXT"); },
                    {{bytes("\x1b?c"), one(ACK)}, {kEndOfData + kTrailer, one(ACK)}}, Outcome::kDone},
        RequestCase{"print_data_source_unreadable", [] { return request_print_data("C:/NONE.TXT"); }, {},
                    Outcome::kGivenUp, Reason::kSourceUnreadable},

        RequestCase{"put_file_refused", [] { return request_put_file("C:/EMPTY.TXT", "D:/T.TXT"); },
                    {{bytes("\x1b?g"), one(ACK)}, {line("D:/T.TXT"), one(NAK)}}, Outcome::kRefused},
        RequestCase{"put_file_silent", [] { return request_put_file("C:/EMPTY.TXT", "D:/T.TXT"); },
                    {{bytes("\x1b?g"), one(ACK)}, {line("D:/T.TXT"), {}}}, Outcome::kSilent},
        RequestCase{"put_file_source_unreadable", [] { return request_put_file("C:/NONE.TXT", "D:/T.TXT"); }, {},
                    Outcome::kGivenUp, Reason::kSourceUnreadable},
        RequestCase{"get_file_empty",
                    [] { return request_get_file("D:/F.TXT", "C:/F.TXT", "F.TXT"); },
                    {{bytes("\x1b?G"), one(ACK)},
                     {line("D:/F.TXT"), one(ACK) + line("D:/F.TXT")},
                     {one(ACK), line("0")},
                     {one(ACK), kEndOfData},
                     {bytes("\r\n"), kTimeBytes},
                     {bytes("\r\n"), kFetchTrailer}},
                    Outcome::kDone},
        RequestCase{"get_file_then_silent",
                    [] { return request_get_file("D:/F.TXT", "C:/F.TXT", "F.TXT"); },
                    {{bytes("\x1b?G"), one(ACK)},
                     {line("D:/F.TXT"), one(ACK) + line("D:/F.TXT")},
                     {one(ACK), line("0")},
                     {one(ACK), kEndOfData},
                     {bytes("\r\n"), kTimeBytes},
                     {bytes("\r\n"), {}}},
                    Outcome::kDone, Reason::kNone, true},
        RequestCase{"get_file_refused", [] { return request_get_file("D:/F.TXT", "C:/F.TXT", "F.TXT"); },
                    {{bytes("\x1b?G"), one(ACK)}, {line("D:/F.TXT"), one(NAK)}}, Outcome::kRefused},
        RequestCase{"get_file_silent", [] { return request_get_file("D:/F.TXT", "C:/F.TXT", "F.TXT"); },
                    {{bytes("\x1b?G"), one(ACK)}, {line("D:/F.TXT"), {}}}, Outcome::kSilent},

        RequestCase{"get_tree", [] { return request_get_tree(choose_d, nullptr, listing_arrives); },
                    {{bytes("\x1b?Z\x1b?b"), one('C')}, {one('D'), one(ACK)}, {one(ACK), {}}}, Outcome::kDone},
        RequestCase{"get_tree_not_ready", [] { return request_get_tree(choose_d, nullptr, listing_arrives); },
                    {{bytes("\x1b?Z\x1b?b"), one('C')}, {one('D'), one(NAK)}}, Outcome::kRefused},
        RequestCase{"get_tree_cancelled", [] { return request_get_tree(choose_esc, nullptr, listing_arrives); },
                    {{bytes("\x1b?Z\x1b?b"), one('C')}, {one(ESC), {}}}, Outcome::kGivenUp, Reason::kCancelled},
        RequestCase{"get_tree_silent", [] { return request_get_tree(choose_d, nullptr, listing_arrives); },
                    {{bytes("\x1b?Z\x1b?b"), {}}}, Outcome::kSilent},
        RequestCase{"get_tree_listing_broken_off",
                    [] { return request_get_tree(choose_d, nullptr, listing_broken_off); },
                    {{bytes("\x1b?Z\x1b?b"), one('C')}, {one('D'), one(ACK)}, {one(ACK), {}}}, Outcome::kSilent,
                    Reason::kListingBrokenOff},
        RequestCase{"list_entries", [] { return request_list_entries("C:\\DOCS", "C:\\DOCS\\*.*", listing_arrives); },
                    {{bytes("\x1b?O"), one(ACK)}, {line("C:\\DOCS"), one(ACK)}, {line("C:\\DOCS\\*.*"), one(ACK)}},
                    Outcome::kDone},
        RequestCase{"list_files", [] { return request_list_files("C:", "C:\\*.*", listing_arrives); },
                    {{bytes("\x1b?P"), one(ACK)}, {line("C:"), one(ACK)}, {line("C:\\*.*"), one(ACK)}},
                    Outcome::kDone},
        RequestCase{"list_files_quiet_broken_off",
                    [] { return request_list_files_quiet("C:", "C:\\*.TXT", listing_broken_off); },
                    {{bytes("\x1b?Q"), one(ACK)}, {line("C:"), one(ACK)}, {line("C:\\*.TXT"), one(ACK)}},
                    Outcome::kSilent, Reason::kListingBrokenOff}),
    [](const auto& info) { return std::string(info.param.name); });

// The accepted step runs only once the other machine has taken the path,
// with the path; the printed file ends with a form feed here.
TEST_F(LinkTest, PrintRequestsTellTheAcceptedPathOnlyWhenTaken) {
    accepted_path.clear();
    peer().expect(bytes("\x1b?d") + line("C:/P.TXT")).reply(one(NAK));
    request_print_file("C:/P.TXT", note_accepted);
    EXPECT_EQ(accepted_path, "");
    peer().expect(bytes("\x1b?a")).reply(one(ACK));
    peer().expect(line("C:/Q.TXT")).reply(one(ACK) + kEndOfData + kTrailer);
    request_get_print_data("C:/Q.TXT", note_accepted);
    expect_in_step();
    EXPECT_EQ(accepted_path, "C:/Q.TXT");
    EXPECT_EQ(pc_->printer().printed, one(0x0C));
}

}  // namespace
}  // namespace exchangetest
