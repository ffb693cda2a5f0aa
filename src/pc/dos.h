// The DOS of the virtual PC: drive letters over drive stores, a current
// drive and a current directory per drive, the file handle table and the
// directory search. The dos_* services of pc.h call into the machine's Dos.
// All failures are minus a DosError code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pc/dos_drive.h"
#include "pc/dos_paths.h"
#include "pc/pc.h"

namespace pc {

class Dos {
public:
    static constexpr int kDrives = 26;
    static constexpr int kHandles = 20;
    // 0-4 are the standard devices DOS opens for every program.
    static constexpr int kFirstFileHandle = 5;

    Dos();
    ~Dos();  // closes the files still open
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    // Set-up by the host: a store behind a letter (0 = A:), the drive that
    // is current at start. The stores must outlive the Dos.
    void mount(int drive, DriveStore* store);
    bool mapped(int drive) const { return drive >= 0 && drive < kDrives && drives_[drive].store; }

    // Current drive and directory.
    int get_drive() const { return current_drive_; }
    int set_drive(int drive);
    int get_directory(int drive, char* buffer) const;
    int change_directory(const char* path);

    // Directories and files by path.
    int make_directory(const char* path);
    int remove_directory(const char* path);
    int remove_file(const char* path);
    int get_attributes(const char* path);
    int set_attributes(const char* path, uint8_t attribute);

    // Handles.
    int create(const char* path, uint8_t attribute);
    int open(const char* path, uint8_t mode);
    int close(int handle);
    int read(int handle, void* buffer, uint16_t count);
    int write(int handle, const void* buffer, uint16_t count);
    int32_t seek(int handle, int32_t offset, uint8_t whence);
    int get_file_time(int handle, uint16_t* time, uint16_t* date);
    int set_file_time(int handle, uint16_t time, uint16_t date);
    int open_handles() const;

    // Temporaries, one per target path: created beside the target, then
    // renamed over it or deleted (see pc.h).
    int create_temporary(const char* path);
    int rename_temporary(const char* path);
    int delete_temporary(const char* path);

    // Kept files (see pc.h) in the host's store of its own, which no drive
    // letter names; it must outlive the Dos. Without one they are refused.
    void keep_in(DriveStore* store) { kept_ = store; }
    int create_kept(const char* name);
    int rename_kept(const char* name);
    int delete_kept_temporary(const char* name);
    int open_kept(const char* name, uint8_t mode);
    int delete_kept(const char* name);
    int list_kept(FindData* found, int capacity);

    // Directory search; the search's state lives in found->reserved.
    int find_first(const char* pattern, uint8_t attribute_mask, FindData* found);
    int find_next(FindData* found);

    // BIOS disk verify: 0 when the drive is ready, 0x80 (time-out) otherwise.
    uint8_t disk_verify(uint8_t bios_drive);

private:
    struct Drive {
        DriveStore* store = nullptr;
        DosPath current;
    };
    struct Handle {
        DriveStore* store = nullptr;  // nullptr: free
        int file = -1;
        uint8_t mode = 0;
    };
    // The drive of a kept file's temporary.
    static constexpr int kKeptDrive = -1;
    struct Temporary {
        DriveStore* store = nullptr;
        int drive = 0;  // or kKeptDrive
        DosPath target;
        int number = -1;  // the store's
        int handle = -1;  // -1 once closed
    };
    // One directory's entries as a search saw them, with "." and "..".
    struct Listing {
        uint16_t id = 0;
        uint32_t last_use = 0;
        std::vector<DriveEntry> entries;  // in search order
    };

    // A path text resolved to its drive and its full path from the root.
    int resolve(const char* text, int* drive, DosPath* path) const;
    // Like resolve, but the last part stays a wildcard pattern.
    int resolve_search(const char* text, int* drive, DosPath* directory, char pattern[kFcbNameSize]) const;
    // An existing entry at a path that must name something below the root.
    int stat_entry(const char* text, int* drive, DosPath* path, DriveEntry* entry);
    // Takes the temporary of a path out of the table: false when it has none.
    bool take_temporary(const char* text, Temporary* taken);
    bool take_temporary_at(int drive, const DosPath& path, Temporary* taken);
    // A new temporary of a path whose target may be replaced; its handle.
    int create_temporary_at(int drive, const DosPath& path);
    // A taken temporary takes its target's place, or is removed.
    int finish_temporary(const Temporary& t);
    // A kept file's name as the path of its store: one valid 8.3 part.
    int kept_path(const char* name, DosPath* path) const;
    Handle* handle(int number);
    int take_handle(DriveStore* store, int file, uint8_t mode);

    uint16_t directory_id(int drive, const DosPath& directory);
    int load_listing(uint16_t id, Listing** listing);
    int search_from(FindData* found, Listing& listing, int index);

    static uint32_t new_serial();

    Drive drives_[kDrives];
    int current_drive_ = 2;
    Handle handles_[kHandles];
    std::vector<Temporary> temporaries_;
    DriveStore* kept_ = nullptr;

    // Searched directories get a number for the run, as a directory's first
    // cluster identifies it on a real disk; the search keeps that number.
    std::map<std::string, uint16_t> directory_ids_;
    std::vector<std::pair<int, DosPath>> directories_;  // by id - 1
    std::vector<Listing> listings_;                     // the latest few
    uint32_t listing_clock_ = 0;
    uint32_t serial_;
};

}  // namespace pc
