// Copy local to remote of many files: to another Zanthir that takes them,
// the small files in trains (protocol/train.h), one checked stream each;
// the others one put each. And the serving side of a train.
#include <cstring>

#include "link/elapsed_ticks.h"
#include "link/exchange_report.h"
#include "link/link_silence.h"
#include "link/peer_kind.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/checked_streams.h"
#include "protocol/end_hold.h"
#include "protocol/file_exchanges.h"
#include "protocol/link_commands.h"
#include "protocol/path_text.h"
#include "protocol/peer_probe.h"
#include "protocol/request_handlers.h"
#include "protocol/request_report.h"
#include "protocol/requests.h"
#include "protocol/train.h"
#include "protocol/train_source.h"
#include "protocol/train_outcomes.h"

namespace {

// Takes file index into the train when it belongs there: readable, small,
// and room left. false when the train ends before it.
bool take_into_train(PutFiles& files, int index, Train* train) {
    const char* source = nullptr;
    const char* target = nullptr;
    if (!files.paths(index, &source, &target)) return false;
    return add_to_train(train, index, source, target, kTrainMostFile, kTrainMostBytes);
}

// The exchange report sees the files one by one, as the bytes the other
// machine acknowledged cross into each: its start, then its own total.
class TrainProgress : public CheckedProgress {
public:
    explicit TrainProgress(const Train& train) : train_(train) {}

    void begin() { announce(0); }
    void state(TransferState s) override {
        if (s == state_) return;
        state_ = s;
        exchange_report().transfer_state(s);
    }
    void total(uint32_t bytes) override {
        const int e = train_.entry_at(bytes);
        while (shown_ < e) {
            exchange_report().transfer_total(train_.entries[shown_].size);
            announce(shown_ + 1);
        }
        const uint32_t now = pc::bios_ticks();
        if (told_ && elapsed_ticks(last_, now) < kTicksBetweenReports) return;
        told_ = true;
        last_ = now;
        exchange_report().transfer_total(file_total(bytes));
    }

private:
    static constexpr uint32_t kTicksBetweenReports = 4;

    void announce(int e) {
        shown_ = e;
        const TrainEntry& entry = train_.entries[e];
        char name[kNameLineSize];
        path_name_text(entry.target, name, kNameLineSize);
        char size[kNameLineSize];
        size_text(entry.size, size);
        exchange_report().transfer_began(TransferDirection::kToRemote, name, size);
        if (state_ != TransferState::kWaitingForRemote) exchange_report().transfer_state(state_);
        told_ = false;
    }
    // The bytes of the shown file among the total.
    uint32_t file_total(uint32_t bytes) const {
        const TrainEntry& entry = train_.entries[shown_];
        const uint32_t content = entry.start + static_cast<uint32_t>(entry.head_length);
        if (bytes <= content) return 0;
        return bytes - content < entry.size ? bytes - content : entry.size;
    }

    const Train& train_;
    int shown_ = 0;
    TransferState state_ = TransferState::kWaitingForRemote;
    uint32_t last_ = 0;
    bool told_ = false;
};

// What an entry's outcome is for the caller. One that never arrived went
// with the stream; one the server could not create was refused, as a put
// of it would have been.
RequestResult entry_result(EntryOutcome outcome, int streamed) {
    switch (outcome) {
    case EntryOutcome::kStored: return request_done();
    case EntryOutcome::kNotCreated: return request_refused();
    case EntryOutcome::kNotStored: return request_given_up(Reason::kNotWhole);
    case EntryOutcome::kNotArrived: break;
    }
    if (streamed == kStreamCancelled) return request_given_up(Reason::kCancelled);
    return request_given_up(Reason::kStreamGivenUp);
}

// The train as one request, *last its last result that is not done. false
// when the other machine did not take it (nothing was sent of it: its files
// go one by one). Without the outcomes
// no file counts as stored: the server alone knows which it put in place.
bool send_train(const Train& train, PutFiles& files, RequestResult* last) {
    if (!open_checked_request(CMD_PUT_FILES_CHECKED)) return false;
    TrainSource source(train);
    TrainProgress progress(train);
    progress.begin();
    const int streamed = send_checked_from(source, &progress);
    EntryOutcome outcomes[kTrainMostEntries] = {};
    const int first = send_end_of_data_marker();
    const bool told = first >= 0 && take_train_outcomes(first, train.count, outcomes) == 0;
    for (int e = 0; e < train.count; ++e) {
        const RequestResult result = told ? entry_result(outcomes[e], streamed) : request_silent(Reason::kNotWhole);
        if (!result.done()) *last = result;
        if (!told && e == 0) note_link_silence();
        files.outcome(train.entries[e].index, result);
        if (!told) break;
    }
    return true;
}

// One file by itself: skipped, or by a put of its own.
RequestResult put_alone(PutFiles& files, int index) {
    const char* source = nullptr;
    const char* target = nullptr;
    const RequestResult result = files.paths(index, &source, &target) ? request_put_file(source, target)
                                                                     : request_given_up(Reason::kPathTooLong);
    files.outcome(index, result);
    return result;
}

}  // namespace

RequestResult request_put_files(PutFiles& files) {
    const int count = files.count();
    RequestResult failed = request_done();
    int index = 0;
    while (index < count && !link_fell_silent()) {
        Train train;
        if (peer_takes_checked()) {
            while (index + train.count < count && take_into_train(files, index + train.count, &train)) {
            }
        }
        RequestResult last = request_done();
        if (train.count > 0 && send_train(train, files, &last)) {
            index += train.count;
        } else {
            last = put_alone(files, index);
            ++index;
        }
        if (!last.done()) failed = last;
    }
    return failed;
}

// The serving side: the train's stream into its files, then what came of
// each. A requester that fell silent inside the stream leaves its whole
// files stored.
int serve_put_files_checked() {
    const EndHold hold(true);
    link_send_byte(ACK);
    TrainSink sink;
    const int streamed = serve_checked_into(sink);
    sink.end();
    note_request_bytes(sink.stored_bytes());
    if (streamed == kStreamSenderSilent) return -1;
    EntryOutcome outcomes[kTrainMostEntries];
    for (int e = 0; e < sink.entries(); ++e) outcomes[e] = sink.outcome(e);
    tell_train_outcomes(outcomes, sink.entries());
    return 0;
}
