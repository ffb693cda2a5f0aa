// A temporary host directory to put behind a drive letter in tests: files
// with their contents, sizes, times and read-only bits, directories and
// links, made in a few calls and removed with everything in them at the
// end. Paths are relative to the directory and use "/".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace test {

class DriveDir {
public:
    DriveDir();
    ~DriveDir();
    DriveDir(const DriveDir&) = delete;
    DriveDir& operator=(const DriveDir&) = delete;

    const std::string& path() const { return path_; }
    std::string host_path(const std::string& relative) const;

    // A file with the contents; the directories on its way are made too.
    DriveDir& file(const std::string& relative, const std::string& contents = "");
    DriveDir& file_of_size(const std::string& relative, size_t size);
    DriveDir& dir(const std::string& relative);
    // Modification time in local time.
    DriveDir& time(const std::string& relative, int year, int month, int day, int hour, int minute,
                   int second);
    // Clears (or gives back) every write bit.
    DriveDir& read_only(const std::string& relative, bool on = true);
    DriveDir& link(const std::string& relative, const std::string& target);

    bool exists(const std::string& relative) const;
    std::string contents(const std::string& relative) const;
    // The host names in a directory, sorted.
    std::vector<std::string> names(const std::string& relative = "") const;

private:
    std::string path_;
};

}  // namespace test
