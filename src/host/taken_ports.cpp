/*
 * Tells which serial devices are in use elsewhere, from two sources. Console names come from sysfs
 * and the kernel command line as plain text, while open devices are found by walking the
 * descriptor links of other processes and comparing file identities. Files or folders that cannot
 * be read add nothing to either answer.
 */
#include "host/taken_ports.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace host {

namespace {

namespace fs = std::filesystem;

// A file as the system knows it, whatever the name it is reached by.
struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId& other) const { return device == other.device && inode == other.inode; }
};

bool file_id(const std::string& path, FileId* id) {
    struct stat st {};
    // stat follows links, so a by-id name and a /proc descriptor link both give the identity of
    // the device node itself.
    if (stat(path.c_str(), &st) != 0) return false;
    *id = FileId{st.st_dev, st.st_ino};
    return true;
}

bool is_process_directory(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// "console=ttyS0,115200n8" names ttyS0; "console=/dev/ttyS1" ttyS1.
std::string console_argument_name(const std::string& word) {
    const std::string prefix = "console=";
    if (word.compare(0, prefix.size(), prefix) != 0) return "";
    std::string name = word.substr(prefix.size());
    // Without a comma find returns npos, and the whole name is kept.
    name = name.substr(0, name.find(','));
    if (name.compare(0, 5, "/dev/") == 0) name = name.substr(5);
    return name;
}

}  // namespace

// A console listed in both sources appears twice, which does not matter for a lookup by name.
std::vector<std::string> kernel_console_names(const std::string& sys_root, const std::string& proc_root) {
    std::vector<std::string> names;
    std::ifstream active(sys_root + "/class/tty/console/active");
    std::string word;
    while (active >> word) names.push_back(word);
    std::ifstream cmdline(proc_root + "/cmdline");
    while (cmdline >> word) {
        const std::string name = console_argument_name(word);
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

std::vector<bool> held_by_other_processes(const std::vector<std::string>& paths, const std::string& proc_root) {
    std::vector<bool> held(paths.size(), false);
    std::vector<FileId> ids(paths.size(), FileId{0, 0});
    // Marks which ids were really read; a path that cannot be examined keeps its placeholder id
    // and is reported as not held.
    std::vector<bool> known(paths.size(), false);
    for (size_t i = 0; i < paths.size(); ++i) known[i] = file_id(paths[i], &ids[i]);
    const std::string self = std::to_string(getpid());
    // Processes come and go during the walk: an error ends only the walk of
    // that folder.
    std::error_code ec;
    for (fs::directory_iterator process(proc_root, ec), end; !ec && process != end; process.increment(ec)) {
        const std::string pid = process->path().filename().string();
        // Ports this process has open itself do not count as held.
        if (!is_process_directory(pid) || pid == self) continue;
        // The inner walk has its own error code: with a shared one, a single process whose fd
        // folder is unreadable would end the outer walk too.
        std::error_code fd_ec;
        for (fs::directory_iterator fd(process->path() / "fd", fd_ec); !fd_ec && fd != end; fd.increment(fd_ec)) {
            FileId open_file{0, 0};
            if (!file_id(fd->path().string(), &open_file)) continue;
            // Goes through all paths without stopping at a match, since two of them may name the
            // same device.
            for (size_t i = 0; i < paths.size(); ++i) {
                if (known[i] && ids[i] == open_file) held[i] = true;
            }
        }
    }
    return held;
}

}  // namespace host
