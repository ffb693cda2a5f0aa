// The sending side of a train (protocol/train.h): its entries, each a file
// of this machine behind its head, and their bytes as a checked stream's
// source.
#pragma once

#include <cstdint>

#include "link/checked_stream.h"
#include "protocol/train.h"

struct TrainEntry {
    int index = 0;  // the file's number among the caller's
    char source[kLineBufferSize] = {};  // the file here
    char target[kLineBufferSize] = {};  // the path its head names
    uint32_t size = 0;
    uint16_t time_word = 0;
    uint16_t date_word = 0;
    uint32_t start = 0;  // where its head begins in the stream
    int head_length = 0;
    uint8_t head[kEntryHeadMost] = {};
};

struct Train {
    TrainEntry entries[kTrainMostEntries];
    int count = 0;
    uint32_t file_bytes = 0;
    uint32_t total = 0;  // heads and files

    // The entry the stream's byte at offset belongs to.
    int entry_at(uint32_t offset) const;
};

// Adds the file at source, its head naming target, as the train's next
// entry (index: the caller's number of the file); false when it does not
// belong in this train: it does not open, it is larger than most_file, the
// train's file bytes would pass most_bytes, or the train is full.
bool add_to_train(Train* train, int index, const char* source, const char* target, uint32_t most_file,
                  uint32_t most_bytes);

// The train's bytes: each entry's head, then its file. One file is open at
// a time. A file that no longer reads as long as it was cannot be sent.
class TrainSource : public CheckedSource {
public:
    explicit TrainSource(const Train& train) : train_(train) { size = train.total; }
    TrainSource(const TrainSource&) = delete;
    TrainSource& operator=(const TrainSource&) = delete;
    ~TrainSource() { close(); }

    int read(uint32_t offset, uint8_t* data, int length) override;

private:
    int read_some(uint32_t offset, uint8_t* data, int length);
    int open(int e);
    void close();

    const Train& train_;
    int file_ = -1;
    int open_entry_ = -1;
};
