// Copy remote to local of many files: from another Zanthir that takes
// them, the small files as trains (protocol/train.h) it sends; the others
// one get each. And the serving side: the asked-for files as a train.
#include <cstring>

#include "link/elapsed_ticks.h"
#include "link/exchange_report.h"
#include "link/link_silence.h"
#include "link/peer_kind.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/block_streams.h"
#include "protocol/checked_streams.h"
#include "protocol/end_hold.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "protocol/path_text.h"
#include "protocol/peer_probe.h"
#include "protocol/request_handlers.h"
#include "protocol/request_report.h"
#include "protocol/requests.h"
#include "protocol/told_block.h"
#include "protocol/train.h"
#include "protocol/train_source.h"

namespace {

constexpr uint8_t kPathsKind = 'l';
// The server takes files larger than the requester's listing said, up to
// these (a file may have grown since it was listed).
constexpr uint32_t kServedMostFile = 16u * 1024 * 1024;
constexpr uint32_t kServedMostBytes = 64u * 1024 * 1024;

// The files of one train as the requester asks for them.
struct GetGroup {
    int count = 0;
    int index[kTrainMostEntries] = {};
    char source[kTrainMostEntries][kLineBufferSize] = {};
    char target[kTrainMostEntries][kLineBufferSize] = {};
    char name[kTrainMostEntries][kNameLineSize] = {};
    uint32_t file_bytes = 0;
};

bool copy_text(char* to, const char* from, size_t size) {
    const size_t length = std::strlen(from);
    if (length == 0 || length >= size) return false;
    std::memcpy(to, from, length + 1);
    return true;
}

// File index into the group when it belongs there: small as listed, its
// paths fit, room left.
bool take_into_group(GetFiles& files, int index, GetGroup* group) {
    if (group->count == kTrainMostEntries) return false;
    const char* source = nullptr;
    const char* target = nullptr;
    const char* name = nullptr;
    uint32_t listed = 0;
    if (!files.paths(index, &source, &target, &name, &listed)) return false;
    if (listed > kTrainMostFile || group->file_bytes + listed > kTrainMostBytes) return false;
    const int g = group->count;
    if (!copy_text(group->source[g], source, kLineBufferSize) ||
        !copy_text(group->target[g], target, kLineBufferSize)) {
        return false;
    }
    std::strncpy(group->name[g], name, kNameLineSize - 1);
    group->index[g] = index;
    group->file_bytes += listed;
    ++group->count;
    return true;
}

// count1, then each path as length1 path.
int write_paths(const GetGroup& group, uint8_t* out) {
    int at = 0;
    out[at++] = static_cast<uint8_t>(group.count);
    for (int g = 0; g < group.count; ++g) {
        const size_t length = std::strlen(group.source[g]);
        out[at++] = static_cast<uint8_t>(length);
        std::memcpy(out + at, group.source[g], length);
        at += static_cast<int>(length);
    }
    return at;
}

// The requester's side of the train: each entry must name the next file
// asked for, or one after it (those passed over were not found there);
// each is stored at the local target asked for, never where its head says.
class GetTrainSink : public TrainSink {
public:
    explicit GetTrainSink(const GetGroup& group) : group_(group) {
        for (int& m : match_) m = -1;
    }

    // The entry file g of the group arrived as, or -1; and whether the
    // entries went past it.
    int entry_of(int g) const {
        for (int e = 0; e < entries(); ++e) {
            if (match_[e] == g) return e;
        }
        return -1;
    }
    bool passed(int g) const { return g < next_; }
    // The group's file of the entry in progress, -1 before the first.
    int current() const { return current_; }
    uint32_t current_size() const { return current_size_; }

protected:
    const char* target_of(int index, const char* path) override {
        if (index == 0) next_ = 0;  // a round from 0 again
        for (int g = next_; g < group_.count; ++g) {
            if (std::strcmp(group_.source[g], path) != 0) continue;
            match_[index] = g;
            next_ = g + 1;
            return group_.target[g];
        }
        return nullptr;
    }
    void entry_began(int index, uint32_t size) override {
        current_ = match_[index];
        current_size_ = size;
        char text[kNameLineSize];
        size_text(size, text);
        exchange_report().transfer_began(TransferDirection::kFromRemote, group_.name[current_], text);
    }

private:
    const GetGroup& group_;
    int match_[kTrainMostEntries];
    int next_ = 0;
    int current_ = -1;
    uint32_t current_size_ = 0;
};

// The state and the running total of the file in progress, a few times a
// second.
class GetTrainProgress : public CheckedProgress {
public:
    explicit GetTrainProgress(const GetTrainSink& sink) : sink_(sink) {}

    void state(TransferState s) override {
        if (s == state_) return;
        state_ = s;
        exchange_report().transfer_state(s);
    }
    void total(uint32_t held) override {
        if (sink_.current() < 0) return;
        const uint32_t now = pc::bios_ticks();
        if (shown_ == sink_.current() && elapsed_ticks(last_, now) < kTicksBetweenReports) return;
        shown_ = sink_.current();
        last_ = now;
        const uint32_t start = sink_.entry_content_start();
        uint32_t bytes = held > start ? held - start : 0;
        if (bytes > sink_.current_size()) bytes = sink_.current_size();
        exchange_report().transfer_total(bytes);
    }

private:
    static constexpr uint32_t kTicksBetweenReports = 4;
    const GetTrainSink& sink_;
    TransferState state_ = TransferState::kWaitingForRemote;
    int shown_ = -1;
    uint32_t last_ = 0;
};

RequestResult arrived_result(EntryOutcome outcome, int received) {
    switch (outcome) {
    case EntryOutcome::kStored: return request_done();
    case EntryOutcome::kNotCreated: return request_given_up(Reason::kTargetUncreatable);
    case EntryOutcome::kNotStored: return request_given_up(Reason::kNotWhole);
    case EntryOutcome::kNotArrived: break;
    }
    if (received == kStreamCancelled) return request_given_up(Reason::kCancelled);
    return request_given_up(Reason::kStreamGivenUp);
}

// What came of file g: stored or not as it arrived; not found there when
// the entries went past it or the whole train came; otherwise it went
// with the stream.
RequestResult file_result(const GetTrainSink& sink, int g, int received) {
    const int e = sink.entry_of(g);
    if (e >= 0) return arrived_result(sink.outcome(e), received);
    if (sink.passed(g) || received == kStreamDone) return request_refused(Reason::kRemoteCantOpen);
    return arrived_result(EntryOutcome::kNotArrived, received);
}

// The group as one request, *last its last result that is not done (or
// that the other machine fell silent after); false when the other machine
// did not take it (its files then go one by one).
bool get_train(const GetGroup& group, GetFiles& files, RequestResult* last) {
    if (!open_checked_request(CMD_GET_FILES_CHECKED)) return false;
    const EndHold hold(true);
    uint8_t paths[kToldBlockMost];
    if (tell_block(kPathsKind, paths, write_paths(group, paths)) < 0) {
        note_link_silence();
        *last = request_silent();
        files.outcome(group.index[0], *last);
        return true;
    }
    GetTrainSink sink(group);
    GetTrainProgress progress(sink);
    const int received = receive_checked_into(sink, &progress);
    sink.end();
    bool silent_after = received != kStreamDone && link_fell_silent();
    if (!silent_after) {
        link_send_byte(ACK);  // the marker taken: the server ends with its ACK
        silent_after = link_wait_byte(kControlWaitTicks) < 0;
    }
    for (int g = 0; g < group.count; ++g) {
        RequestResult result = file_result(sink, g, received);
        if (g == group.count - 1) result.silent_after = silent_after;
        if (!result.done() || result.silent_after) *last = result;
        files.outcome(group.index[g], result);
    }
    return true;
}

RequestResult get_alone(GetFiles& files, int index) {
    const char* source = nullptr;
    const char* target = nullptr;
    const char* name = nullptr;
    uint32_t listed = 0;
    const RequestResult result = files.paths(index, &source, &target, &name, &listed)
                                     ? request_get_file(source, target, name)
                                     : request_given_up(Reason::kPathTooLong);
    files.outcome(index, result);
    return result;
}

}  // namespace

RequestResult request_get_files(GetFiles& files) {
    const int count = files.count();
    RequestResult failed = request_done();
    int index = 0;
    while (index < count && !link_fell_silent() && !failed.silent_after && files.going_on()) {
        GetGroup group;
        if (peer_takes_checked()) {
            while (index + group.count < count && take_into_group(files, index + group.count, &group)) {
            }
        }
        RequestResult last = request_done();
        if (group.count > 0 && get_train(group, files, &last)) {
            index += group.count;
        } else {
            last = get_alone(files, index);
            ++index;
        }
        if (!last.done() || last.silent_after) failed = last;
    }
    return failed;
}

namespace {

// The paths asked for, each into the train when it opens here. false for a
// list no requester of ours sends.
bool paths_into_train(const uint8_t* list, int length, Train* train, char (*asked)[kLineBufferSize], int* count) {
    if (length < 1 || list[0] > kTrainMostEntries) return false;
    *count = list[0];
    int at = 1;
    for (int i = 0; i < *count; ++i) {
        if (at >= length) return false;
        const int n = list[at++];
        if (n < 1 || n > kTrainMostPath || at + n > length) return false;
        std::memcpy(asked[i], list + at, static_cast<size_t>(n));
        asked[i][n] = '\0';
        at += n;
        if (std::strlen(asked[i]) != static_cast<size_t>(n)) return false;  // a NUL inside
        char upper[kLineBufferSize];
        std::strcpy(upper, asked[i]);
        upper_case_path(upper);
        add_to_train(train, i, upper, asked[i], kServedMostFile, kServedMostBytes);
    }
    return at == length;
}

}  // namespace

// The serving side: the list of paths, then the train of the files that
// open, its end-of-data marker, the requester's ACK and this side's.
int serve_get_files_checked() {
    link_send_byte(ACK);
    static uint8_t list[kToldBlockMost];
    const int length = take_block(-1, kPathsKind, list, kToldBlockMost);
    if (length < 0) return -1;
    static Train train;
    train = Train{};
    static char asked[kTrainMostEntries][kLineBufferSize];
    int count = 0;
    if (!paths_into_train(list, length, &train, asked, &count)) return 0;
    TrainSource source(train);
    const int sent = send_checked_from(source, nullptr);
    const int answer = send_end_of_data_marker();
    if (answer >= 0) link_send_byte(ACK);
    int e = 0;
    for (int i = 0; i < count; ++i) {
        const bool in_train = e < train.count && train.entries[e].index == i;
        const uint32_t bytes = in_train ? train.entries[e].size : 0;
        const bool done = in_train && sent == kStreamDone;
        report_request_file('H', asked[i], bytes, done ? RequestOutcome::kDone : RequestOutcome::kFailed);
        if (in_train) ++e;
    }
    note_request_bytes(train.file_bytes);
    return answer < 0 ? -1 : 0;
}
