#include "host/drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "host/kept_store.h"
#include "host/short_names.h"
#include "host/temporary_files.h"
#include "pc/dos_time.h"

namespace host {

namespace {

// Resolves every link on the way; an empty result means failure, with the reason still in errno,
// which HostDrive::open reads.
std::string real_path_of(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return "";
    return buffer;
}

// not_found is the positive DOS code for ENOENT, chosen by the caller because a missing name means
// a missing file in one call and a missing path in another. Errors without a case of their own,
// such as EEXIST or ENOTEMPTY, come out as access denied.
int dos_error(int error_number, int not_found) {
    switch (error_number) {
    case ENOENT: return -not_found;
    case ENOTDIR: return -pc::kDosPathNotFound;
    case EMFILE:
    case ENFILE: return -pc::kDosTooManyOpenFiles;
    case EBADF: return -pc::kDosInvalidHandle;
    default: return -pc::kDosAccessDenied;
    }
}

// Gives the time as local time. A time that localtime_r cannot break down becomes midnight on 1
// January 1980, the first date DOS can hold.
void pack_time(time_t seconds, uint16_t* time, uint16_t* date) {
    tm local;
    if (!localtime_r(&seconds, &local)) {
        pc::pack_dos_time(pc::DosDateTime{1980, 1, 1, 0, 0, 0}, time, date);
        return;
    }
    // tm counts years from 1900 and months from 0: tm_year 95 and tm_mon 0 are January 1995.
    pc::pack_dos_time(pc::DosDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                      local.tm_hour, local.tm_min, local.tm_sec},
                      time, date);
}

// The host user cannot write the file: its write bit for the user's class
// is clear. The superuser counts as the owner, so that a file it cannot
// change by the bits alone still shows read-only, as DOS would show it.
struct HostUser {
    uid_t uid;
    std::vector<gid_t> groups;
    HostUser() : uid(geteuid()) {
        // The list from getgroups need not contain the effective group, so that one goes in first.
        groups.push_back(getegid());
        // Asked with size 0, getgroups only tells how many groups there are; the second call
        // fetches them.
        const int count = getgroups(0, nullptr);
        if (count > 0) {
            std::vector<gid_t> more(static_cast<size_t>(count));
            const int got = getgroups(count, more.data());
            if (got > 0) groups.insert(groups.end(), more.begin(), more.begin() + got);
        }
    }
};

bool read_only(const struct stat& st) {
    // The user and groups are read at the first call and kept for the rest of the run.
    static const HostUser user;
    // Just one class of bits counts, as in the host's own check: with mode 0464 the owner sees a
    // read-only file, although the group may write.
    if (user.uid == 0 || user.uid == st.st_uid) return !(st.st_mode & S_IWUSR);
    if (std::find(user.groups.begin(), user.groups.end(), st.st_gid) != user.groups.end()) {
        return !(st.st_mode & S_IWGRP);
    }
    return !(st.st_mode & S_IWOTH);
}

pc::DriveEntry entry_for(const std::string& dos_name, const std::string& host_name, const struct stat& st) {
    pc::DriveEntry e;
    std::strncpy(e.name, dos_name.c_str(), sizeof e.name - 1);
    e.attribute = S_ISDIR(st.st_mode) ? pc::kAttrDirectory : pc::kAttrArchive;
    if (!host_name.empty() && host_name[0] == '.') e.attribute |= pc::kAttrHidden;
    if (read_only(st)) e.attribute |= pc::kAttrReadOnly;
    if (!S_ISDIR(st.st_mode)) {
        // A DOS size has 32 bits, so a 5 GB file shows as 4294967295 bytes.
        e.size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    }
    pack_time(st.st_mtime, &e.time, &e.date);
    return e;
}

// A file opened by path must still be a plain file when it is open.
int check_plain(int fd) {
    // Looks at the descriptor, not the path, so it judges what was really opened. On failure the
    // descriptor is closed here and the caller must not use it again.
    struct stat st;
    if (fstat(fd, &st) < 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -pc::kDosAccessDenied;
    }
    return fd;
}

}  // namespace

// ---- Drive --------------------------------------------------------------

std::unique_ptr<HostDrive> HostDrive::open(const std::string& directory, std::string* error,
                                           const std::string& label) {
    const std::string real = real_path_of(directory);
    struct stat st;
    // The first call that fails leaves its reason in errno, and the short circuit keeps a later
    // call from overwriting it. A path that exists but is no directory sets no errno, so ENOTDIR
    // stands in for it.
    const int reason = real.empty() || ::stat(real.c_str(), &st) < 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (reason != 0) {
        if (error) *error = directory + ": " + std::strerror(reason);
        return nullptr;
    }
    std::string dos_label;
    // An empty label passes unchecked and leaves the drive without one; otherwise is_short_name
    // fills in the DOS form that is stored.
    if (!label.empty() && !is_short_name(label, &dos_label)) {
        if (error) *error = directory + ": not a DOS volume label: " + label;
        return nullptr;
    }
    return std::unique_ptr<HostDrive>(new HostDrive(real, dos_label));
}

HostDrive::~HostDrive() {
    for (int fd : open_files_) ::close(fd);
    while (!temporaries_.empty()) remove_temporary(temporaries_.back().number);
}

bool HostDrive::inside(const std::string& real_path) const {
    // A root of "/" already ends in the slash that the test below looks for after the root, so it
    // needs its own case.
    if (root_ == "/") return true;
    // The slash after the prefix matters: with root /srv/c, /srv/c/x is inside but /srv/cd is not.
    // The path must have its links resolved already, or a link could lead elsewhere.
    return real_path == root_ ||
           (real_path.size() > root_.size() && real_path.compare(0, root_.size(), root_) == 0 &&
            real_path[root_.size()] == '/');
}

bool HostDrive::readable() {
    // Opening the directory tests at this moment both that it is still there and that it may be
    // read.
    DIR* d = opendir(root_.c_str());
    if (!d) return false;
    closedir(d);
    return true;
}

bool HostDrive::volume_label(char name[pc::kDosNameSize]) {
    // The name is written and ended with a zero even without a label; the result tells whether
    // there is one.
    std::strncpy(name, label_.c_str(), pc::kDosNameSize - 1);
    name[pc::kDosNameSize - 1] = 0;
    return !label_.empty();
}

bool HostDrive::examine(const std::string& directory, const std::string& name, HostEntry* e,
                        struct stat* st) const {
    e->host_name = name;
    e->path = directory == "/" ? "/" + name : directory + "/" + name;
    e->real_path = e->path;
    // lstat sees a link as a link. For a link, st is then filled again from its target, so the
    // kind test below judges the target.
    if (lstat(e->path.c_str(), st) < 0) return false;
    if (S_ISLNK(st->st_mode)) {
        e->real_path = real_path_of(e->path);
        // A link that dangles has an empty real path and drops out here, like one that leaves the
        // drive.
        if (e->real_path.empty() || !inside(e->real_path) || ::stat(e->real_path.c_str(), st) < 0) return false;
    }
    if (!S_ISREG(st->st_mode) && !S_ISDIR(st->st_mode)) return false;
    // The entry is built anew around the DOS name it already holds, so a caller that knows the
    // name must put it there first, as find does. read_directory has none yet and leaves that to
    // name_entries.
    e->entry = entry_for(e->entry.name, name, *st);
    return true;
}

// The cached scan of a directory, made room for when it is new: the least
// recently used one goes.
HostDrive::Scan& HostDrive::scan_slot(const std::string& directory) {
    auto slot = scans_.find(directory);
    if (slot != scans_.end()) return slot->second;
    // Room is made before the insertion, so the map never holds more than kMaxScans listings. Only
    // the listing is dropped: the DOS names live in names_ and survive it.
    if (scans_.size() >= kMaxScans) {
        auto oldest = scans_.begin();
        for (auto it = scans_.begin(); it != scans_.end(); ++it) {
            if (it->second.last_use < oldest->second.last_use) oldest = it;
        }
        scans_.erase(oldest);
    }
    // A new slot starts with settled false, so it cannot match before a scan has filled it.
    return scans_[directory];
}

bool HostDrive::Scan::matches(const struct stat& dir_st) const {
    // The inode tells apart a different directory that now stands at the same path; the change
    // time catches a modification time that was set back by hand.
    return settled && inode == dir_st.st_ino && modified.tv_sec == dir_st.st_mtim.tv_sec &&
           modified.tv_nsec == dir_st.st_mtim.tv_nsec && changed.tv_sec == dir_st.st_ctim.tv_sec &&
           changed.tv_nsec == dir_st.st_ctim.tv_nsec;
}

// The entries of the drive in a host directory, in host name order. Without
// details, a plain file or directory is taken at the directory entry's word
// (names and kinds are all a lookup needs); links and entries of unknown
// kind are examined either way, since only their targets tell whether they
// belong to the drive.
int HostDrive::read_directory(const std::string& directory, bool details, std::vector<HostEntry>* found) const {
    DIR* d = opendir(directory.c_str());
    if (!d) return dos_error(errno, pc::kDosPathNotFound);
    while (dirent* de = readdir(d)) {
        const std::string name = de->d_name;
        if (name == "." || name == ".." || is_temporary_name(name)) continue;
        HostEntry e;
        if (!details && de->d_type != DT_LNK && de->d_type != DT_UNKNOWN) {
            if (de->d_type != DT_DIR && de->d_type != DT_REG) continue;
            e.host_name = name;
            e.path = directory == "/" ? "/" + name : directory + "/" + name;
            e.real_path = e.path;
            e.entry.attribute = de->d_type == DT_DIR ? pc::kAttrDirectory : pc::kAttrArchive;
            if (name[0] == '.') e.entry.attribute |= pc::kAttrHidden;
            found->push_back(std::move(e));
            continue;
        }
        struct stat st;
        if (examine(directory, name, &e, &st)) found->push_back(std::move(e));
    }
    closedir(d);
    std::sort(found->begin(), found->end(),
              [](const HostEntry& a, const HostEntry& b) { return a.host_name < b.host_name; });
    return 0;
}

// Gives the entries their DOS names (those of earlier scans stay) and puts
// them in DOS name order.
void HostDrive::name_entries(const std::string& directory, std::vector<HostEntry>* found) {
    std::vector<std::string> host_names;
    host_names.reserve(found->size());
    for (const HostEntry& e : *found) host_names.push_back(e.host_name);
    // The names given earlier in this directory go in as well; on the first visit that map is
    // empty.
    std::map<std::string, std::string> given = give_short_names(host_names, names_[directory]);
    for (HostEntry& e : *found) {
        const std::string& name = given[e.host_name];
        // Clearing the whole field first guarantees the closing zero, since the copy stops one
        // byte short.
        std::memset(e.entry.name, 0, sizeof e.entry.name);
        std::strncpy(e.entry.name, name.c_str(), sizeof e.entry.name - 1);
    }
    names_[directory] = std::move(given);
    std::sort(found->begin(), found->end(),
              [](const HostEntry& a, const HostEntry& b) { return std::strcmp(a.entry.name, b.entry.name) < 0; });
}

int HostDrive::scan(const std::string& directory, const struct stat& dir_st, bool fresh,
                    const std::vector<HostEntry>** entries) {
    timespec now;
    // The clock is read before the directory, so the age worked out below is never overstated by
    // the time the reading takes.
    clock_gettime(CLOCK_REALTIME, &now);
    Scan& cached = scan_slot(directory);
    // A counter rather than a time orders the uses, so no two scans tie.
    cached.last_use = ++scan_clock_;
    if (!fresh && cached.matches(dir_st)) {
        *entries = &cached.entries;
        return 0;
    }

    // Reading into a local list leaves the slot as it was when the reading fails.
    std::vector<HostEntry> found;
    if (const int r = read_directory(directory, fresh, &found); r < 0) return r;
    name_entries(directory, &found);

    // These times were taken before the reading, so a change made during it shows as a difference
    // at the next lookup.
    cached.inode = dir_st.st_ino;
    cached.modified = dir_st.st_mtim;
    cached.changed = dir_st.st_ctim;
    // Whole seconds are compared: a directory changed at second 100 and read at 101 is not settled
    // and will be read again next time; read at 102 it is, and the listing may be reused.
    cached.settled = now.tv_sec - std::max(dir_st.st_mtim.tv_sec, dir_st.st_ctim.tv_sec) >= 2;
    cached.entries = std::move(found);
    *entries = &cached.entries;
    return 0;
}

int HostDrive::find(const pc::DosPath& path, int depth, HostEntry* found, struct stat* st, HostEntry* above) {
    struct stat own;
    if (st == nullptr) st = &own;
    // The root is looked at on every walk, so a drive directory that has vanished gives path not
    // found.
    if (::stat(root_.c_str(), st) < 0) return -pc::kDosPathNotFound;
    found->host_name.clear();
    found->path = found->real_path = root_;
    found->entry = entry_for("\\", "", *st);
    for (int i = 0; i < depth; ++i) {
        const bool last = i == depth - 1;
        // Going on below a plain file is path not found, even when the part sought is the last
        // one.
        if (!S_ISDIR(st->st_mode)) return -pc::kDosPathNotFound;
        const std::vector<HostEntry>* entries = nullptr;
        const int r = scan(found->real_path, *st, false, &entries);
        if (r < 0) return r;
        // The comparison is exact, so the parts must arrive in the same letter case as the DOS
        // names.
        auto it = std::find_if(entries->begin(), entries->end(),
                               [&](const HostEntry& e) { return std::strcmp(e.entry.name, path.part[i]) == 0; });
        // In A\B\C, a missing C is file not found, while a missing A or B is path not found.
        if (it == entries->end()) return last ? -pc::kDosFileNotFound : -pc::kDosPathNotFound;
        // Its details as they are now, not as the scan saw them; the same
        // look tells the next part's scan whether its listing still holds.
        HostEntry now;
        // examine rebuilds the entry from the name it finds there, so the DOS name has to be
        // copied before the call.
        std::memcpy(now.entry.name, it->entry.name, sizeof now.entry.name);
        if (!examine(found->real_path, it->host_name, &now, st)) {
            return last ? -pc::kDosFileNotFound : -pc::kDosPathNotFound;
        }
        // This must come before found is replaced, while it still describes the directory one part
        // up.
        if (last && above != nullptr) *above = std::move(*found);
        *found = std::move(now);
    }
    return 0;
}

int HostDrive::parent_of(const pc::DosPath& path, std::string* directory) {
    // The root has no parent and no last part to make or replace.
    if (path.depth == 0) return -pc::kDosAccessDenied;
    HostEntry parent;
    const int r = find(path, path.depth - 1, &parent);
    // Whatever went wrong on the way, the caller learns that the directory part of the path is no
    // good.
    if (r < 0) return -pc::kDosPathNotFound;
    if (!(parent.entry.attribute & pc::kAttrDirectory)) return -pc::kDosPathNotFound;
    *directory = parent.real_path;
    return 0;
}

bool HostDrive::is_open(int file) const {
    // Handles are plain host descriptors, so this check keeps a number that this drive did not
    // open from reaching some other file of the process.
    return std::find(open_files_.begin(), open_files_.end(), file) != open_files_.end();
}

// ---- Directories --------------------------------------------------------

int HostDrive::list(const pc::DosPath& directory, std::vector<pc::DriveEntry>* entries) {
    HostEntry dir;
    struct stat st;
    const int r = find(directory, directory.depth, &dir, &st);
    // Here the last part is itself a directory, so its absence counts as a missing path.
    if (r < 0) return r == -pc::kDosFileNotFound ? -pc::kDosPathNotFound : r;
    return list_found(dir, st, entries);
}

// The entries of a directory found just now.
int HostDrive::list_found(const HostEntry& dir, const struct stat& st, std::vector<pc::DriveEntry>* entries) {
    if (!S_ISDIR(st.st_mode)) return -pc::kDosPathNotFound;
    const std::vector<HostEntry>* found = nullptr;
    // A fresh scan is needed because a listing left by a lookup may lack sizes and times. It also
    // refills the cache for later lookups.
    const int r = scan(dir.real_path, st, true, &found);
    if (r < 0) return r;
    // The caller's list is left untouched until the scan has succeeded.
    entries->clear();
    entries->reserve(found->size());
    for (const auto& e : *found) entries->push_back(e.entry);
    return 0;
}

// One walk down to the directory gives its own entry and its parent's too.
int HostDrive::list_with_dots(const pc::DosPath& directory, pc::DriveEntry* self, pc::DriveEntry* parent,
                              std::vector<pc::DriveEntry>* entries) {
    HostEntry dir, above;
    struct stat st;
    if (find(directory, directory.depth, &dir, &st, &above) < 0) return -pc::kDosPathNotFound;
    *self = dir.entry;
    *parent = directory.depth > 1 ? above.entry : dir.entry;
    return list_found(dir, st, entries);
}

int HostDrive::stat(const pc::DosPath& path, pc::DriveEntry* entry) {
    HostEntry e;
    const int r = find(path, path.depth, &e);
    if (r < 0) return r;
    *entry = e.entry;
    return 0;
}

int HostDrive::make_directory(const pc::DosPath& path) {
    std::string parent;
    const int r = parent_of(path, &parent);
    if (r < 0) return r;
    const std::string target = parent + "/" + path.part[path.depth - 1];
    // mkdir itself refuses a name already taken on the host, which comes out as access denied.
    if (::mkdir(target.c_str(), 0777) < 0) return dos_error(errno, pc::kDosPathNotFound);
    return 0;
}

int HostDrive::remove_directory(const pc::DosPath& path) {
    if (path.depth == 0) return -pc::kDosAccessDenied;
    HostEntry e;
    const int r = find(path, path.depth, &e);
    if (r < 0) return r == -pc::kDosFileNotFound ? -pc::kDosPathNotFound : r;
    // A linked directory is not removed through its link. A temporary left
    // by a killed process is no entry of the directory: it does not keep it.
    remove_stale_temporaries(e.path);
    if (::rmdir(e.path.c_str()) < 0) return dos_error(errno, pc::kDosPathNotFound);
    return 0;
}

int HostDrive::remove_file(const pc::DosPath& path) {
    if (path.depth == 0) return -pc::kDosAccessDenied;
    HostEntry e;
    const int r = find(path, path.depth, &e);
    if (r < 0) return r;
    if (e.entry.attribute & pc::kAttrDirectory) return -pc::kDosAccessDenied;
    // The entry's own path is used, so removing a linked file removes the link and leaves its
    // target.
    if (::unlink(e.path.c_str()) < 0) return dos_error(errno, pc::kDosFileNotFound);
    return 0;
}

int HostDrive::set_read_only(const pc::DosPath& path, bool read_only) {
    HostEntry e;
    const int r = find(path, path.depth, &e);
    if (r < 0) return r;
    struct stat st;
    if (::stat(e.real_path.c_str(), &st) < 0) return dos_error(errno, pc::kDosFileNotFound);
    // Setting clears the write bit of all classes, 0664 to 0444; clearing gives it back to the
    // owner alone, 0444 to 0644.
    const mode_t mode = read_only ? (st.st_mode & ~static_cast<mode_t>(0222)) : (st.st_mode | S_IWUSR);
    // A link's target is changed, not the link. The mask strips the file type bits that stat
    // returns along with the mode.
    if (::chmod(e.real_path.c_str(), mode & 07777) < 0) return dos_error(errno, pc::kDosFileNotFound);
    return 0;
}

// ---- Files --------------------------------------------------------------

int HostDrive::open(const pc::DosPath& path, bool write) {
    HostEntry e;
    const int r = find(path, path.depth, &e);
    if (r < 0) return r;
    if (e.entry.attribute & pc::kAttrDirectory) return -pc::kDosAccessDenied;
    // The real path has no links left in it, so O_NOFOLLOW fails only if its last part was
    // replaced by one since the lookup.
    const int fd = ::open(e.real_path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) return dos_error(errno, pc::kDosFileNotFound);
    const int checked = check_plain(fd);
    if (checked >= 0) open_files_.push_back(checked);
    return checked;
}

int HostDrive::create(const pc::DosPath& path, bool read_only) {
    std::string parent;
    // Finding the parent first sorts out the root and missing directories, so a file not found
    // from the next lookup can only mean that the last part is free.
    int r = parent_of(path, &parent);
    if (r < 0) return r;
    HostEntry e;
    r = find(path, path.depth, &e);
    int fd = -1;
    if (r == 0) {
        if (e.entry.attribute & pc::kAttrDirectory) return -pc::kDosAccessDenied;
        // An existing file is emptied in place and keeps its host name and mode; through a link,
        // it is the target that is emptied.
        fd = ::open(e.real_path.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    } else if (r == -pc::kDosFileNotFound) {
        // A new name: whatever else stands there on the host is left alone.
        const std::string target = parent + "/" + path.part[path.depth - 1];
        // O_EXCL refuses anything already there, including a link out of the drive, which find
        // reports as not found.
        fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
    } else {
        return r;
    }
    if (fd < 0) return dos_error(errno, pc::kDosPathNotFound);
    fd = check_plain(fd);
    if (fd < 0) return fd;
    if (read_only) {
        struct stat st;
        // The mode changes after the file is open, and the descriptor keeps its write access, so
        // the program can still fill a file it created read-only.
        if (fstat(fd, &st) == 0) fchmod(fd, st.st_mode & 07555);
    }
    open_files_.push_back(fd);
    return fd;
}

// The host may return fewer bytes than asked, so reading goes on to the full count or the end of
// the file. An error after some bytes reports those bytes; count must fit in an int, because
// negative results are errors.
int HostDrive::read(int file, void* buffer, uint32_t count) {
    if (!is_open(file)) return -pc::kDosInvalidHandle;
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(file, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done > 0 ? static_cast<int>(done) : -pc::kDosAccessDenied;
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int>(done);
}

// Works like read, with one difference: on a full disk the result is the bytes that fitted, 0 if
// none did, and not an error. A count of 0 changes nothing; cutting the file is left to truncate.
int HostDrive::write(int file, const void* buffer, uint32_t count) {
    if (!is_open(file)) return -pc::kDosInvalidHandle;
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(file, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == ENOSPC) break;  // a full disk takes what fits, as DOS reports it
        if (n < 0) return done > 0 ? static_cast<int>(done) : -pc::kDosAccessDenied;
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int>(done);
}

int HostDrive::truncate(int file) {
    if (!is_open(file)) return -pc::kDosInvalidHandle;
    // The file is cut at its current position; a position past the end lengthens it instead.
    const off_t position = lseek(file, 0, SEEK_CUR);
    if (position < 0 || ftruncate(file, position) < 0) return -pc::kDosAccessDenied;
    return 0;
}

int64_t HostDrive::seek(int file, int64_t offset, int whence) {
    if (!is_open(file)) return -pc::kDosInvalidHandle;
    // Indexed by whence: 0 from the start, 1 from the current position, 2 from the end.
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (whence < 0 || whence > 2) return -pc::kDosInvalidFunction;
    const off_t position = lseek(file, static_cast<off_t>(offset), kWhence[whence]);
    // A target before the start of the file fails here; one past the end is allowed and leaves the
    // size alone.
    if (position < 0) return -pc::kDosInvalidFunction;
    return position;
}

int HostDrive::get_time(int file, uint16_t* time, uint16_t* date) {
    if (!is_open(file)) return -pc::kDosInvalidHandle;
    struct stat st;
    if (fstat(file, &st) < 0) return -pc::kDosInvalidHandle;
    pack_time(st.st_mtime, time, date);
    return 0;
}

int HostDrive::set_time(int file, uint16_t time, uint16_t date) {
    if (!is_open(file)) return -pc::kDosInvalidHandle;
    const pc::DosDateTime t = pc::unpack_dos_time(time, date);
    // Undoes pack_time: the DOS fields are local time, and the year and month go back to counting
    // from 1900 and 0.
    tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    // Lets mktime work out whether summer time applied on that date.
    local.tm_isdst = -1;
    const time_t seconds = mktime(&local);
    // As a real time, -1 is a second before 1970, earlier than any DOS date, so it can only mean
    // failure.
    if (seconds == static_cast<time_t>(-1)) return -pc::kDosAccessDenied;
    // The first element is the access time, which stays as it is; the second is the modification
    // time, in whole seconds.
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    if (futimens(file, times) < 0) return -pc::kDosAccessDenied;
    return 0;
}

int HostDrive::close(int file) {
    auto it = std::find(open_files_.begin(), open_files_.end(), file);
    if (it == open_files_.end()) return -pc::kDosInvalidHandle;
    // The handle must leave the list, since the host may give the same number to the next file it
    // opens.
    open_files_.erase(it);
    ::close(file);
    return 0;
}

// ---- Temporaries --------------------------------------------------------

int HostDrive::target_of(const pc::DosPath& path, std::string* target, bool* exists) {
    HostEntry e;
    int r = find(path, path.depth, &e);
    if (r == 0) {
        if (e.entry.attribute & pc::kAttrDirectory) return -pc::kDosAccessDenied;
        *target = e.real_path;
        *exists = true;
        return 0;
    }
    if (r != -pc::kDosFileNotFound) return r;
    std::string parent;
    r = parent_of(path, &parent);
    if (r < 0) return r;
    *target = parent + "/" + path.part[path.depth - 1];
    *exists = false;
    return 0;
}

HostDrive::Temporary* HostDrive::temporary(int number) {
    for (Temporary& t : temporaries_) {
        if (t.number == number) return &t;
    }
    return nullptr;
}

void HostDrive::forget_temporary(int number) {
    for (auto it = temporaries_.begin(); it != temporaries_.end(); ++it) {
        if (it->number != number) continue;
        untrack_temporary(it->slot);
        temporaries_.erase(it);
        return;
    }
}

int HostDrive::create_temporary(const pc::DosPath& path, int* number) {
    std::string target;
    bool exists = false;
    const int r = target_of(path, &target, &exists);
    if (r < 0) return r;
    const std::string directory = target.substr(0, target.rfind('/'));
    remove_stale_temporaries(directory.empty() ? "/" : directory);
    static unsigned next = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string host_path = (directory.empty() ? "" : directory) + "/" + temporary_name(++next);
        int fd = ::open(host_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return dos_error(errno, pc::kDosPathNotFound);
        const int slot = track_temporary(host_path);
        if (slot < 0) {
            ::close(fd);
            ::unlink(host_path.c_str());
            return -pc::kDosTooManyOpenFiles;
        }
        open_files_.push_back(fd);
        *number = static_cast<int>(next);
        temporaries_.push_back(Temporary{*number, host_path, slot});
        return fd;
    }
    return -pc::kDosAccessDenied;
}

// A file replaced keeps its permissions (and, for the superuser, its
// owner), as one emptied and written again would. A new name must still be
// free on the host: whatever else stands there is left alone.
int HostDrive::rename_temporary(int number, const pc::DosPath& path) {
    const Temporary* t = temporary(number);
    if (!t) return -pc::kDosFileNotFound;
    std::string target;
    bool exists = false;
    const int r = target_of(path, &target, &exists);
    if (r < 0) return r;
    if (exists) {
        struct stat st;
        if (::stat(target.c_str(), &st) == 0) {
            if (geteuid() == 0 && ::chown(t->path.c_str(), st.st_uid, st.st_gid) != 0) {
                // the file is still the superuser's, which is no reason to fail
            }
            ::chmod(t->path.c_str(), st.st_mode & 07777);
        }
        if (::rename(t->path.c_str(), target.c_str()) < 0) return dos_error(errno, pc::kDosPathNotFound);
    } else {
        int moved = ::renameat2(AT_FDCWD, t->path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (moved < 0 && errno == EINVAL) {  // a file system without the flag: look first
            struct stat st;
            moved = ::lstat(target.c_str(), &st) == 0 ? (errno = EEXIST, -1) : ::rename(t->path.c_str(), target.c_str());
        }
        if (moved < 0) return dos_error(errno == EEXIST ? EACCES : errno, pc::kDosPathNotFound);
    }
    forget_temporary(number);
    return 0;
}

int HostDrive::remove_temporary(int number) {
    const Temporary* t = temporary(number);
    if (!t) return -pc::kDosFileNotFound;
    ::unlink(t->path.c_str());
    forget_temporary(number);
    return 0;
}

// ---- Drives -------------------------------------------------------------

int Drives::map(char letter, const std::string& directory, std::string* error, const std::string& label) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') {
        if (error) *error = std::string("not a drive letter: ") + letter;
        return -1;
    }
    std::unique_ptr<HostDrive> store = HostDrive::open(directory, error, label);
    if (!store) {
        // Puts the letter before the reason from HostDrive::open, as in "C=/nowhere: No such file
        // or directory".
        if (error) *error = std::string(1, letter) + "=" + *error;
        return -1;
    }
    const int drive = letter - 'A';
    stores_[drive] = std::move(store);
    // The DOS gets a plain pointer; the store stays owned by stores_.
    dos_.mount(drive, stores_[drive].get());
    // Index 2 is C:. When it is mapped the loop does not run; with just A: and D: mapped, the loop
    // settles on 0, which is A:.
    int current = dos_.mapped(2) ? 2 : -1;
    for (int d = 0; d < pc::Dos::kDrives && current < 0; ++d) {
        if (dos_.mapped(d)) current = d;
    }
    dos_.set_drive(current);
    return 0;
}

void Drives::keep_files_in(const std::string& directory) {
    dos_.keep_in(nullptr);
    kept_.reset();
    if (directory.empty()) return;
    kept_ = std::make_unique<KeptStore>(directory);
    dos_.keep_in(kept_.get());
}

// The result stays owned by Drives and is null for an unmapped letter or a character that is no
// letter. Z gives index 25, so kDrives must be at least 26.
HostDrive* Drives::drive(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return nullptr;
    return stores_[letter - 'A'].get();
}

}  // namespace host
