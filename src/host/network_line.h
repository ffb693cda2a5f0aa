// A serial line carried over TCP: the bytes cross raw, as a serial device
// server's raw mode carries them, and a speed change has no effect on the
// wire. "tcp:" connects to the other machine and connects again whenever
// the connection drops; "listen:" waits for one connection and, once it
// drops, waits again. The listening socket is held for the line's whole
// life (never shared), so the port stays this program's: a second caller
// while one is connected is accepted and closed at once. While there is no
// connection the line is idle: bytes sent vanish, nothing arrives. Never
// blocks, never spins: while waiting for a connection the listening socket
// is the wait handle, and a connection is tried again only every
// kRetryIntervalUs. Its events (on_event): each connection made and lost,
// each second caller turned away, in words ("connected to ...").
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host_line.h"
#include "host/line_writer.h"
#include "host/network_port.h"

namespace host {

class NetworkSerialLine : public HostLine {
public:
    static constexpr int kBufferSize = 4096;
    static constexpr int64_t kRetryIntervalUs = 500000;
    // While connected, a second caller is looked for at most this often.
    static constexpr int64_t kCallerCheckIntervalUs = 50000;

    explicit NetworkSerialLine(const NetworkPort& port);
    ~NetworkSerialLine() override;
    NetworkSerialLine(const NetworkSerialLine&) = delete;
    NetworkSerialLine& operator=(const NetworkSerialLine&) = delete;

    // Resolves the address and, to listen, binds it and listens; a
    // connection is first tried here too. 0, or -1 with the reason (an
    // unknown host, an address in use).
    int open(std::string* error);
    bool connected() const { return state_ == State::kConnected; }

    void transmit(uint8_t byte) override;
    int receive() override;
    void apply_line(uint16_t, uint8_t) override {}
    int wait_handle() const override;
    // Sends what is held, and turns away a second caller.
    void before_wait() override;
    // "tcp:HOST:PORT" or "listen:ADDR:PORT", and while there is no
    // connection what the line waits for.
    int describe(char* text, int size) const override;
    // The other end is there while connected; each connection made or lost
    // counts.
    bool carrier() const override { return connected(); }
    uint32_t carrier_changes() const override { return carrier_changes_; }

private:
    enum class State { kWaiting, kConnecting, kListening, kConnected };
    struct Address {
        sockaddr_storage storage;
        socklen_t length;
    };

    int resolve(std::string* error);
    int start_listening(std::string* error);
    void start_connecting();
    void advance();
    void take_connection();
    void turn_away_callers();
    void finish_connecting(int wait_ms);
    void connection_made(int fd);
    void drop(const char* why);
    void close_fd(int& fd);

    NetworkPort port_;
    std::vector<Address> addresses_;
    size_t next_address_ = 0;
    State state_ = State::kWaiting;
    int fd_ = -1;         // the connection, or the one being made
    int listen_fd_ = -1;  // listen: from open() to the end
    int64_t next_attempt_us_ = 0;
    int64_t connect_started_us_ = 0;
    int64_t next_caller_check_us_ = 0;
    LineWriter writer_;
    uint8_t buffer_[kBufferSize];
    int head_ = 0;
    int count_ = 0;
    uint32_t carrier_changes_ = 0;
};

// The line for a "tcp:" or "listen:" port text, opened; nullptr with the
// reason when the text is wrong or the address cannot be used.
std::unique_ptr<NetworkSerialLine> open_network_line(const std::string& text, std::string* error);
// The same for a port already read.
std::unique_ptr<NetworkSerialLine> open_network_line(const NetworkPort& port, const std::string& text,
                                                     std::string* error);

}  // namespace host
