// Kept parts as kept files: one per copy, named from a hash of the copy's
// identity (never from a name that came over the cable), each a header that
// holds the identity itself, the part's length and CRC-32, and then the
// part's bytes. A header that does not hold this copy's identity is another
// copy's (a hash shared by two) or no kept part at all.
#include "protocol/kept_parts.h"

#include <algorithm>
#include <cstring>

#include "link/crc32.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t kMagic[8] = {'Z', 'K', 'E', 'P', 'T', '0', '1', 0x1A};
constexpr int kPathBytes = 80;  // a 79-character path and its NUL
constexpr int kHeaderSize = 112;
constexpr int kHeaderCheck = kHeaderSize - 4;
constexpr int kChunk = 4096;
constexpr char kExtension[] = ".KPT";
constexpr int kNameLength = 12;  // eight hex digits and the extension
// More kept files than this in the store are not looked at.
constexpr int kMostListed = 64;

struct Header {
    uint32_t generation = 0;  // higher: kept later
    uint32_t size = 0;
    uint16_t time_word = 0;
    uint16_t date_word = 0;
    uint32_t length = 0;
    uint32_t crc = 0;
    char path[kPathBytes] = {};
};

void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, static_cast<uint16_t>(v));
    put16(p + 2, static_cast<uint16_t>(v >> 16));
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) { return get16(p) | static_cast<uint32_t>(get16(p + 2)) << 16; }

void encode(const Header& h, uint8_t out[kHeaderSize]) {
    std::memcpy(out, kMagic, sizeof kMagic);
    put32(out + 8, h.generation);
    put32(out + 12, h.size);
    put16(out + 16, h.time_word);
    put16(out + 18, h.date_word);
    put32(out + 20, h.length);
    put32(out + 24, h.crc);
    std::memcpy(out + 28, h.path, kPathBytes);
    put32(out + kHeaderCheck, crc32_update(0, out, kHeaderCheck));
}

bool decode(const uint8_t in[kHeaderSize], Header* h) {
    if (std::memcmp(in, kMagic, sizeof kMagic) != 0) return false;
    if (get32(in + kHeaderCheck) != crc32_update(0, in, kHeaderCheck)) return false;
    h->generation = get32(in + 8);
    h->size = get32(in + 12);
    h->time_word = get16(in + 16);
    h->date_word = get16(in + 18);
    h->length = get32(in + 20);
    h->crc = get32(in + 24);
    std::memcpy(h->path, in + 28, kPathBytes);
    h->path[kPathBytes - 1] = '\0';
    return true;
}

// The target's path as one spelling of it: DOS paths take either separator
// and either case. -1 for a path no copy could have.
int normal_path(const char* text, char out[kPathBytes]) {
    std::memset(out, 0, kPathBytes);
    const size_t length = text ? std::strlen(text) : 0;
    if (length == 0 || length >= kPathBytes) return -1;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        out[i] = c == '\\' ? '/' : c;
    }
    return 0;
}

// The kept file of a copy: the hash of its identity in hex, and ".KPT".
void kept_name(const char* path, const CopyIdentity& copy, char name[kNameLength + 1]) {
    uint8_t words[8];
    put32(words, copy.size);
    put16(words + 4, copy.time_word);
    put16(words + 6, copy.date_word);
    uint32_t hash = crc32_update(0, reinterpret_cast<const uint8_t*>(path), static_cast<int>(std::strlen(path)));
    hash = crc32_update(hash, words, sizeof words);
    static const char kHex[] = "0123456789ABCDEF";
    for (int i = 0; i < 8; ++i) name[i] = kHex[(hash >> (28 - 4 * i)) & 0xF];
    std::memcpy(name + 8, kExtension, sizeof kExtension);
}

bool is_kept_name(const char* name) {
    if (std::strlen(name) != kNameLength || std::strcmp(name + 8, kExtension) != 0) return false;
    for (int i = 0; i < 8; ++i) {
        if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'A' && name[i] <= 'F'))) return false;
    }
    return true;
}

bool same_copy(const Header& h, const char* path, const CopyIdentity& copy) {
    return h.size == copy.size && h.time_word == copy.time_word && h.date_word == copy.date_word &&
           std::strcmp(h.path, path) == 0;
}

// Opens a kept file and reads its header: the handle (positioned at the
// part's bytes), or -1 when there is none or it is no kept part.
int open_header(const char* name, Header* h) {
    const int file = pc::dos_open_kept(name, pc::kOpenRead);
    if (file < 0) return -1;
    uint8_t bytes[kHeaderSize];
    if (pc::dos_read(file, bytes, kHeaderSize) != kHeaderSize || !decode(bytes, h)) {
        pc::dos_close(file);
        return -1;
    }
    return file;
}

// Moves length bytes from one open file to another (to < 0: only reads
// them) and gives their CRC-32; -1 when they are not all there or not all
// written.
int copy_bytes(int from, int to, uint32_t length, uint32_t* crc) {
    uint8_t chunk[kChunk];
    uint32_t running = 0;
    for (uint32_t done = 0; done < length;) {
        const uint16_t want = static_cast<uint16_t>(std::min<uint32_t>(kChunk, length - done));
        if (pc::dos_read(from, chunk, want) != want) return -1;
        if (to >= 0 && pc::dos_write(to, chunk, want) != want) return -1;
        running = crc32_update(running, chunk, want);
        done += want;
    }
    *crc = running;
    return 0;
}

// The kept part of a copy, open at its bytes, with its header; -1 when it
// has none. A part of this copy that is cut short or damaged goes.
int open_part(const CopyIdentity& copy, Header* h, bool check_bytes) {
    char path[kPathBytes];
    if (normal_path(copy.target_path, path) < 0) return -1;
    char name[kNameLength + 1];
    kept_name(path, copy, name);
    const int file = open_header(name, h);
    if (file < 0) return -1;
    if (!same_copy(*h, path, copy)) {
        pc::dos_close(file);
        return -1;
    }
    const int64_t whole = int64_t{kHeaderSize} + h->length;
    bool sound = h->length > 0 && h->length <= h->size && pc::dos_seek(file, 0, pc::kSeekEnd) == whole &&
                 pc::dos_seek(file, kHeaderSize, pc::kSeekStart) == kHeaderSize;
    if (sound && check_bytes) {
        uint32_t crc = 0;
        sound = copy_bytes(file, -1, h->length, &crc) == 0 && crc == h->crc &&
                pc::dos_seek(file, kHeaderSize, pc::kSeekStart) == kHeaderSize;
    }
    if (!sound) {
        pc::dos_close(file);
        pc::dos_delete_kept(name);
        return -1;
    }
    return file;
}

struct Listed {
    char name[kNameLength + 1];
    uint32_t generation;  // 0 for a file whose header is unreadable
};

// The kept parts in the store, by name, with their generations.
int list_parts(Listed* parts) {
    pc::FindData found[kMostListed];
    const int count = pc::dos_list_kept(found, kMostListed);
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (!is_kept_name(found[i].name)) continue;
        Listed& p = parts[n++];
        std::memcpy(p.name, found[i].name, sizeof p.name);
        Header h;
        const int file = open_header(p.name, &h);
        p.generation = file >= 0 ? h.generation : 0;
        if (file >= 0) pc::dos_close(file);
    }
    return n;
}

uint32_t next_generation() {
    Listed parts[kMostListed];
    const int n = list_parts(parts);
    uint32_t latest = 0;
    for (int i = 0; i < n; ++i) latest = std::max(latest, parts[i].generation);
    return latest + 1;
}

// Drops the oldest parts but the one just kept until no more than the
// limit are left.
void drop_oldest(const char* kept) {
    Listed parts[kMostListed];
    int left = list_parts(parts);
    const int n = left;
    std::sort(parts, parts + n, [](const Listed& a, const Listed& b) { return a.generation < b.generation; });
    for (int i = 0; i < n && left > kMaxKeptParts; ++i) {
        if (std::strcmp(parts[i].name, kept) == 0) continue;
        pc::dos_delete_kept(parts[i].name);
        --left;
    }
}

// Writes the kept file's temporary: the header, then the file's first
// length bytes. -1 when any of it did not go.
int write_part(int kept, int file, Header* h) {
    uint8_t header[kHeaderSize] = {};
    if (pc::dos_write(kept, header, kHeaderSize) != kHeaderSize) return -1;
    if (pc::dos_seek(file, 0, pc::kSeekStart) != 0) return -1;
    if (copy_bytes(file, kept, h->length, &h->crc) < 0) return -1;
    encode(*h, header);
    if (pc::dos_seek(kept, 0, pc::kSeekStart) != 0) return -1;
    return pc::dos_write(kept, header, kHeaderSize) == kHeaderSize ? 0 : -1;
}

}  // namespace

int find_kept_part(const CopyIdentity& copy, uint32_t* length, uint32_t* crc) {
    Header h;
    const int file = open_part(copy, &h, true);
    if (file < 0) return -1;
    pc::dos_close(file);
    *length = h.length;
    *crc = h.crc;
    return 0;
}

int restore_kept_part(const CopyIdentity& copy, int file, uint32_t length) {
    Header h;
    const int kept = open_part(copy, &h, false);
    if (kept < 0) return -1;
    uint32_t crc = 0;
    const bool done = length <= h.length && pc::dos_seek(file, 0, pc::kSeekStart) == 0 &&
                      copy_bytes(kept, file, length, &crc) == 0 && (length < h.length || crc == h.crc);
    pc::dos_close(kept);
    return done ? 0 : -1;
}

int keep_part(const CopyIdentity& copy, int file, uint32_t length) {
    Header h;
    if (normal_path(copy.target_path, h.path) < 0) return -1;
    if (length == 0) {
        drop_kept_part(copy);
        return 0;
    }
    if (length > copy.size) return -1;
    char name[kNameLength + 1];
    kept_name(h.path, copy, name);
    h.generation = next_generation();
    h.size = copy.size;
    h.time_word = copy.time_word;
    h.date_word = copy.date_word;
    h.length = length;

    const int32_t position = pc::dos_seek(file, 0, pc::kSeekCurrent);
    if (position < 0) return -1;
    const int kept = pc::dos_create_kept(name);
    if (kept < 0) return -1;
    const bool written = write_part(kept, file, &h) == 0;
    pc::dos_seek(file, position, pc::kSeekStart);
    if (!written) {
        pc::dos_delete_kept_temporary(name);
        return -1;
    }
    if (pc::dos_rename_kept(name) < 0) return -1;
    drop_oldest(name);
    return 0;
}

void drop_kept_part(const CopyIdentity& copy) {
    Header h;
    const int file = open_part(copy, &h, false);
    if (file < 0) return;  // none, or another copy's
    pc::dos_close(file);
    char name[kNameLength + 1];
    kept_name(h.path, copy, name);
    pc::dos_delete_kept(name);
}
