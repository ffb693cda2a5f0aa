#include "protocol/train_source.h"

#include <cstring>

#include "pc/pc.h"

namespace {

bool copy_path(char* to, const char* from) {
    const size_t length = std::strlen(from);
    if (length >= static_cast<size_t>(kLineBufferSize)) return false;
    std::memcpy(to, from, length + 1);
    return true;
}

}  // namespace

int Train::entry_at(uint32_t offset) const {
    int e = 0;
    while (e + 1 < count && entries[e + 1].start <= offset) ++e;
    return e;
}

bool add_to_train(Train* train, int index, const char* source, const char* target, uint32_t most_file,
                  uint32_t most_bytes) {
    if (train->count == kTrainMostEntries) return false;
    TrainEntry& e = train->entries[train->count];
    if (!copy_path(e.source, source) || !copy_path(e.target, target)) return false;
    const int file = pc::dos_open(e.source, pc::kOpenRead);
    if (file < 0) return false;
    const int32_t length = pc::dos_seek(file, 0, pc::kSeekEnd);
    pc::dos_get_file_time(file, &e.time_word, &e.date_word);
    pc::dos_close(file);
    if (length < 0 || static_cast<uint32_t>(length) > most_file) return false;
    e.size = static_cast<uint32_t>(length);
    if (train->file_bytes + e.size > most_bytes) return false;
    e.head_length = write_entry_head(e.target, e.size, e.time_word, e.date_word, e.head);
    if (e.head_length < 0) return false;
    e.index = index;
    e.start = train->total;
    train->total += static_cast<uint32_t>(e.head_length) + e.size;
    train->file_bytes += e.size;
    ++train->count;
    return true;
}

int TrainSource::read(uint32_t offset, uint8_t* data, int length) {
    int got = 0;
    while (got < length && offset < size) {
        const int n = read_some(offset, data + got, length - got);
        if (n <= 0) return -1;
        got += n;
        offset += static_cast<uint32_t>(n);
    }
    return got;
}

int TrainSource::read_some(uint32_t offset, uint8_t* data, int length) {
    const int e = train_.entry_at(offset);
    const TrainEntry& entry = train_.entries[e];
    const uint32_t into = offset - entry.start;
    const uint32_t head = static_cast<uint32_t>(entry.head_length);
    if (into < head) {
        int n = static_cast<int>(head - into);
        if (n > length) n = length;
        std::memcpy(data, entry.head + into, static_cast<size_t>(n));
        return n;
    }
    uint32_t left = entry.size - (into - head);
    if (static_cast<uint32_t>(length) < left) left = static_cast<uint32_t>(length);
    if (open(e) < 0) return -1;
    if (pc::dos_seek(file_, static_cast<int32_t>(into - head), pc::kSeekStart) < 0) return -1;
    const int n = pc::dos_read(file_, data, static_cast<uint16_t>(left));
    return n == static_cast<int>(left) ? n : -1;
}

int TrainSource::open(int e) {
    if (open_entry_ == e) return 0;
    close();
    file_ = pc::dos_open(train_.entries[e].source, pc::kOpenRead);
    if (file_ < 0) return -1;
    open_entry_ = e;
    return 0;
}

void TrainSource::close() {
    if (file_ >= 0) pc::dos_close(file_);
    file_ = -1;
    open_entry_ = -1;
}
