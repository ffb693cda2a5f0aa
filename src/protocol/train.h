// A train: several small files as the bytes of one checked stream between
// two Zanthirs, each behind a short entry head:
//   path_length1 path[path_length] size4 time2 date2, then `size` bytes,
// numbers high byte first as on the rest of the checked wire. The path is
// the target's path on the serving machine, as a put's path line holds it.
// The serving side parses the bytes as they arrive in order and stores
// each file as a put would (TrainSink); afterwards it tells, per entry,
// what came of it (protocol/train_outcomes.h).
#pragma once

#include <cstdint>

#include "link/checked_stream.h"
#include "link/link_bytes.h"

// What the requester puts into one train: files of at most kTrainMostFile
// bytes, at most kTrainMostEntries of them and kTrainMostBytes of their
// bytes together. A larger file goes by itself.
constexpr int kTrainMostEntries = 64;
constexpr uint32_t kTrainMostFile = 64 * 1024;
constexpr uint32_t kTrainMostBytes = 1024 * 1024;
constexpr int kTrainMostPath = kLineBufferSize - 1;
constexpr int kEntryHeadMost = 1 + kTrainMostPath + 8;

// Writes the entry head of a file into out (kEntryHeadMost bytes); its
// length, or -1 for a path no path line could hold.
int write_entry_head(const char* path, uint32_t size, uint16_t time_word, uint16_t date_word, uint8_t* out);

// What came of one entry, as the outcomes tell it.
enum class EntryOutcome : uint8_t {
    kNotArrived = 0,  // the train ended before the entry was whole
    kStored = 1,      // whole, with its date and time, under its path
    kNotCreated = 2,  // the target could not be created; its bytes were let pass
    kNotStored = 3,   // it arrived, but could not be written or put in place
};

// The serving side: parses the train's bytes into files. An entry head that
// no requester of ours would send (a path length of 0 or over 79, a path
// with a byte no path line holds, a size beyond what is left of the
// offered total, more than kTrainMostEntries entries) ends the train as
// failed. A target that cannot be created is not stored and the train goes
// on. Each file is written under its target's temporary and takes the
// target's place only once whole (protocol/target_file.h), so a train cut
// short leaves every whole file stored and nothing of the one it was cut in.
class TrainSink : public CheckedSink {
public:
    TrainSink() = default;
    TrainSink(const TrainSink&) = delete;
    TrainSink& operator=(const TrainSink&) = delete;
    virtual ~TrainSink() { end(); }

    // A new round from 0 gives up the entry in progress and parses again.
    int write(uint32_t offset, const uint8_t* data, int length) override;
    // The offer: its size is the train's total. A train keeps no part.
    bool kept_part(uint32_t size, uint16_t time, uint16_t date, uint32_t* length, uint32_t* crc) override;

    // The stream is over: the entry it ended in (if any) goes.
    void end();
    // Entries whose heads arrived, and what came of each.
    int entries() const { return entries_; }
    EntryOutcome outcome(int index) const { return outcomes_[index]; }
    bool failed() const { return failed_; }
    // File bytes of the entries stored.
    uint32_t stored_bytes() const { return stored_bytes_; }
    // Where the file of the entry in progress begins among the train's bytes.
    uint32_t entry_content_start() const { return content_start_; }

protected:
    // Where the file of entry `index`, whose head names `path`, is stored:
    // the path itself unless the sink knows better; nullptr ends the train
    // as failed.
    virtual const char* target_of(int /*index*/, const char* path) { return path; }
    // Entry `index` has begun (its head arrived).
    virtual void entry_began(int /*index*/, uint32_t /*size*/) {}

private:
    int take_head(const uint8_t* data, int length);
    int take_body(const uint8_t* data, int length);
    void begin_entry(uint32_t used);
    void end_entry();
    void restart();

    uint32_t total_ = 0;  // the size offered
    uint32_t taken_ = 0;  // bytes taken in order
    bool failed_ = false;

    uint8_t head_[kEntryHeadMost] = {};
    int head_held_ = 0;
    bool in_body_ = false;
    uint32_t body_left_ = 0;

    // The entry in progress.
    char path_[kLineBufferSize] = {};
    char target_[kLineBufferSize] = {};
    uint32_t size_ = 0;
    uint32_t content_start_ = 0;
    uint16_t time_word_ = 0;
    uint16_t date_word_ = 0;
    int file_ = -1;            // its open target; -1 when its bytes pass
    bool write_failed_ = false;

    int entry_ = 0;    // the index of the entry in progress (or next)
    int entries_ = 0;  // the most entries seen in any round
    EntryOutcome outcomes_[kTrainMostEntries] = {};
    uint32_t stored_bytes_ = 0;
};
