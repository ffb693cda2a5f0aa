// The serving side of a train: entry heads parsed as the bytes arrive,
// each file written under its target's temporary, dated and put in place
// at its entry's end, and told to the request report as a put is.
#include <cstring>

#include "link/checked_wire.h"
#include "pc/pc.h"
#include "protocol/request_report.h"
#include "protocol/target_file.h"
#include "protocol/train.h"

namespace {

constexpr int kSizeAndDate = 8;

// A path line holds any byte but its CR; a NUL would end the path early
// and name another file.
bool path_line_bytes(const uint8_t* path, int length) {
    for (int i = 0; i < length; ++i) {
        if (path[i] == '\0' || path[i] == '\r') return false;
    }
    return true;
}

RequestOutcome told_outcome(EntryOutcome outcome) {
    switch (outcome) {
    case EntryOutcome::kStored: return RequestOutcome::kDone;
    case EntryOutcome::kNotCreated: return RequestOutcome::kRefused;
    default: return RequestOutcome::kFailed;
    }
}

}  // namespace

int write_entry_head(const char* path, uint32_t size, uint16_t time_word, uint16_t date_word, uint8_t* out) {
    const size_t length = std::strlen(path);
    if (length == 0 || length > static_cast<size_t>(kTrainMostPath)) return -1;
    if (!path_line_bytes(reinterpret_cast<const uint8_t*>(path), static_cast<int>(length))) return -1;
    out[0] = static_cast<uint8_t>(length);
    std::memcpy(out + 1, path, length);
    uint8_t* numbers = out + 1 + length;
    checked::put32(numbers, size);
    checked::put16(numbers + 4, time_word);
    checked::put16(numbers + 6, date_word);
    return static_cast<int>(1 + length + kSizeAndDate);
}

bool TrainSink::kept_part(uint32_t size, uint16_t, uint16_t, uint32_t*, uint32_t*) {
    total_ = size;
    return false;
}

int TrainSink::write(uint32_t offset, const uint8_t* data, int length) {
    if (offset == 0 && taken_ != 0) restart();
    if (offset != taken_ || failed_ || length < 0) return -1;
    if (static_cast<uint64_t>(taken_) + static_cast<uint64_t>(length) > total_) {
        failed_ = true;
        return -1;
    }
    while (length > 0) {
        const int used = in_body_ ? take_body(data, length) : take_head(data, length);
        if (failed_) return -1;
        taken_ += static_cast<uint32_t>(used);
        data += used;
        length -= used;
    }
    return 0;
}

// The head's first byte tells its length; the rest is gathered until whole
// (a head may be split over any number of writes).
int TrainSink::take_head(const uint8_t* data, int length) {
    if (head_held_ == 0) {
        const int path_length = data[0];
        if (path_length == 0 || path_length > kTrainMostPath || entry_ == kTrainMostEntries) {
            failed_ = true;
            return 0;
        }
        head_[0] = data[0];
    }
    const int whole = 1 + head_[0] + kSizeAndDate;
    int used = whole - head_held_;
    if (used > length) used = length;
    std::memcpy(head_ + head_held_, data, static_cast<size_t>(used));
    head_held_ += used;
    if (head_held_ == whole) begin_entry(static_cast<uint32_t>(used));
    return used;
}

// used: the head's bytes of this write, not yet counted in taken_.
void TrainSink::begin_entry(uint32_t used) {
    const int path_length = head_[0];
    const uint8_t* numbers = head_ + 1 + path_length;
    const uint32_t size = checked::get32(numbers);
    if (!path_line_bytes(head_ + 1, path_length) || size > total_ - taken_ - used) {
        failed_ = true;
        return;
    }
    std::memcpy(path_, head_ + 1, static_cast<size_t>(path_length));
    path_[path_length] = '\0';
    const char* target = target_of(entry_, path_);
    if (target == nullptr || std::strlen(target) >= sizeof target_) {
        failed_ = true;
        return;
    }
    std::strcpy(target_, target);
    size_ = size;
    content_start_ = taken_ + used;
    time_word_ = checked::get16(numbers + 4);
    date_word_ = checked::get16(numbers + 6);
    head_held_ = 0;
    in_body_ = true;
    body_left_ = size_;
    write_failed_ = false;
    file_ = open_target(target_);
    if (entry_ + 1 > entries_) entries_ = entry_ + 1;
    entry_began(entry_, size_);
    if (body_left_ == 0) end_entry();
}

// A write that fails leaves the entry not stored; its bytes still pass, so
// the entries behind it are parsed as ever.
int TrainSink::take_body(const uint8_t* data, int length) {
    constexpr int kMostAtOnce = 32768;  // a DOS write's count is 16 bits
    int used = length < kMostAtOnce ? length : kMostAtOnce;
    if (static_cast<uint32_t>(used) > body_left_) used = static_cast<int>(body_left_);
    if (file_ >= 0 && !write_failed_) {
        write_failed_ = pc::dos_write(file_, data, static_cast<uint16_t>(used)) != used;
    }
    body_left_ -= static_cast<uint32_t>(used);
    if (body_left_ == 0) end_entry();
    return used;
}

// An entry stored once stays stored: a later round that writes it again
// either replaces it with the same bytes or leaves it as it was.
void TrainSink::end_entry() {
    EntryOutcome outcome = EntryOutcome::kNotCreated;
    if (file_ >= 0) {
        pc::dos_set_file_time(file_, time_word_, date_word_);
        pc::dos_close(file_);
        file_ = -1;
        if (write_failed_) {
            abandon_target(target_);
            outcome = EntryOutcome::kNotStored;
        } else {
            outcome = commit_target(target_) == 0 ? EntryOutcome::kStored : EntryOutcome::kNotStored;
        }
    }
    if (outcome == EntryOutcome::kStored) stored_bytes_ += size_;
    if (outcomes_[entry_] != EntryOutcome::kStored) outcomes_[entry_] = outcome;
    report_request_file('h', path_, outcome == EntryOutcome::kStored ? size_ : 0, told_outcome(outcome));
    ++entry_;
    in_body_ = false;
}

void TrainSink::end() {
    if (in_body_ && file_ >= 0) {
        pc::dos_close(file_);
        abandon_target(target_);
        report_request_file('h', path_, 0, RequestOutcome::kFailed);
    }
    file_ = -1;
    in_body_ = false;
    head_held_ = 0;
}

void TrainSink::restart() {
    end();
    taken_ = 0;
    entry_ = 0;
    failed_ = false;
}
