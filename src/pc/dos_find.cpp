// Directory search (find first / find next). The search's state sits in the
// caller's FindData, as DOS keeps it in the disk transfer area: the drive,
// the attribute mask, the padded pattern, the directory's number and the
// position of the next entry. A directory's entries are listed once at find
// first; "." and ".." lead a subdirectory's list, the volume label a root's.
#include <cstring>

#include "pc/dos.h"

namespace pc {

namespace {

constexpr int kMaxListings = 16;  // more than the nested searches of a tree scan

// Offsets in FindData.reserved.
constexpr int kDriveByte = 0;  // drive + 1; 0 for no search
constexpr int kMaskByte = 1;
constexpr int kPatternBytes = 2;
constexpr int kIdBytes = 13;
constexpr int kIndexBytes = 15;
constexpr int kSerialBytes = 17;

void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void put32(uint8_t* p, uint32_t v) {
    put16(p, static_cast<uint16_t>(v));
    put16(p + 2, static_cast<uint16_t>(v >> 16));
}
uint32_t get32(const uint8_t* p) { return get16(p) | (static_cast<uint32_t>(get16(p + 2)) << 16); }

// Plain files always match; hidden, system and directory entries only when
// the mask asks for them; the volume label only when the mask has its bit,
// and nothing else when the mask is the volume bit alone.
bool wanted(uint8_t attribute, uint8_t mask) {
    if (attribute & kAttrVolume) return (mask & kAttrVolume) != 0;
    if (mask == kAttrVolume) return false;
    const uint8_t special = kAttrHidden | kAttrSystem | kAttrDirectory;
    return (attribute & special & ~mask) == 0;
}

}  // namespace

uint16_t Dos::directory_id(int drive, const DosPath& directory) {
    char text[kDosMaxPath + 4];
    text[0] = static_cast<char>('A' + drive);
    text[1] = ':';
    path_to_text(directory, text + 2, sizeof text - 2);
    auto it = directory_ids_.find(text);
    if (it != directory_ids_.end()) return it->second;
    if (directories_.size() == 0xFFFF) {
        // Numbers run out only after 65,535 directories: start again, and let
        // searches begun before end rather than wander into another directory.
        directory_ids_.clear();
        directories_.clear();
        listings_.clear();
        serial_ = new_serial();
    }
    directories_.emplace_back(drive, directory);
    const uint16_t id = static_cast<uint16_t>(directories_.size());
    directory_ids_.emplace(text, id);
    return id;
}


// Lists the directory behind id into the cache, replacing its old listing
// or the one used longest ago.
int Dos::load_listing(uint16_t id, Listing** listing) {
    if (id == 0 || id > directories_.size()) return -kDosNoMoreFiles;
    const int drive = directories_[id - 1].first;
    const DosPath& directory = directories_[id - 1].second;
    if (!mapped(drive)) return -kDosNoMoreFiles;
    DriveStore* store = drives_[drive].store;

    Listing fresh;
    fresh.id = id;
    if (directory.depth == 0) {
        DriveEntry label;
        if (store->volume_label(label.name)) {
            label.attribute = kAttrVolume;
            fresh.entries.push_back(label);
        }
    }
    std::vector<DriveEntry> entries;
    DriveEntry self, parent;
    const int r = directory.depth == 0 ? store->list(directory, &entries)
                                       : store->list_with_dots(directory, &self, &parent, &entries);
    if (r < 0) return r == -kDosFileNotFound ? -kDosPathNotFound : r;
    if (directory.depth > 0) {
        std::strcpy(self.name, ".");
        std::strcpy(parent.name, "..");
        self.attribute = parent.attribute = kAttrDirectory;
        self.size = parent.size = 0;
        fresh.entries.push_back(self);
        fresh.entries.push_back(parent);
    }
    fresh.entries.insert(fresh.entries.end(), entries.begin(), entries.end());
    fresh.last_use = ++listing_clock_;

    Listing* slot = nullptr;
    for (auto& l : listings_) {
        if (l.id == id) slot = &l;
    }
    if (!slot && listings_.size() < kMaxListings) slot = &listings_.emplace_back();
    if (!slot) {
        slot = &listings_[0];
        for (auto& l : listings_) {
            if (l.last_use < slot->last_use) slot = &l;
        }
    }
    *slot = std::move(fresh);
    *listing = slot;
    return 0;
}

int Dos::search_from(FindData* found, Listing& listing, int index) {
    const uint8_t mask = found->reserved[kMaskByte];
    const char* pattern = reinterpret_cast<const char*>(found->reserved + kPatternBytes);
    const int count = static_cast<int>(listing.entries.size());
    for (int i = index; i < count && i < 0xFFFF; ++i) {
        const DriveEntry& e = listing.entries[i];
        if (!wanted(e.attribute, mask)) continue;
        char fcb[kFcbNameSize];
        name_to_fcb(e.name, fcb);
        if (!fcb_match(pattern, fcb)) continue;
        put16(found->reserved + kIndexBytes, static_cast<uint16_t>(i + 1));
        found->attribute = e.attribute;
        found->time = e.time;
        found->date = e.date;
        found->size = e.size;
        std::memcpy(found->name, e.name, sizeof found->name);
        found->name[sizeof found->name - 1] = 0;
        return 0;
    }
    put16(found->reserved + kIndexBytes, 0xFFFF);
    return -kDosNoMoreFiles;
}

int Dos::find_first(const char* text, uint8_t attribute_mask, FindData* found) {
    std::memset(found->reserved, 0, sizeof found->reserved);
    int drive = 0;
    DosPath directory;
    char pattern[kFcbNameSize];
    int r = resolve_search(text, &drive, &directory, pattern);
    if (r < 0) return r;
    const uint16_t id = directory_id(drive, directory);
    Listing* listing = nullptr;
    r = load_listing(id, &listing);
    if (r < 0) return r;
    found->reserved[kDriveByte] = static_cast<uint8_t>(drive + 1);
    found->reserved[kMaskByte] = attribute_mask;
    std::memcpy(found->reserved + kPatternBytes, pattern, kFcbNameSize);
    put16(found->reserved + kIdBytes, id);
    put32(found->reserved + kSerialBytes, serial_);
    return search_from(found, *listing, 0);
}

int Dos::find_next(FindData* found) {
    if (found->reserved[kDriveByte] == 0 || get32(found->reserved + kSerialBytes) != serial_) {
        return -kDosNoMoreFiles;
    }
    const uint16_t id = get16(found->reserved + kIdBytes);
    const uint16_t index = get16(found->reserved + kIndexBytes);
    if (index == 0xFFFF) return -kDosNoMoreFiles;
    Listing* listing = nullptr;
    for (auto& l : listings_) {
        if (l.id == id) listing = &l;
    }
    // A listing pushed out of the cache by other searches is read again;
    // the store's order is stable, so the position still holds.
    if (!listing && load_listing(id, &listing) < 0) return -kDosNoMoreFiles;
    listing->last_use = ++listing_clock_;
    return search_from(found, *listing, index);
}

}  // namespace pc
