// The other machine as a test writes it over a TCP connection to a zanthir
// listening on the loopback address: every request, line and listing line
// in one write, as a USB adapter, a network link or a busy host hands
// bytes over. A Connection reads and writes the bytes; a ServingPeer plays
// the idle machine that serves a requesting zanthir from a drive described
// in memory.
#pragma once

#include <arpa/inet.h>
#include <fnmatch.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class Connection {
public:
    ~Connection() {
        if (fd_ >= 0) close(fd_);
    }

    // Calls the port until it answers (the program may still be starting).
    bool open(uint16_t port, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(port);
            if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                const int one = 1;
                setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                return true;
            }
            close(fd_);
            fd_ = -1;
            usleep(20000);
        }
        return false;
    }

    // The bytes in one write.
    bool write(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // The next byte, or -1 after timeout_ms without one.
    int read_byte(int timeout_ms) {
        if (at_ == held_.size()) {
            held_.clear();
            at_ = 0;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, timeout_ms) <= 0) return -1;
            char buffer[4096];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return -1;
            held_.assign(buffer, static_cast<size_t>(n));
        }
        return static_cast<uint8_t>(held_[at_++]);
    }

    // Up to count bytes, as many as came within timeout_ms in all.
    std::string read_bytes(size_t count, int timeout_ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        std::string got;
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            const int b = read_byte(static_cast<int>(std::max<int64_t>(left.count(), 0)));
            if (b < 0) break;
            got += static_cast<char>(b);
        }
        return got;
    }

    // A link line: the text up to CR, then the byte after it dropped. ""
    // with ok false when the line stopped coming.
    std::string read_line(bool& ok, int timeout_ms = 10000) {
        std::string text;
        for (;;) {
            const int b = read_byte(timeout_ms);
            if (b < 0) {
                ok = false;
                return text;
            }
            if (b == '\r') break;
            text += static_cast<char>(b);
        }
        ok = read_byte(timeout_ms) >= 0;
        return text;
    }

private:
    int fd_ = -1;
    std::string held_;
    size_t at_ = 0;
};

struct TreeRow {
    std::string path, name;
    int level;
    std::string line;  // the display line, in code page 437
};

struct FileRow {
    std::string name;
    int time, date;  // packed DOS words, as signed numbers
    long size;
    uint8_t attributes;
};

// The drive the peer lists: its tree, and the entries of each directory by
// the directory text the requester sends ("C:" for the root).
struct PeerDrive {
    std::vector<TreeRow> tree;
    std::map<std::string, std::vector<FileRow>> files;
};

// Serves the requests of the zanthir at the other end of the connection in
// a thread of its own until stopped: the drive exchange and tree listing of
// ESC ? b, the file listings of ESC ? O, P and Q, batches and erasures.
// Every listing line goes out whole in one write after the NAK that asks
// for it. What was asked is kept, a line a request.
class ServingPeer {
public:
    ServingPeer(Connection& connection, PeerDrive drive) : link_(connection), drive_(std::move(drive)) {}
    ~ServingPeer() { stop(); }

    void start() {
        thread_ = std::thread([this] { run(); });
    }
    void stop() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }

    // The requests so far: the letter, then each line received, " "
    // between them ("f C:/DIR30/F01.TXT").
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    // Requests that did not go as the exchange asks: a listing line not
    // asked for by a NAK, or a request cut short.
    int faults() const { return faults_; }

private:
    static constexpr char kEsc = 0x1B, kAck = 0x06, kNak = 0x15, kBel = 0x07;

    void run() {
        while (!stopping_) {
            const int b = link_.read_byte(50);
            if (b != kEsc) continue;
            if (link_.read_byte(1000) != '?') continue;
            const int letter = link_.read_byte(1000);
            if (letter >= 0) serve(static_cast<char>(letter));
        }
    }

    void serve(char letter) {
        std::string asked(1, letter);
        bool ok = true;
        switch (letter) {
        case 'A':
        case 'B': link_.write(std::string(1, kAck)); break;
        case 'b': ok = serve_tree(); break;
        case 'O':
        case 'P':
        case 'Q': {
            link_.write(std::string(1, kAck));
            const std::string directory = link_.read_line(ok);
            link_.write(std::string(1, kAck));
            const std::string pattern = link_.read_line(ok);
            link_.write(std::string(1, kAck));
            asked += " " + directory + " " + pattern;
            if (ok) ok = send_listing(file_lines(directory, pattern));
            break;
        }
        case 'f': {
            link_.write(std::string(1, kAck));
            asked += " " + link_.read_line(ok);
            link_.write(std::string(2, kAck));
            break;
        }
        default: break;
        }
        if (!ok) ++faults_;
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(asked);
    }

    bool serve_tree() {
        link_.write("C");
        const int drive = link_.read_byte(10000);
        if (drive < 0 || drive == kEsc) return drive == kEsc;
        link_.write(std::string(1, kAck));
        if (link_.read_byte(10000) < 0) return false;
        std::vector<std::string> lines;
        int index = 0;
        for (const TreeRow& row : drive_.tree) {
            lines.insert(lines.end(), {std::to_string(index++), row.path, row.name, std::to_string(row.level), row.line});
        }
        lines.insert(lines.end(), {std::to_string(index), "", "", "", ""});
        return send_listing(lines);
    }

    std::vector<std::string> file_lines(const std::string& directory, const std::string& pattern) {
        const std::string last = pattern.substr(pattern.rfind('/') + 1);
        std::vector<std::string> lines;
        int index = 0;
        for (const FileRow& f : drive_.files[directory]) {
            if (fnmatch(last.c_str(), f.name.c_str(), 0) != 0) continue;
            lines.insert(lines.end(), {std::to_string(index++), directory, f.name, std::to_string(f.time),
                                       std::to_string(f.date), std::to_string(f.size),
                                       f.attributes == 0 ? std::string() : std::string(1, static_cast<char>(f.attributes))});
        }
        lines.insert(lines.end(), {std::to_string(index), "", "", "", "", "", ""});
        return lines;
    }

    // BEL, then each line whole after the NAK that asks for it, then the
    // end-of-listing line after the last NAK.
    bool send_listing(const std::vector<std::string>& lines) {
        link_.write(std::string(1, kBel));
        for (const std::string& line : lines) {
            if (link_.read_byte(10000) != kNak) return false;
            link_.write(line + "\r\n");
        }
        if (link_.read_byte(10000) != kNak) return false;
        return link_.write(std::string(3, kAck) + "\r\n");
    }

    Connection& link_;
    PeerDrive drive_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> faults_{0};
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

}  // namespace e2e
