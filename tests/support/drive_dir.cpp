/*
 * Builds a throwaway folder tree on the host for a test and looks at it afterwards. The
 * constructor makes a uniquely named folder, and the destructor removes it with its contents. The
 * setup methods take paths relative to that folder and return the object, so calls can be chained.
 * Order counts in a chain: writing a file renews its modification time, so a date has to be set
 * after the contents.
 */
#include "support/drive_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace test {

DriveDir::DriveDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp writes the final name into the string's own buffer.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zanthir-drive-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

DriveDir::~DriveDir() {
    std::error_code ec;
    // Give back the write bits first, so that nothing stays behind.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Permissions are applied through a symlink to its target, which may lie outside the
        // folder, so links are skipped. A subfolder gets its bits back before the iterator moves
        // on to enter it.
        if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

std::string DriveDir::host_path(const std::string& relative) const {
    return relative.empty() ? path_ : path_ + "/" + relative;
}

DriveDir& DriveDir::file(const std::string& relative, const std::string& contents) {
    const fs::path p = host_path(relative);
    // Missing parent folders are made on the way, so a nested file needs no dir() call first. An
    // existing file is replaced.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << contents;
    return *this;
}

DriveDir& DriveDir::file_of_size(const std::string& relative, size_t size) {
    std::string contents(size, '\0');
    // The letters repeat every 26 bytes, so a size of 28 ends in "ZAB" and a shifted or cut block
    // can be noticed.
    for (size_t i = 0; i < size; ++i) contents[i] = static_cast<char>('A' + i % 26);
    return file(relative, contents);
}

DriveDir& DriveDir::dir(const std::string& relative) {
    fs::create_directories(host_path(relative));
    return *this;
}

DriveDir& DriveDir::time(const std::string& relative, int year, int month, int day, int hour, int minute,
                         int second) {
    tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies to that local date. Years count from
    // 1900 and months from 0, so January 1995 is stored as 95 and 0.
    local.tm_isdst = -1;
    // The first entry is the access time, left alone by UTIME_OMIT; only the modification time is
    // set. On a symlink it is the link's own time.
    const timespec times[2] = {{0, UTIME_OMIT}, {mktime(&local), 0}};
    utimensat(AT_FDCWD, host_path(relative).c_str(), times, AT_SYMLINK_NOFOLLOW);
    return *this;
}

DriveDir& DriveDir::read_only(const std::string& relative, bool on) {
    const auto writes = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Turning it on removes the write bits of owner, group and others; turning it off gives back
    // only the owner's.
    fs::permissions(host_path(relative), on ? writes : fs::perms::owner_write,
                    on ? fs::perm_options::remove : fs::perm_options::add);
    return *this;
}

DriveDir& DriveDir::link(const std::string& relative, const std::string& target) {
    const fs::path p = host_path(relative);
    fs::create_directories(p.parent_path());
    // The target is stored as given and need not exist. A relative one is resolved from the link's
    // own folder, not from the drive's root.
    fs::create_symlink(target, p);
    return *this;
}

bool DriveDir::exists(const std::string& relative) const {
    std::error_code ec;
    // Does not follow links, so a link whose target is gone still exists here.
    return fs::symlink_status(host_path(relative), ec).type() != fs::file_type::not_found && !ec;
}

std::string DriveDir::contents(const std::string& relative) const {
    // A file that cannot be opened gives an empty string, just as an empty file does; exists()
    // tells the two apart.
    std::ifstream in(host_path(relative), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> DriveDir::names(const std::string& relative) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(host_path(relative), ec)) out.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted to compare reliably. The order is by
    // byte, which puts "B" before "a". A missing folder gives an empty list.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace test
