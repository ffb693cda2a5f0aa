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

#include "support/loopback_port.h"

namespace e2e {

// The test's side of the connection (support/loopback_port.h).
using Connection = test::LoopbackConnection;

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
