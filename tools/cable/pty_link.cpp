/*
 * Creates and removes one end of the cable. open_link() makes the master, opens and sets up the
 * slave, and only then places the link, so whoever follows the link finds a configured line. Its
 * failures go through close_link(), which copes with a partly built end.
 */
#include "pty_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pty_termios.h"
#include "read_count.h"

namespace {

constexpr uint32_t kStartSpeed = 9600;

// Reads errno, so it must run before any cleanup call that could change it.
std::string reason(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Puts a link to device at path, atomically replacing an old link there.
int place_link(const std::string& path, const std::string& device, std::string& error) {
    struct stat st{};
    // lstat looks at the link itself, so a dangling link from an earlier run can still be
    // replaced.
    if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = path + " exists and is not a link";
        return -1;
    }
    const std::string temporary = path + ".new" + std::to_string(getpid());
    // Clears a leftover of the same name, which would make symlink fail.
    unlink(temporary.c_str());
    if (symlink(device.c_str(), temporary.c_str()) != 0) {
        error = reason("cannot make the link " + path);
        return -1;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        error = reason("cannot make the link " + path);
        unlink(temporary.c_str());
        return -1;
    }
    return 0;
}

}  // namespace

int open_link(const std::string& path, PtyLink& link, bool read_count, std::string& error) {
    // Sets both descriptors to -1, which close_link() takes as not open.
    link = PtyLink{};
    link.path = path;
    link.master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128];
    if (link.master < 0 || grantpt(link.master) != 0 || unlockpt(link.master) != 0 ||
        ptsname_r(link.master, name, sizeof name) != 0) {
        error = reason("cannot make a pseudo-terminal");
        close_link(link);
        return -1;
    }
    link.device = name;
    link.slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (link.slave < 0 || make_raw(link.slave, kStartSpeed) != 0 ||
        (read_count && publish_read_count(link.master, 0) != 0)) {
        error = reason("cannot set up " + link.device);
        close_link(link);
        return -1;
    }
    if (place_link(path, link.device, error) != 0) {
        link.device.clear();  // the link is not ours: leave it
        close_link(link);
        return -1;
    }
    return 0;
}

void close_link(PtyLink& link) {
    if (!link.device.empty()) {
        char target[256];
        // readlink adds no terminator, hence the byte kept free for it.
        const ssize_t n = readlink(link.path.c_str(), target, sizeof target - 1);
        if (n > 0) {
            target[n] = '\0';
            // Another cable may have replaced the link since; then it stays.
            if (link.device == target) unlink(link.path.c_str());
        }
    }
    if (link.slave >= 0) close(link.slave);
    if (link.master >= 0) close(link.master);
    link.slave = -1;
    link.master = -1;
    link.device.clear();
}
