// What the DOS model asks of the storage behind one drive letter. Paths
// reach it already parsed and checked: a list of valid 8.3 names from the
// drive's root, upper-cased, with "." and ".." resolved. The store finds the
// entries behind those names, however its own names are spelt; it never
// reaches outside its drive.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/dos_names.h"
#include "pc/pc.h"

namespace pc {

// A path below a drive's root; depth 0 is the root itself.
struct DosPath {
    static constexpr int kMaxDepth = 40;  // a 79-character path has at most 38 parts
    int depth = 0;
    char part[kMaxDepth][kDosNameSize] = {};
};

// One directory entry as a directory search reports it.
struct DriveEntry {
    char name[kDosNameSize] = {};
    uint8_t attribute = 0;  // DosAttribute bits
    uint32_t size = 0;
    uint16_t time = 0;      // packed DOS time and date
    uint16_t date = 0;
};

// Failures are returned as minus a DosError code. A file is a small number
// of the store's own choosing, valid until it is closed.
class DriveStore {
public:
    virtual ~DriveStore() = default;

    // Whether the drive can be read now (its disk answers a verify).
    virtual bool readable() = 0;
    // The drive's volume label as an 8.3 name; false when it has none.
    virtual bool volume_label(char name[kDosNameSize]) {
        name[0] = 0;
        return false;
    }

    // The entries of a directory, without "." and "..", in the store's own
    // stable order.
    virtual int list(const DosPath& directory, std::vector<DriveEntry>* entries) = 0;
    // One entry; the root reports itself as a directory named "\".
    virtual int stat(const DosPath& path, DriveEntry* entry) = 0;
    // What a directory search lists for a subdirectory (depth above 0): the
    // directory's own entry, its parent's (the directory's own again for one
    // in the root), and its entries as list gives them. The default asks
    // stat and list; a store may answer all three from one walk.
    virtual int list_with_dots(const DosPath& directory, DriveEntry* self, DriveEntry* parent,
                               std::vector<DriveEntry>* entries);

    // Opens an existing file (not a directory). Writing is allowed only when
    // asked for; the model has already refused writing to a read-only file.
    virtual int open(const DosPath& path, bool write) = 0;
    // Creates a file, or truncates the existing one; the result is open for
    // reading and writing even when read_only asks for the attribute.
    virtual int create(const DosPath& path, bool read_only) = 0;
    virtual int read(int file, void* buffer, uint32_t count) = 0;
    // Writes everything asked for, or as much as fits; returns the count.
    virtual int write(int file, const void* buffer, uint32_t count) = 0;
    // Cuts or extends the file to its current position.
    virtual int truncate(int file) = 0;
    // Moves the position (whence: 0 start, 1 current, 2 end); returns it.
    virtual int64_t seek(int file, int64_t offset, int whence) = 0;
    virtual int get_time(int file, uint16_t* time, uint16_t* date) = 0;
    virtual int set_time(int file, uint16_t time, uint16_t date) = 0;
    virtual int close(int file) = 0;

    virtual int make_directory(const DosPath& path) = 0;
    // Removes an empty directory.
    virtual int remove_directory(const DosPath& path) = 0;
    virtual int remove_file(const DosPath& path) = 0;
    virtual int set_read_only(const DosPath& path, bool read_only) = 0;

    // Temporaries: a new file beside path (which need not exist yet), under
    // a name of the store's own that list and stat never show. The result is
    // a file as create gives it, and *number the store's number for the
    // temporary until it is renamed or removed. A store without them
    // refuses.
    virtual int create_temporary(const DosPath& path, int* number) {
        (void)path;
        *number = -1;
        return -kDosInvalidFunction;
    }
    // The temporary (its file closed) takes path's place at once, replacing
    // the file there with the permissions that file had.
    virtual int rename_temporary(int number, const DosPath& path) {
        (void)number;
        (void)path;
        return -kDosInvalidFunction;
    }
    virtual int remove_temporary(int number) {
        (void)number;
        return -kDosInvalidFunction;
    }
};

}  // namespace pc
