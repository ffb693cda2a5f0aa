// The drives of the virtual PC: host directories behind drive letters.
// Names are shown in their DOS form (see short_names.h), resolved without
// regard to case, and never lead outside the drive's directory: a symbolic
// link that points outside, and anything that is neither a plain file nor a
// directory, is not part of the drive.
#pragma once

#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "pc/dos_drive.h"

namespace host {

class HostDrive : public pc::DriveStore {
public:
    // A drive over an existing directory; nullptr with a reason in error
    // otherwise. A label (an 8.3 name) makes the root list a volume label.
    static std::unique_ptr<HostDrive> open(const std::string& directory, std::string* error,
                                           const std::string& label = "");
    ~HostDrive() override;

    const std::string& root() const { return root_; }

    bool readable() override;
    bool volume_label(char name[pc::kDosNameSize]) override;
    int list(const pc::DosPath& directory, std::vector<pc::DriveEntry>* entries) override;
    int list_with_dots(const pc::DosPath& directory, pc::DriveEntry* self, pc::DriveEntry* parent,
                       std::vector<pc::DriveEntry>* entries) override;
    int stat(const pc::DosPath& path, pc::DriveEntry* entry) override;
    int open(const pc::DosPath& path, bool write) override;
    int create(const pc::DosPath& path, bool read_only) override;
    int read(int file, void* buffer, uint32_t count) override;
    int write(int file, const void* buffer, uint32_t count) override;
    int truncate(int file) override;
    int64_t seek(int file, int64_t offset, int whence) override;
    int get_time(int file, uint16_t* time, uint16_t* date) override;
    int set_time(int file, uint16_t time, uint16_t date) override;
    int close(int file) override;
    int make_directory(const pc::DosPath& path) override;
    int remove_directory(const pc::DosPath& path) override;
    int remove_file(const pc::DosPath& path) override;
    int set_read_only(const pc::DosPath& path, bool read_only) override;
    // Temporaries (host/temporary_files.h) in the directory of the file
    // they replace, which for a link is the directory of what it stands for.
    int create_temporary(const pc::DosPath& path, int* number) override;
    int rename_temporary(int number, const pc::DosPath& path) override;
    int remove_temporary(int number) override;

private:
    struct Temporary {
        int number;
        std::string path;  // host path
        int slot;          // in the process's tracking table
    };
    // One entry of a host directory that belongs to the drive.
    struct HostEntry {
        std::string host_name;
        std::string path;       // the entry itself (a link stays a link)
        std::string real_path;  // what it stands for, inside the drive
        pc::DriveEntry entry;
    };

    // What a directory held when it was last read in full, for finding
    // names along a path without reading every directory on the way again.
    // It is used only while the directory's own times show no change since,
    // and only when those times were already old at the reading, so that a
    // change within the file system's timestamp step is never missed.
    struct Scan {
        ino_t inode = 0;
        timespec modified{};
        timespec changed{};
        bool settled = false;
        uint64_t last_use = 0;
        std::vector<HostEntry> entries;
        // Read while the directory was settled, and unchanged since.
        bool matches(const struct stat& dir_st) const;
    };
    static constexpr size_t kMaxScans = 64;  // the directories of the latest paths

    HostDrive(std::string root, std::string label) : root_(std::move(root)), label_(std::move(label)) {}
    bool inside(const std::string& real_path) const;
    // Looks at one host entry: false when it is no part of the drive. st is
    // what it stands for, as stat tells it now.
    bool examine(const std::string& directory, const std::string& name, HostEntry* entry,
                 struct stat* st) const;
    // The drive's entries in a host directory (by real path, dir_st its stat
    // just now), with their DOS names, which stay the same for the run.
    // A fresh scan reads the directory again with every entry's details;
    // otherwise a settled earlier scan may answer, whose entries are sure
    // only of their names and kinds. The result stays valid until the next
    // scan.
    int scan(const std::string& directory, const struct stat& dir_st, bool fresh,
             const std::vector<HostEntry>** entries);
    Scan& scan_slot(const std::string& directory);
    int read_directory(const std::string& directory, bool details, std::vector<HostEntry>* found) const;
    void name_entries(const std::string& directory, std::vector<HostEntry>* found);
    // The entry at the first depth parts of path (depth 0: the root), with
    // its details as they are now; st gets its stat and above, when given,
    // the entry one part up (for depth above 0).
    int find(const pc::DosPath& path, int depth, HostEntry* found, struct stat* st = nullptr,
             HostEntry* above = nullptr);
    int list_found(const HostEntry& dir, const struct stat& st, std::vector<pc::DriveEntry>* entries);
    // The real path of the directory that is to hold path's last part.
    int parent_of(const pc::DosPath& path, std::string* directory);
    bool is_open(int file) const;
    // The host file that path names, or would name once made.
    int target_of(const pc::DosPath& path, std::string* target, bool* exists);
    Temporary* temporary(int number);
    void forget_temporary(int number);
    std::string root_;   // real path of the drive's directory
    std::string label_;
    // Per host directory: host name -> DOS name.
    std::map<std::string, std::map<std::string, std::string>> names_;
    std::map<std::string, Scan> scans_;  // per host directory, the latest few
    uint64_t scan_clock_ = 0;
    std::vector<int> open_files_;
    std::vector<Temporary> temporaries_;
};

// The set of drives and the DOS over them: what the host part of the
// virtual PC hands the machine.
class Drives {
public:
    // Puts a directory behind a letter ('A'..'Z', either case). The current
    // drive is then C: if it is mapped, otherwise the first mapped letter;
    // every drive starts in its root. -1 with a reason in error.
    int map(char letter, const std::string& directory, std::string* error,
            const std::string& label = "");
    // The DOS's kept files go into directory (made when first needed); ""
    // keeps nothing.
    void keep_files_in(const std::string& directory);
    pc::Dos& dos() { return dos_; }
    HostDrive* drive(char letter);

private:
    std::unique_ptr<HostDrive> stores_[pc::Dos::kDrives];
    std::unique_ptr<pc::DriveStore> kept_;
    pc::Dos dos_;  // after the stores: it closes its files in them first
};

}  // namespace host
